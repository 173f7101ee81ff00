// The codec of message payloads: compression (zlib) inside, cipher (AES)
// outside, each stage wrapped in a StageHeader so the receiver follows what
// the sender did. A connection keeps one per direction, set up with its key
// and settings by SetParams (which makes the cipher contexts once) and reused
// for every message; the key bytes are copied into its schedule there, so
// the caller's buffer may go at once. Decoding
// follows each received stage's header, not the codec's own settings: a
// zlib stage is inflated (within the message cap) and a cipher stage
// deciphered with the codec's key whatever it sends with; only a cipher
// stage that arrives where there is no key at all is refused.
#pragma once

#include "foundation/AesCipher.h"
#include "foundation/ArrivingMessage.h"
#include "foundation/ByteStream.h"
#include "foundation/CipherStage.h"
#include "foundation/CodecFlags.h"
#include "foundation/CompressStage.h"
#include "foundation/StageHeader.h"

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

    // Bytes a payload leaves free in front of itself for EncodeInPlace:
    // both stage headers.
    static constexpr std::uint32_t kHeadRoom = 2 * StageHeader::kWithLength;
    // The bytes of the cipher stage a deferred encode left in clear, in
    // whole blocks from begin to end of the stream. The caller may leave a
    // stretch of them unfilled (from bodyAt, bodyLength bytes) and name
    // where they lie instead (body): they are read from there as they are
    // enciphered, so that a long payload is never copied into the stream.
    struct PendingCipher {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
        const std::uint8_t* body = nullptr;
        std::uint32_t bodyAt = 0;
        std::uint32_t bodyLength = 0;
    };
    // Encodes as Process does a payload that lies in the stream behind
    // kHeadRoom free bytes. Unless it is compressed, the message is encoded
    // where it lies, the headers written into the room and the padding
    // behind it, with no copy. With deferred, a cipher stage is left in
    // clear and described there: the caller enciphers it piece by piece
    // with EncipherInPlace (a long message can start leaving before it is
    // all enciphered); deferred->end is 0 when nothing waits.
    int EncodeInPlace(CByteStream& stream, PendingCipher* deferred = nullptr);
    // Enciphers the bytes [from, to) of what a deferred encode left in
    // clear, from and to a whole number of blocks past its begin (to may be
    // its end). 0 for a range outside it, a body stretch outside it, or
    // without a key.
    int EncipherInPlace(CByteStream& stream, const PendingCipher& pending, std::uint32_t from, std::uint32_t to);

    // A message whose bytes are still arriving at the end of stream: the
    // whole blocks of its cipher stage that have come are deciphered into
    // arriving's buffer, at their place in the result, so that decoding
    // the last piece leaves little to do. Call after each piece (Reset the
    // state before a message's first one), then DecodeArrived once it is
    // complete. Nothing is changed in stream, and a message this cannot
    // follow (not enciphered, compressed, malformed) is left to the full
    // decode.
    void DecipherArrived(const CByteStream& stream, ArrivingMessage& arriving);
    // Once arriving is Deciphering, the message's next bytes may come here
    // instead of being joined in the stream: they are deciphered from where
    // they lie and the stream need hold no more than it held then.
    void DecipherPiece(const std::uint8_t* piece, std::uint32_t n, ArrivingMessage& arriving);
    // Decodes the complete message as Process(CODEC_DECODE) does, using
    // what was deciphered as it arrived; the state is Reset after. A
    // message whose length is not the one its first bytes said is refused
    // (or decoded whole, when the stream holds all of it).
    int DecodeArrived(CByteStream& stream, ArrivingMessage& arriving);
    virtual int SetParams(const void* key, int keyBits, std::uint32_t cipherSetting, std::uint32_t compressionSetting);
    // Only the two settings, the key kept as it was set up (a message sent
    // with other stages than the connection's).
    int SetStages(std::uint32_t cipherSetting, std::uint32_t compressionSetting);
    std::uint32_t CipherSetting() const { return m_cipherSetting; }
    std::uint32_t CompressionSetting() const { return m_compressionSetting; }

private:
    // The suites take the stages one at a time to check that they make up
    // what Process does; nothing else calls them.
    friend struct PacketCodecStages;
    // One stage on its own, flags = the direction bit.
    int CompressStage(CByteStream& stream, std::uint32_t flags);
    int CipherStage(CByteStream& stream, std::uint32_t flags);

    // Encode moves the payload behind the header room and encodes it there
    // (EncodeInPlace); Decode follows the received stages, a long payload
    // deciphered straight into its result.
    int Encode(CByteStream& stream);
    // The payload behind kHeadRoom bytes compressed, then enciphered, into
    // the codec's result buffer and swapped into stream.
    // False when there was nothing to compress (the stage is then sent as
    // not applied); true when it took the message, result saying whether
    // the encode succeeded.
    bool EncodeCompressed(CByteStream& stream, int& result);
    // The outer header of an enciphered stream, checked against its data
    // length; false for anything a decode must refuse.
    bool ReadCipherHead(const CByteStream& stream, StageHeader& head, std::uint32_t& cipherLength) const;
    bool CipherHeadUsable(const StageHeader& head, std::int32_t length) const;
    int Decode(CByteStream& stream);
    enum class FirstBlocks { Refused, Plain, Compressed };
    // The first two blocks of a cipher stage (at data, cipherLength bytes
    // in all) deciphered to read the inner header. For a plain payload, out
    // is made ready to take it all, with its first bytes from those blocks.
    FirstBlocks DecipherFirstBlocks(const std::uint8_t* data, std::uint32_t cipherLength, std::size_t innerLength,
        CByteStream& out, std::uint32_t& payloadLength);
    // Cipher stage bytes [from, to) deciphered to their payload's place in out.
    bool DecipherInto(const std::uint8_t* data, std::uint32_t from, std::uint32_t to, CByteStream& out);
    // The rest of a decode once the compression stage lies in clear at
    // data, innerLength bytes of stream.
    int DecodeClear(CByteStream& stream, const std::uint8_t* data, std::size_t innerLength);
    bool CipherUsable() const { return (m_cipherSetting & CODEC_AES) && m_keyed; }
    // The buffer a result is built in, emptied; swapped with the stream at
    // the end, so a codec kept for many messages reuses both buffers.
    CByteStream& Scratch();

    std::uint32_t m_cipherSetting = 0;
    std::uint32_t m_compressionSetting = 0;
    CCompressStage m_compress;
    CCipherStage m_cipher;
    CAesCipher m_aes;
    bool m_keyed = false;
    CByteStream m_scratch;
};
