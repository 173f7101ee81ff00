// Base64 (RFC 4648, standard alphabet, '=' padding). The unbroken form
// carries HTTP Basic credentials; the line-broken form puts CR LF after
// every 72 characters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CBase64Coder {
public:
    using Bytes = std::vector<std::uint8_t>;
    static constexpr std::uint8_t kSkip = 254;
    static constexpr std::uint8_t kInvalid = 255;
    static constexpr int kEnd = 253;

    virtual void BuildDecodeTable();
    virtual ~CBase64Coder() = default;
    // Decoding: 1 when the text ended at a padding character; 0 when it was
    // used up at a group boundary (the bytes are kept) or was bad (the
    // output is then empty). Tab, LF, CR and space are skipped.
    virtual int DecodeText(std::string_view text, Bytes& out);
    virtual int DecodeBytes(const Bytes& in, Bytes& out);
    // The line-broken text; 1.
    virtual int Encode(const Bytes& in, std::string& out);
    // The text on one line, exactly the characters; 1.
    virtual int EncodeBytes(const Bytes& in, Bytes& out);

    // The next character after skipped ones; kEnd when the input is used up.
    static int NextChar(const std::uint8_t* input, const std::array<std::uint8_t, 256>& table, std::size_t& position,
        std::size_t length);

private:
    int Decode(const std::uint8_t* input, std::size_t length, Bytes& out);
    static void EncodeTo(const std::uint8_t* in, std::size_t length, std::size_t lineLength, std::string& out);

    std::array<std::uint8_t, 256> m_decode {};
};
