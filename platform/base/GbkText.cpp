/*
 * Converts between GBK and UTF-8 through iconv, and compares, folds and cuts GBK text without
 * iconv. The two string converters return pure ASCII unchanged; otherwise they alternate between
 * ConvertRun, which goes as far as iconv accepts, and a step that writes a substitute and skips
 * the bad input. The scanning functions step with GbkCharLength, so they agree on where a
 * character starts, provided the scan begins at a character boundary. Descriptors are thread_local
 * and live between calls, so each use begins by resetting their state.
 */
#include "platform/base/GbkText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace platform {

namespace {

// One conversion descriptor per thread and direction: iconv_t keeps state
// and must not be shared between threads.
class IconvHandle {
public:
    // iconv_open takes the target encoding first, then the source. A failed open is kept as the
    // value -1, which Valid tests.
    IconvHandle(const char* to, const char* from)
        : m_handle(iconv_open(to, from))
    {
    }
    ~IconvHandle()
    {
        if (Valid())
            iconv_close(m_handle);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool Valid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return m_handle; }
    // A call with null buffers puts the descriptor back in its initial state, so nothing left from
    // an earlier or failed conversion affects the next one.
    void ResetState() const { iconv(m_handle, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t m_handle;
};

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Converts as much of in as iconv accepts, appending to out. Returns the
// errno that stopped it (0 when all input was consumed).
int ConvertRun(const IconvHandle& handle, std::string_view& in, std::string& out)
{
    char buffer[1024];
    while (!in.empty()) {
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outPtr = buffer;
        std::size_t outLeft = sizeof(buffer);
        std::size_t result = iconv(handle.Get(), &inPtr, &inLeft, &outPtr, &outLeft);
        int error = result == static_cast<std::size_t>(-1) ? errno : 0;
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        // The view moves on by what iconv consumed, so after an error it starts at the bytes that
        // were refused. The callers rely on this to skip them.
        in.remove_prefix(in.size() - inLeft);
        // E2BIG only means that the buffer is full: its contents are already appended, so the loop
        // goes round for the rest. Other errors, including a character cut off at the end of the
        // input, go to the caller.
        if (error != 0 && error != E2BIG)
            return error;
    }
    return 0;
}

// Length of the UTF-8 character at the start of text, or 1 when the bytes
// there are not a well-formed character (so a bad byte is skipped alone).
std::size_t Utf8CharLength(std::string_view text)
{
    auto lead = static_cast<unsigned char>(text[0]);
    // The lead byte gives the expected length: 0xE5 gives 3, while a stray continuation byte such
    // as 0x9B gives 1. The checks below fall back to 1 when the text is too short or a later byte
    // is not 0x80..0xBF. The text must not be empty.
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length > text.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 1;
    }
    return length;
}

constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::size_t GbkCharLength(std::string_view gbk, std::size_t pos)
{
    // For the bytes 0xCB 0xCE the result is 2 at position 0. A lead byte that ends the text gives
    // 1, so a caller stepping by this length never passes the end.
    if (pos + 1 < gbk.size() && IsGbkLeadByte(static_cast<unsigned char>(gbk[pos]))
        && IsGbkTrailByte(static_cast<unsigned char>(gbk[pos + 1])))
        return 2;
    return 1;
}

std::string GbkToUtf8(std::string_view gbk)
{
    if (IsAscii(gbk))
        return std::string(gbk);
    thread_local const IconvHandle handle("UTF-8", "GBK");
    std::string out;
    // Two GBK bytes usually become three in UTF-8, hence the factor of 3/2. It is only a
    // reservation, and the string can still grow.
    out.reserve(gbk.size() * 3 / 2);
    if (!handle.Valid()) {
        // Without a converter each byte from 0x80 up is replaced separately, so a double-byte
        // character leaves two replacement characters.
        for (char c : gbk)
            out += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : std::string(kReplacementUtf8);
        return out;
    }
    handle.ResetState();
    while (ConvertRun(handle, gbk, out) != 0) {
        // Not GBK here: one replacement character, and go on after the bad byte.
        out += kReplacementUtf8;
        // An error leaves at least one byte unread, so there is one to remove. Skipping just that
        // byte lets the next one start a character of its own.
        gbk.remove_prefix(1);
        handle.ResetState();
    }
    return out;
}

std::string Utf8ToGbk(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    thread_local const IconvHandle handle("GBK", "UTF-8");
    std::string out;
    out.reserve(utf8.size());
    if (!handle.Valid()) {
        while (!utf8.empty()) {
            std::size_t length = Utf8CharLength(utf8);
            out += length == 1 && static_cast<unsigned char>(utf8[0]) < 0x80 ? utf8[0] : '?';
            utf8.remove_prefix(length);
        }
        return out;
    }
    handle.ResetState();
    while (ConvertRun(handle, utf8, out) != 0) {
        // A character outside GBK, or bytes that are not UTF-8: one '?' for
        // the whole character.
        out += '?';
        // The whole character goes, since leaving its continuation bytes would give a further '?'
        // for each of them.
        utf8.remove_prefix(Utf8CharLength(utf8));
        handle.ResetState();
    }
    return out;
}

char32_t GbkCharToUcs4(std::string_view character)
{
    if (character.empty() || character.size() > 2)
        return 0;
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1)
        return lead < 0x80 ? lead : 0;
    thread_local const IconvHandle handle("UCS-4LE", "GBK");
    if (!handle.Valid())
        return 0;
    handle.ResetState();
    char* inPtr = const_cast<char*>(character.data());
    std::size_t inLeft = character.size();
    unsigned char out[8];
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof out;
    // Success needs the input used up and exactly four bytes written. The two letters "ab" would
    // convert without error but write eight bytes, so they give 0; the buffer has room for both.
    if (iconv(handle.Get(), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0
        || sizeof out - outLeft != 4)
        return 0;
    // The bytes arrive lowest first: 0x8B 0x5B 0x00 0x00 makes 0x5B8B.
    return static_cast<char32_t>(out[0]) | static_cast<char32_t>(out[1]) << 8 | static_cast<char32_t>(out[2]) << 16
        | static_cast<char32_t>(out[3]) << 24;
}

void GbkLowerAsciiInPlace(std::string& gbk)
{
    for (std::size_t i = 0; i < gbk.size();) {
        std::size_t length = GbkCharLength(gbk, i);
        // In the pair 0x81 0x41 the second byte equals 'A'. It is stepped over with its lead byte,
        // because lowering it would make a different character.
        if (length == 1)
            gbk[i] = LowerAscii(gbk[i]);
        i += length;
    }
}

std::string GbkToLowerAscii(std::string_view gbk)
{
    std::string lowered(gbk);
    GbkLowerAsciiInPlace(lowered);
    return lowered;
}

bool GbkEqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size();) {
        std::size_t length = GbkCharLength(a, i);
        // Equal lengths at each step let one index serve both texts, and make reading i + 1 valid
        // in b as well as in a.
        if (length != GbkCharLength(b, i))
            return false;
        if (length == 1) {
            if (LowerAscii(a[i]) != LowerAscii(b[i]))
                return false;
        } else if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
            return false;
        }
        i += length;
    }
    return true;
}

