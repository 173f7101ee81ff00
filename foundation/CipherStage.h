// The cipher stage worker: AES-ECB over a whole buffer, zero-padded to
// whole blocks. Used by the codec and on its own to decipher the hall's
// record and the allow-list records (flags CODEC_AES | CODEC_DECODE).
#pragma once

#include <cstddef>
#include <cstdint>

class CAesCipher;

class CCipherStage {
public:
    virtual ~CCipherStage() = default;

    // Needs CODEC_AES and one direction in flags and a valid key. *outLength
    // becomes the bytes the output needs, (length rounded down to 16) + 16; a
    // null output stops there, so a caller asks first, allocates, and calls
    // again. Encoding pads the input with zeros to that length and needs
    // outCapacity for all of it; decoding needs a whole number of blocks and
    // writes exactly length bytes (outCapacity at least length; output may
    // be the input). 1 on success, else 0.
    int Transform(const void* key, int keyBits, const void* input, std::size_t length, void* output,
        std::size_t outCapacity, std::size_t* outLength, std::uint32_t flags);
    // The same with a key schedule made earlier (SetKey), which the caller keeps.
    int Transform(CAesCipher& aes, const void* input, std::size_t length, void* output, std::size_t outCapacity,
        std::size_t* outLength, std::uint32_t flags);

    static std::size_t CipherLength(std::size_t length) { return length / 16 * 16 + 16; }
};
