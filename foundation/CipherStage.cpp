#include "foundation/CipherStage.h"

#include "foundation/AesCipher.h"
#include "foundation/CodecFlags.h"

#include <cstring>

int CCipherStage::Transform(const void* key, int keyBits, const void* input, std::size_t length, void* output,
    std::size_t outCapacity, std::size_t* outLength, std::uint32_t flags)
{
    if (!(flags & CODEC_AES))
        return 0;
    const std::size_t needed = CipherLength(length);
    if (outLength)
        *outLength = needed;
    if (!output)
        return 1;
    if (!key || (!input && length) || outCapacity < needed)
        return 0;
    CAesCipher aes;
    if (!aes.SetKey(key, keyBits))
        return 0;
    if (flags & CODEC_ENCODE) {
        auto* out = static_cast<unsigned char*>(output);
        if (out != input && length)
            std::memmove(out, input, length);
        std::memset(out + length, 0, needed - length);
        return aes.EncryptEcb(out, needed, out, nullptr);
    }
    if (flags & CODEC_DECODE) {
        // Only whole blocks come from an encoder; anything else is refused
        // rather than read past its end.
        if (length % CAesCipher::kBlockSize)
            return 0;
        return aes.DecryptEcb(input, length, output, nullptr);
    }
    return 0;
}
