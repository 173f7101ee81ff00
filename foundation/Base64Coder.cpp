/*
 * Converts between bytes and Base64 text. Both encoders run EncodeTo and differ only in line
 * length, 72 or none. Both decoders run Decode, which draws characters through NextChar, looks
 * each up in m_decode and rebuilds up to three bytes from every four characters. The table is
 * built by the first decode, so no set-up call is needed.
 */
#include "foundation/Base64Coder.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

void CBase64Coder::BuildDecodeTable()
{
    // Everything starts invalid, '=' included, which is why Decode tests for padding before it
    // looks a character up.
    m_decode.fill(kInvalid);
    for (int i = 0; i < 64; ++i)
        m_decode[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    for (unsigned char c : { '\t', '\n', '\r', ' ' })
        m_decode[c] = kSkip;
}

void CBase64Coder::EncodeTo(const std::uint8_t* in, std::size_t length, std::size_t lineLength, std::string& out)
{
    out.clear();
    // Every started group of three bytes takes four characters. With 72 to a line, 54 bytes give
    // exactly 72 characters plus one CR LF, 74 in all: a full last line gets its break too.
    const std::size_t chars = (length + 2) / 3 * 4;
    out.reserve(chars + (lineLength ? chars / lineLength * 2 : 0));
    std::size_t onLine = 0;
    auto put = [&](char c) {
        out += c;
        if (lineLength && ++onLine == lineLength) {
            out += "\r\n";
            onLine = 0;
        }
    };
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        // The three bytes form one 24-bit number, cut into four 6-bit indexes: "Man" is 4D 61 6E,
        // giving 19, 22, 5, 46, or "TWFu".
        const std::uint32_t v = static_cast<std::uint32_t>(in[i]) << 16 | in[i + 1] << 8 | in[i + 2];
        put(kAlphabet[v >> 18]);
        put(kAlphabet[(v >> 12) & 63]);
        put(kAlphabet[(v >> 6) & 63]);
        put(kAlphabet[v & 63]);
    }
    // Left-over bytes are filled up with zero bits and '=': "M" becomes "TQ==" and "Ma" becomes
    // "TWE=".
    if (length - i == 1) {
        const std::uint32_t v = static_cast<std::uint32_t>(in[i]) << 16;
        put(kAlphabet[v >> 18]);
        put(kAlphabet[(v >> 12) & 63]);
        put('=');
        put('=');
    } else if (length - i == 2) {
        const std::uint32_t v = static_cast<std::uint32_t>(in[i]) << 16 | in[i + 1] << 8;
        put(kAlphabet[v >> 18]);
        put(kAlphabet[(v >> 12) & 63]);
        put(kAlphabet[(v >> 6) & 63]);
        put('=');
    }
}

int CBase64Coder::Encode(const Bytes& in, std::string& out)
{
    EncodeTo(in.data(), in.size(), 72, out);
    return 1;
}

int CBase64Coder::EncodeBytes(const Bytes& in, Bytes& out)
{
    std::string text;
    EncodeTo(in.data(), in.size(), 0, text);
    out.assign(text.begin(), text.end());
    return 1;
}

int CBase64Coder::NextChar(
    const std::uint8_t* input, const std::array<std::uint8_t, 256>& table, std::size_t& position, std::size_t length)
{
    while (position < length) {
        const std::uint8_t c = input[position++];
        if (table[c] != kSkip)
            return c;
    }
    return kEnd;
}

int CBase64Coder::DecodeText(std::string_view text, Bytes& out)
{
    return Decode(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), out);
}

int CBase64Coder::DecodeBytes(const Bytes& in, Bytes& out)
{
    // The two vectors must differ: Decode empties the output before it reads the input.
    return Decode(in.data(), in.size(), out);
}

int CBase64Coder::Decode(const std::uint8_t* input, std::size_t length, Bytes& out)
{
    // The table starts all zero, so 'B' mapping to 0 shows that it has not been built.
    if (m_decode['A'] != 0 || m_decode['B'] != 1)
        BuildDecodeTable();
    out.clear();
    out.reserve(length / 4 * 3 + 1);
    auto valueOf = [&](int c) -> int { return c == kEnd ? kInvalid : m_decode[static_cast<std::uint8_t>(c)]; };
    auto fail = [&] {
        out.clear();
        return 0;
    };
    std::size_t pos = 0;
    while (pos < length) {
        const int c1 = NextChar(input, m_decode, pos, length);
        if (c1 == kEnd)
            break; // only blanks were left: the input ended at a group boundary
        // Padding ends the decoding; whatever follows it is not read.
        if (c1 == '=')
            return 1;
        if (valueOf(c1) == kInvalid)
            return fail();
        const int c2 = NextChar(input, m_decode, pos, length);
        // One character carries only six bits, so it yields no byte; those of earlier groups are
        // kept.
        if (c2 == '=')
            return 1;
        if (valueOf(c2) == kInvalid)
            return fail();
        // Input that ends inside a group counts as invalid: "TWF" fails and empties the output,
        // while "TWE=" gives two bytes.
        const int c3 = NextChar(input, m_decode, pos, length);
        if (c3 != '=' && valueOf(c3) == kInvalid)
            return fail();
        int c4 = '=';
        if (c3 != '=') {
            c4 = NextChar(input, m_decode, pos, length);
            if (c4 != '=' && valueOf(c4) == kInvalid)
                return fail();
        }
        const int v1 = valueOf(c1), v2 = valueOf(c2);
        // For "TWFu", 19 and 22 give 76 | 1 = 77, 'M'. The later bytes need the mask: 22 and 5
        // give 352 | 1 = 353, cut to 97, 'a'.
        out.push_back(static_cast<std::uint8_t>(v1 << 2 | v2 >> 4));
        if (c3 == '=')
            return 1;
        const int v3 = valueOf(c3);
        out.push_back(static_cast<std::uint8_t>((v2 << 4 | v3 >> 2) & 0xFF));
        if (c4 == '=')
            return 1;
        out.push_back(static_cast<std::uint8_t>((v3 << 6 | valueOf(c4)) & 0xFF));
    }
    return 0;
}
