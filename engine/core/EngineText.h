// Text helpers of the engine. All text is GBK: only ASCII bytes are ever
// changed or taken as separators, never a byte of a double-byte character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Lower-cases 'A'-'Z' in place; a byte with the high bit set and the byte
// after it (a double-byte character) stay as they are.
void LowerCaseGbk(char* text);
void LowerCaseGbk(std::string& text);

// atoi: leading white space, an optional sign, then digits up to the first
// other character; no digits give 0. Values beyond 32 bits saturate at
// INT_MAX / INT_MIN instead of being undefined.
int ToInt(std::string_view text);
inline int ReadDecimal(std::string_view text)
{
    return ToInt(text);
}

// atof, but always with '.' as the decimal point whatever the process locale.
double ToDouble(std::string_view text);

// The text between the first and the last double quote, without them; the
// text itself when it holds fewer than two double quotes.
std::string StripQuotes(std::string_view text);
inline std::string Unquote(std::string_view text)
{
    return StripQuotes(text);
}

// Appends every piece before a ',' (empty pieces included), then the piece
// after the last ',' unless it is empty. Answers the list's new length; an
// empty text adds nothing and answers 0, whatever the list held.
int SplitComma(std::string_view text, std::vector<std::string>& out);
inline int SplitByComma(std::string_view text, std::vector<std::string>& out)
{
    return SplitComma(text, out);
}

// Decimal number text as "%f" writes it (six decimals), independent of the locale.
std::string FormatFixed6(double value);