std::size_t GbkFitLength(std::string_view gbk, std::size_t maxBytes)
{
    if (gbk.size() <= maxBytes)
        return gbk.size();
    std::size_t fit = 0;
    while (fit < gbk.size()) {
        std::size_t length = GbkCharLength(gbk, fit);
        // With the bytes CB CE CC E5 and a limit of 3, the first pair brings fit to 2; the second
        // would reach 4, so the result is 2.
        if (fit + length > maxBytes)
            break;
        fit += length;
    }
    return fit;
}

std::string GbkTruncate(std::string_view gbk, std::size_t maxBytes)
{
    return std::string(gbk.substr(0, GbkFitLength(gbk, maxBytes)));
}

void GbkCopyToField(char* field, std::size_t fieldSize, std::string_view gbk)
{
    if (field == nullptr || fieldSize == 0)
        return;
    // One byte is held back for the terminator, so a field of size 1 receives no text and just a
    // zero.
    std::size_t length = GbkFitLength(gbk, fieldSize - 1);
    std::memcpy(field, gbk.data(), length);
    std::memset(field + length, 0, fieldSize - length);
}

std::string GbkFromField(const char* field, std::size_t fieldSize)
{
    if (field == nullptr)
        return {};
    // The length is bounded, so a field filled to its last byte without a zero is read no further
    // than fieldSize.
    return std::string(field, strnlen(field, fieldSize));
}

} // namespace platform
