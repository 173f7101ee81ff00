// The grammar of the chat mark-up: plain GBK text with tags in angle
// brackets. A text is cut before every '<'; a piece that begins with '<' and
// holds a '>' is a tag (up to and including its first '>') and the text
// after it, any other piece is text. A key of a tag counts at its first
// occurrence only, and only when a blank, a comma or the '<' stands before
// it; its value runs to the next ',' or to the '>'.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace chat_markup {

struct Piece {
    std::string_view tag; // empty for a piece of text only
    std::string_view text;
};

// The pieces of a text, in order; an empty text has none.
std::vector<std::string_view> CutPieces(std::string_view markup);
Piece SplitPiece(std::string_view piece);

// Where the value of the key starts in the tag; npos when the key is
// missing or its first occurrence does not count.
std::size_t FindKey(std::string_view tag, std::string_view key);
// The value that starts at that position: up to the first ',' after it, or
// to the tag's '>' when there is none.
std::string_view ValueAt(std::string_view tag, std::size_t valueStart);

// A player's text with no way to make a link: every tag loses its l= keys
// with their values and every byte l and p of its e= values (read byte by
// byte, as the chat text reads them); every other key (faces included) and
// all text stay as they are.
std::string RemoveLinks(std::string_view markup);

} // namespace chat_markup
