#include "client/ui/ChatMarkup.h"

#include <algorithm>

namespace chat_markup {

std::vector<std::string_view> CutPieces(std::string_view markup)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start < markup.size()) {
        // A piece runs to the next '<' that is not its own first character.
        const std::size_t next = markup.find('<', markup[start] == '<' ? start + 1 : start);
        const std::size_t end = next == std::string_view::npos ? markup.size() : next;
        pieces.push_back(markup.substr(start, end - start));
        start = end;
    }
    return pieces;
}

Piece SplitPiece(std::string_view piece)
{
    const std::size_t close = piece.find('>');
    if (piece.empty() || piece.front() != '<' || close == std::string_view::npos)
        return Piece { {}, piece };
    return Piece { piece.substr(0, close + 1), piece.substr(close + 1) };
}

std::size_t FindKey(std::string_view tag, std::string_view key)
{
    const std::size_t at = tag.find(key);
    if (at == std::string_view::npos || at == 0)
        return std::string_view::npos;
    const char before = tag[at - 1];
    if (before != ' ' && before != ',' && before != '<')
        return std::string_view::npos;
    return at + key.size();
}

std::string_view ValueAt(std::string_view tag, std::size_t valueStart)
{
    if (valueStart >= tag.size())
        return {};
    std::size_t end = tag.find(',', valueStart);
    if (end == std::string_view::npos)
        end = tag.find('>', valueStart);
    if (end == std::string_view::npos)
        end = tag.size();
    return tag.substr(valueStart, end - valueStart);
}

namespace {

// Every "l=" with its value goes; ',' and '>' are never part of a GBK
// character, so the cut cannot split one.
bool RemoveLinkTargets(std::string& tag)
{
    bool changed = false;
    for (std::size_t at = tag.find("l="); at != std::string::npos; at = tag.find("l=", at)) {
        const std::size_t valueEnd = at + 2 + ValueAt(tag, at + 2).size();
        tag.erase(at, valueEnd - at);
        changed = true;
    }
    return changed;
}

// Every byte l and p goes from every "e=" value. The chat text reads the
// value's letters byte by byte, so a trail byte of a double-byte character
// that is one of them counts there too and must go here as well; the
// character it belonged to is lost, which a tag's value never shows.
bool RemoveLinkEffects(std::string& tag)
{
    bool changed = false;
    for (std::size_t at = tag.find("e="); at != std::string::npos; at = tag.find("e=", at + 2)) {
        const std::size_t start = at + 2;
        const auto first = tag.begin() + static_cast<std::ptrdiff_t>(start);
        const auto last = first + static_cast<std::ptrdiff_t>(ValueAt(tag, start).size());
        const auto kept = std::remove_if(first, last, [](char c) { return c == 'l' || c == 'p'; });
        if (kept != last) {
            tag.erase(kept, last);
            changed = true;
        }
    }
    return changed;
}

} // namespace

std::string RemoveLinks(std::string_view markup)
{
    std::string out;
    out.reserve(markup.size());
    for (std::string_view piece : CutPieces(markup)) {
        const Piece parts = SplitPiece(piece);
        std::string tag(parts.tag);
        // A removal may bring other characters together: repeat until no
        // link key and no link letter is left anywhere in the tag.
        bool changed = true;
        while (changed) {
            const bool targets = RemoveLinkTargets(tag);
            const bool effects = RemoveLinkEffects(tag);
            changed = targets || effects;
        }
        out += tag;
        out += parts.text;
    }
    return out;
}

} // namespace chat_markup
