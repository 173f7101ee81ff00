// The codec of message payloads: compression (zlib) inside, cipher (AES)
// outside, each stage wrapped in a StageHeader so the receiver follows what
// the sender did. A connection keeps one per direction, set up with its key
// and settings by SetParams (which makes the cipher contexts once) and reused
// for every message; the key bytes are copied there. Decoding
// follows each received stage's header, not the codec's own settings: a
// zlib stage is inflated (within the message cap) and a cipher stage
// deciphered with the codec's key whatever it sends with; only a cipher
// stage that arrives where there is no key at all is refused.
#pragma once

#include "foundation/AesCipher.h"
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
    CPacketCodec(const CPacketCodec&) = delete;
    CPacketCodec& operator=(const CPacketCodec&) = delete;
    virtual ~CPacketCodec() = default;

    // CODEC_ENCODE: compression then cipher; CODEC_DECODE: the reverse. The
    // stream is replaced by the result; 0 on any failure.
    virtual int Process(CByteStream& stream, std::uint32_t direction);
    virtual int SetParams(const void* key, int keyBits, std::uint32_t cipherSetting, std::uint32_t compressionSetting);
    // Only the two settings, the key kept as it was set up (a message sent
    // with other stages than the connection's).
    int SetStages(std::uint32_t cipherSetting, std::uint32_t compressionSetting);
    std::uint32_t CipherSetting() const { return m_cipherSetting; }
    std::uint32_t CompressionSetting() const { return m_compressionSetting; }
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
    // The buffer a result is built in, emptied; swapped with the stream at
    // the end, so a codec kept for many messages reuses both buffers.
    CByteStream& Scratch();

    const void* m_key = nullptr;
    int m_keyBits = 0;
    std::uint32_t m_cipherSetting = 0;
    std::uint32_t m_compressionSetting = 0;
    CCompressStage m_compress;
    CCipherStage m_cipher;
    CAesCipher m_aes;
    bool m_keyed = false;
    CByteStream m_scratch;
};
