// The codec of message payloads: compression (zlib) inside, cipher (AES)
// outside, each stage wrapped in a StageHeader so the receiver follows what
// the sender did. Built on the stack per message from the connection's key
// and settings; the key is the caller's and must outlive the codec. Decoding
// follows each received stage's header, not the codec's own settings: a
// zlib stage is inflated (within the message cap) and a cipher stage
// deciphered with the codec's key whatever it sends with; only a cipher
// stage that arrives where there is no key at all is refused.
#pragma once

#include "foundation/ByteStream.h"
#include "foundation/CipherStage.h"
#include "foundation/CompressStage.h"

#include <cstdint>

class CPacketCodec {
public:
    CPacketCodec() = default;
    CPacketCodec(const void* key, int keyBits, std::uint32_t cipherSetting, std::uint32_t compressionSetting)
    {
        SetParams(key, keyBits, cipherSetting, compressionSetting);
    }
    virtual ~CPacketCodec() = default;

    // CODEC_ENCODE: compression then cipher; CODEC_DECODE: the reverse. The
    // stream is replaced by the result; 0 on any failure.
    virtual int Process(CByteStream& stream, std::uint32_t direction);
    virtual int SetParams(const void* key, int keyBits, std::uint32_t cipherSetting, std::uint32_t compressionSetting);
    // One stage on its own, flags = the direction bit.
    virtual int CompressStage(CByteStream& stream, std::uint32_t flags);
    virtual int CipherStage(CByteStream& stream, std::uint32_t flags);

private:
    // Both stages in one pass each way: the payload is enciphered or
    // deciphered straight between the two buffers, never copied to make room
    // for a header.
    int Encode(CByteStream& stream);
    int Decode(CByteStream& stream);
    bool CipherUsable() const;

    const void* m_key = nullptr;
    int m_keyBits = 0;
    std::uint32_t m_cipherSetting = 0;
    std::uint32_t m_compressionSetting = 0;
    CCompressStage m_compress;
    CCipherStage m_cipher;
};
