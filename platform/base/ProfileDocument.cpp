/*
 * Splits the text of an INI file into lines, answers lookups from their parsed parts, and joins
 * them into text again with untouched lines the same byte for byte. The constructor cuts the text,
 * and Parse gives a line its kind, trimmed name and value beside its original text and line end.
 * Lookups compare the parsed parts while Text joins only the original ones, so a change to a
 * line's content has to go through Parse to keep the two in step. Section membership is not
 * stored: a line belongs to the nearest header above it, so the order of m_lines carries meaning.
 */
#include "platform/base/ProfileDocument.h"

#include "platform/base/GbkText.h"

#include <algorithm>

namespace platform {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Blanks are single bytes below any GBK second byte, so trimming bytes at
// both ends never cuts into a character.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The first single-byte ']' (a GBK second byte may be 0x5D).
std::size_t FindClosingBracket(std::string_view text)
{
    // Steps by whole characters, since a plain byte search could stop on the second half of a
    // double-byte character and cut the name there.
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = GbkCharLength(text, i);
        if (length == 1 && text[i] == ']')
            return i;
        i += length;
    }
    return std::string_view::npos;
}

// Keeps repeated names out of the lists: the spelling met first stays, so "[Sound]" followed by
// "[SOUND]" is listed once, as "Sound".
bool ContainsNoCase(const std::vector<std::string>& names, std::string_view name)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return GbkEqualsNoCase(n, name); });
}

} // namespace

ProfileDocument::ProfileDocument(std::string_view text)
{
    // "a=1\r\nb" becomes "a=1" ended by CR LF and "b" with an empty end. A final line break adds
    // no empty line after it, and a '\r' without a '\n' behind it stays in the content, so Text
    // gives back exactly what was read.
    while (!text.empty()) {
        std::size_t newline = text.find('\n');
        std::string_view content = text.substr(0, newline);
        std::string end;
        if (newline == std::string_view::npos) {
            text = {};
        } else {
            text.remove_prefix(newline + 1);
            end = "\n";
            if (!content.empty() && content.back() == '\r') {
                content.remove_suffix(1);
                end = "\r\n";
            }
        }
        m_lines.push_back(Parse(std::string(content), std::move(end)));
    }
}

ProfileDocument::Line ProfileDocument::Parse(std::string text, std::string end)
{
    Line line;
    std::string_view trimmed = Trim(text);
    if (trimmed.empty()) {
        line.kind = Kind::Blank;
    } else if (trimmed.front() == ';') {
        line.kind = Kind::Comment;
    } else if (trimmed.front() == '[') {
        line.kind = Kind::Section;
        std::string_view inside = trimmed.substr(1);
        // Text after the bracket is ignored. Without a closing bracket the length is npos and the
        // rest of the line is the name, so "[abc" opens section "abc".
        line.name = Trim(inside.substr(0, FindClosingBracket(inside)));
    } else if (std::size_t equals = trimmed.find('='); equals != std::string_view::npos) {
        // '=' is below any GBK second byte, so the first one is a real one.
        line.kind = Kind::Entry;
        // " Path = a=b ; x" gives the name "Path" and the value "a=b ; x".
        line.name = Trim(trimmed.substr(0, equals));
        line.value = Trim(trimmed.substr(equals + 1));
    } else {
        line.kind = Kind::Other;
        line.name = trimmed;
    }
    // Moved only now, because trimmed is a view into text and the name and value had to be copied
    // out first.
    line.text = std::move(text);
    line.end = std::move(end);
    return line;
}

bool ProfileDocument::IsSectionHeader(const Line& line, std::string_view section) const
{
    // Stored names are already trimmed, so the name asked for is trimmed too, or " a " would miss
    // "[a]".
    return line.kind == Kind::Section && GbkEqualsNoCase(line.name, Trim(section));
}

bool ProfileDocument::IsEntry(const Line& line, std::string_view key) const
{
    return line.kind == Kind::Entry && GbkEqualsNoCase(line.name, Trim(key));
}

// Passes line indexes to visit until it answers false. A section that appears twice is walked in
// both places, and lines above the first header belong to no section. The visitor must not add or
// remove lines, as the walk goes by index.
template <typename Visit> void ProfileDocument::ForEachLineOfSection(std::string_view section, Visit visit) const
{
    bool inside = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Kind::Section)
            inside = IsSectionHeader(m_lines[i], section);
        else if (inside && !visit(i))
            return;
    }
}

std::optional<std::string> ProfileDocument::FindValue(std::string_view section, std::string_view key) const
{
    std::optional<std::string> found;
    ForEachLineOfSection(section, [&](std::size_t i) {
        if (IsEntry(m_lines[i], key))
            found = m_lines[i].value;
        // A key with an empty value also ends the search: found then holds "", which differs from
        // nullopt for a missing key.
        return !found;
    });
    return found;
}

