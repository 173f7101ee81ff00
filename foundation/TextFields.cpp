/*
 * Rewrites text in the caller's own memory: hexadecimal digits are appended to a string, while
 * trimming and splitting change the buffer itself. The split fields point into that buffer and
 * last only as long as it does.
 */
#include "foundation/TextFields.h"

#include <cstring>

void HexEncode(const void* bytes, int length, std::string& out)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    if (!bytes || length <= 0)
        return;
    const auto* p = static_cast<const unsigned char*>(bytes);
    out.reserve(out.size() + 2 * static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        // The high half goes first: byte 0x4F becomes "4f".
        out += kDigits[p[i] >> 4];
        out += kDigits[p[i] & 0xF];
    }
}

char* TrimSpaces(char* text)
{
    if (!text)
        return text;
    std::size_t length = std::strlen(text);
    std::size_t start = 0;
    while (start < length && text[start] == ' ')
        ++start;
    while (length > start && text[length - 1] == ' ')
        --length;
    // Source and target can overlap, hence memmove. A text of blanks alone moves nothing and ends
    // empty.
    std::memmove(text, text + start, length - start);
    text[length - start] = '\0';
    return text;
}

int SplitBarList(char* text, char** fields, int maxCount, char** rest)
{
    if (!text || !fields || maxCount <= 0)
        return 0;
    int count = 1;
    fields[0] = text;
    for (char* p = text; *p; ++p) {
        if (*p != '|')
            continue;
        *p = '\0';
        // With maxCount 2, "a|b|c" gives "a" and "b" and leaves *rest at "c".
        if (count == maxCount) {
            if (rest)
                *rest = p + 1;
            return count;
        }
        fields[count++] = p + 1;
    }
    if (rest)
        *rest = nullptr;
    return count;
}
