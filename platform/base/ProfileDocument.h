// The text of one profile (INI) file held as its lines, for looking up and
// changing values while every other line keeps its bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ProfileDocument {
public:
    // Lines end in LF or CR LF; a file's last line may have no end.
    explicit ProfileDocument(std::string_view text = {});

    // The value of a key (blanks around it removed, quotes kept), looked up
    // without regard to case in every section of that name, first one first.
    std::optional<std::string> FindValue(std::string_view section, std::string_view key) const;
    // Each section name once, in the order of first appearance.
    std::vector<std::string> SectionNames() const;
    // The names of the section's "key=value" lines, each once.
    std::vector<std::string> KeyNames(std::string_view section) const;
    // The section's entries as "key=value" (a line without '=' as it stands),
    // comments and blank lines left out.
    std::vector<std::string> SectionEntries(std::string_view section) const;

    // Changes the key's line, or adds one at the end of the section, or adds
    // the section at the end of the file.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);
    void DeleteKey(std::string_view section, std::string_view key);
    void DeleteSection(std::string_view section);

    std::string Text() const;

private:
    enum class Kind { Blank, Comment, Section, Entry, Other };
    struct Line {
        std::string text; // without its end
        std::string end; // "\r\n", "\n" or "" (last line)
        Kind kind = Kind::Blank;
        std::string name; // the section's, or the entry's key
        std::string value; // an entry's value
    };

    static Line Parse(std::string text, std::string end);
    bool IsSectionHeader(const Line& line, std::string_view section) const;
    bool IsEntry(const Line& line, std::string_view key) const;
    // Calls visit(index) for every line inside the sections of that name
    // (not their headers).
    template <typename Visit> void ForEachLineOfSection(std::string_view section, Visit visit) const;
    std::string NewLineEnd() const;

    std::vector<Line> m_lines;
};

} // namespace platform