std::vector<std::string> ProfileDocument::SectionNames() const
{
    std::vector<std::string> names;
    for (const auto& line : m_lines) {
        if (line.kind == Kind::Section && !ContainsNoCase(names, line.name))
            names.push_back(line.name);
    }
    return names;
}

std::vector<std::string> ProfileDocument::KeyNames(std::string_view section) const
{
    std::vector<std::string> names;
    ForEachLineOfSection(section, [&](std::size_t i) {
        if (m_lines[i].kind == Kind::Entry && !ContainsNoCase(names, m_lines[i].name))
            names.push_back(m_lines[i].name);
        return true;
    });
    return names;
}

std::vector<std::string> ProfileDocument::SectionEntries(std::string_view section) const
{
    std::vector<std::string> entries;
    ForEachLineOfSection(section, [&](std::size_t i) {
        const Line& line = m_lines[i];
        // Rebuilt from the trimmed parts, so "a = 1" is listed as "a=1". Repeated keys stay in,
        // unlike in KeyNames.
        if (line.kind == Kind::Entry)
            entries.push_back(line.name + "=" + line.value);
        else if (line.kind == Kind::Other)
            entries.push_back(line.name);
        return true;
    });
    return entries;
}

std::string ProfileDocument::NewLineEnd() const
{
    // New lines follow the file's own convention; a new file is written
    // with CR LF, as the system's other programs write these files.
    for (const auto& line : m_lines) {
        if (!line.end.empty())
            return line.end;
    }
    return "\r\n";
}

// Looks for the key in every section of that name before adding one, so a key under a repeated
// header is changed in place. The value must hold no line break, because it becomes the text of a
// single line.
void ProfileDocument::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    std::string end = NewLineEnd();
    std::size_t entry = std::string::npos;
    ForEachLineOfSection(section, [&](std::size_t i) {
        if (IsEntry(m_lines[i], key))
            entry = i;
        return entry == std::string::npos;
    });
    if (entry != std::string::npos) {
        // The key keeps its spelling on disk; only the value changes.
        Line& line = m_lines[entry];
        // Blanks around '=' are lost here, but the line keeps its own end, even an empty one on
        // the last line.
        line = Parse(line.name + "=" + std::string(value), line.end);
        return;
    }

    std::size_t header = std::string::npos;
    for (std::size_t i = 0; i < m_lines.size() && header == std::string::npos; ++i) {
        if (IsSectionHeader(m_lines[i], section))
            header = i;
    }
    Line added = Parse(std::string(Trim(key)) + "=" + std::string(value), end);
    if (header != std::string::npos) {
        // After the section's last line that is not blank, so blank lines
        // that part it from the next section stay where they are.
        std::size_t last = header;
        for (std::size_t i = header + 1; i < m_lines.size() && m_lines[i].kind != Kind::Section; ++i) {
            if (m_lines[i].kind != Kind::Blank)
                last = i;
        }
        // A file's last line may have no line end; without one the new line would be joined to it,
        // "x=1" and "y=2" becoming "x=1y=2".
        if (m_lines[last].end.empty())
            m_lines[last].end = end;
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(last + 1), std::move(added));
        return;
    }

    if (!m_lines.empty() && m_lines.back().end.empty())
        m_lines.back().end = end;
    m_lines.push_back(Parse("[" + std::string(Trim(section)) + "]", end));
    m_lines.push_back(std::move(added));
}

void ProfileDocument::DeleteKey(std::string_view section, std::string_view key)
{
    std::vector<std::size_t> doomed;
    // Collects repeats as well: if one were left, FindValue would find it and the key would seem
    // to be still there.
    ForEachLineOfSection(section, [&](std::size_t i) {
        if (IsEntry(m_lines[i], key))
            doomed.push_back(i);
        return true;
    });
    // Erases from the back, so the smaller indexes still to come stay valid.
    for (auto i = doomed.rbegin(); i != doomed.rend(); ++i)
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*i));
}

void ProfileDocument::DeleteSection(std::string_view section)
{
    std::vector<Line> kept;
    bool inside = false;
    for (auto& line : m_lines) {
        if (line.kind == Kind::Section)
            inside = IsSectionHeader(line, section);
        // Drops the header with its comments and blank lines up to the next header, wherever the
        // section is repeated. Lines above the first header are kept.
        if (!inside)
            kept.push_back(std::move(line));
    }
    m_lines = std::move(kept);
}

std::string ProfileDocument::Text() const
{
    std::string text;
    for (const auto& line : m_lines)
        text += line.text + line.end;
    return text;
}

} // namespace platform
