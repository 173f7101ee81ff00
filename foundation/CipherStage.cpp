#include "foundation/CipherStage.h"

#include "foundation/AesCipher.h"
#include "foundation/CodecFlags.h"

int CCipherStage::Transform(const void* key, int keyBits, const void* input, std::size_t length, void* output,
    std::size_t outCapacity, std::size_t* outLength, std::uint32_t flags)
{
    // Asking for the length needs no key.
    CAesCipher aes;
    if ((flags & CODEC_AES) && output && (!key || !aes.SetKey(key, keyBits))) {
        if (outLength)
            *outLength = CipherLength(length);
        return 0;
    }
    return Transform(aes, input, length, output, outCapacity, outLength, flags);
}

int CCipherStage::Transform(CAesCipher& aes, const void* input, std::size_t length, void* output,
    std::size_t outCapacity, std::size_t* outLength, std::uint32_t flags)
{
    if (!(flags & CODEC_AES))
        return 0;
    const std::size_t needed = CipherLength(length);
    if (outLength)
        *outLength = needed;
    if (!output)
        return 1;
    if (!input && length)
        return 0;
    auto* out = static_cast<unsigned char*>(output);
    if (flags & CODEC_ENCODE) {
        if (outCapacity < needed)
            return 0;
        // Whole blocks straight from the input; the zero padding, and the
        // extra zero block of a block-aligned input, after it.
        std::size_t written = 0;
        if (!aes.EncryptEcb(input, length, out, &written))
            return 0;
        const unsigned char zeros[CAesCipher::kBlockSize] = {};
        for (; written < needed; written += CAesCipher::kBlockSize)
            if (!aes.EncryptEcb(zeros, sizeof zeros, out + written, nullptr))
                return 0;
        return 1;
    }
    if (flags & CODEC_DECODE) {
        // Only whole blocks come from an encoder; anything else is refused
        // rather than read past its end. Decoding writes exactly length bytes.
        if (length % CAesCipher::kBlockSize || outCapacity < length)
            return 0;
        return aes.DecryptEcb(input, length, out, nullptr);
    }
    return 0;
}
