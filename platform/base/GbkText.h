// GBK text, the encoding of every string at run time. Text crosses into
// Unicode only at the edges (widgets, glyphs, file names on disk).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// A byte that starts a double-byte GBK character (0x81..0xFE).
constexpr bool IsGbkLeadByte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}
// A byte that can end a double-byte GBK character (0x40..0xFE except 0x7F).
// It may be an ASCII letter, '[', ']' or a backslash, so text is always
// scanned character by character.
constexpr bool IsGbkTrailByte(unsigned char c)
{
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}
// The length (1 or 2) of the character at pos: 2 for a lead byte followed by
// a trail byte, else 1 (a stray lead byte counts as one character).
std::size_t GbkCharLength(std::string_view gbk, std::size_t pos);

// GBK to UTF-8; a byte sequence that is not GBK becomes U+FFFD.
std::string GbkToUtf8(std::string_view gbk);
// UTF-8 to GBK; a character outside GBK (or bad UTF-8) becomes '?'.
std::string Utf8ToGbk(std::string_view utf8);
// The code point of one GBK character (one byte, or a lead and a trail
// byte), as a glyph library wants it; 0 when the bytes are not one GBK character.
char32_t GbkCharToUcs4(std::string_view character);

// ASCII A-Z lowered; the second byte of a double-byte character is never touched.
std::string GbkToLowerAscii(std::string_view gbk);
void GbkLowerAsciiInPlace(std::string& gbk);
// Case-insensitive (ASCII letters only, GBK-aware) comparison.
bool GbkEqualsNoCase(std::string_view a, std::string_view b);

// The longest prefix of at most maxBytes bytes that does not split a
// double-byte character.
std::size_t GbkFitLength(std::string_view gbk, std::size_t maxBytes);
std::string GbkTruncate(std::string_view gbk, std::size_t maxBytes);
// Copies into a fixed zero-terminated field of fieldSize bytes (at most
// fieldSize - 1 text bytes, never a split character), zero-filling the rest.
void GbkCopyToField(char* field, std::size_t fieldSize, std::string_view gbk);
// The text of a fixed zero-terminated field: stops at the first zero or at fieldSize.
std::string GbkFromField(const char* field, std::size_t fieldSize);

} // namespace platform
