#include "foundation/PacketCodec.h"

#include "foundation/AesCipher.h"
#include "foundation/CodecFlags.h"
#include "foundation/StageHeader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kBlock = CAesCipher::kBlockSize;
constexpr std::size_t kHead = StageHeader::kWithLength;

void WriteStage(std::uint8_t* at, std::uint32_t flags, std::size_t inputLength, std::size_t dataLength)
{
    CWireWriter w(at, kHead);
    StageHeader { flags, static_cast<std::int32_t>(inputLength) }.Write(w, static_cast<std::int32_t>(dataLength));
}

// Both headers of a plain payload of n bytes, one behind the other.
void WriteStages(std::uint8_t* at, const StageHeader& outer, std::size_t outerLength, std::size_t n)
{
    CWireWriter w(at, 2 * kHead);
    outer.Write(w, static_cast<std::int32_t>(outerLength));
    StageHeader { 0, static_cast<std::int32_t>(n) }.Write(w, static_cast<std::int32_t>(n));
}

// Up to this many bytes, a message is deciphered where it lies in one
// call: each cipher call costs more than copying a few kilobytes that are
// in the cache anyway.
constexpr std::size_t kJoinedCipherLimit = 16 * 1024;

} // namespace

int CPacketCodec::SetParams(const void* key, int keyBits, std::uint32_t cipherSetting, std::uint32_t compressionSetting)
{
    m_cipherSetting = cipherSetting;
    m_compressionSetting = compressionSetting;
    // The key schedule and the cipher contexts are made here, once, and
    // kept for every message until the next call.
    m_keyed = key && m_aes.SetKey(key, keyBits);
    return 1;
}

int CPacketCodec::SetStages(std::uint32_t cipherSetting, std::uint32_t compressionSetting)
{
    m_cipherSetting = cipherSetting;
    m_compressionSetting = compressionSetting;
    return 1;
}

CByteStream& CPacketCodec::Scratch()
{
    m_scratch.Truncate(0);
    return m_scratch;
}

int CPacketCodec::Process(CByteStream& stream, std::uint32_t direction)
{
    if (direction == CODEC_ENCODE)
        return Encode(stream);
    if (direction == CODEC_DECODE)
        return Decode(stream);
    return 0;
}

bool CPacketCodec::EncodeCompressed(CByteStream& stream, int& result)
{
    // Straight into the result behind room for both headers, then
    // enciphered in place, so the message takes one buffer.
    const std::size_t n = stream.Size() - kHeadRoom;
    CByteStream& out = Scratch();
    result = 0;
    if (!out.AppendSpace(2 * kHead))
        return true;
    if (!m_compress.Transform(stream.Data(kHeadRoom), n, out, m_compressionSetting | CODEC_ENCODE))
        return false;
    const std::size_t bodyLength = out.Size() - 2 * kHead;
    const std::size_t innerLength = kHead + bodyLength;
    WriteStage(out.Data(kHead), m_compressionSetting, n, bodyLength);
    if (!m_cipherSetting) {
        WriteStage(out.Data(), 0, innerLength, innerLength);
    } else {
        const std::size_t cipherLength = CCipherStage::CipherLength(innerLength);
        std::uint8_t* pad = out.AppendSpace(static_cast<std::uint32_t>(cipherLength - innerLength));
        if (!pad)
            return true;
        std::memset(pad, 0, cipherLength - innerLength);
        WriteStage(out.Data(), m_cipherSetting, innerLength, cipherLength);
        if (!m_aes.EncryptEcb(out.Data(kHead), cipherLength, out.Data(kHead), nullptr))
            return true;
    }
    stream.Swap(out);
    result = 1;
    return true;
}

int CPacketCodec::Encode(CByteStream& stream)
{
    if (stream.Size() > kMaxMessageBytes)
        return 0;
    // One layout for every encode: the payload moved once behind the room
    // for its headers, then encoded there.
    static constexpr std::uint8_t kRoom[kHeadRoom] = {};
    if (stream.Prepend(kRoom, kHeadRoom) != kHeadRoom)
        return 0;
    return EncodeInPlace(stream);
}

int CPacketCodec::EncodeInPlace(CByteStream& stream, PendingCipher* deferred)
{
    if (deferred)
        *deferred = PendingCipher();
    if (stream.Size() < kHeadRoom)
        return 0;
    const std::size_t n = stream.Size() - kHeadRoom;
    if (n > kMaxMessageBytes)
        return 0;
    if (m_cipherSetting && !CipherUsable())
        return 0;
    int result = 0;
    if (m_compressionSetting && EncodeCompressed(stream, result))
        return result;
    const std::size_t innerLength = kHead + n;
    if (!m_cipherSetting) {
        WriteStages(stream.Data(), StageHeader { 0, static_cast<std::int32_t>(innerLength) }, innerLength, n);
        return 1;
    }
    const std::size_t cipherLength = CCipherStage::CipherLength(innerLength);
    std::uint8_t* pad = stream.AppendSpace(static_cast<std::uint32_t>(cipherLength - innerLength));
    if (!pad)
        return 0;
    std::memset(pad, 0, cipherLength - innerLength);
    WriteStages(
        stream.Data(), StageHeader { m_cipherSetting, static_cast<std::int32_t>(innerLength) }, cipherLength, n);
    const PendingCipher pending { static_cast<std::uint32_t>(kHead), static_cast<std::uint32_t>(kHead + cipherLength) };
    if (deferred) {
        *deferred = pending;
        return 1;
    }
    return m_aes.EncryptEcb(stream.Data(kHead), cipherLength, stream.Data(kHead), nullptr);
}

int CPacketCodec::EncipherInPlace(
    CByteStream& stream, const PendingCipher& pending, std::uint32_t from, std::uint32_t to)
{
    const std::uint64_t bodyEnd = static_cast<std::uint64_t>(pending.bodyAt) + pending.bodyLength;
    // Only the key is needed: the stages were settled when the message was laid out.
    if (!m_keyed || from < pending.begin || to > pending.end || from > to || pending.end > stream.Size()
        || (from - pending.begin) % kBlock || (to - pending.begin) % kBlock
        || (pending.bodyLength && (!pending.body || pending.bodyAt < pending.begin || bodyEnd > pending.end)))
        return 0;
    if (from == to)
        return 1;
    const std::uint32_t lo = std::max(from, pending.bodyAt);
    const auto hi = static_cast<std::uint32_t>(std::min<std::uint64_t>(to, bodyEnd));
    if (!pending.bodyLength || lo >= hi)
        return m_aes.EncryptEcb(stream.Data(from), to - from, stream.Data(from), nullptr);
    // The body's whole blocks in the range go from where they lie; the
    // blocks it shares with bytes of the stream get its bytes copied in
    // and are enciphered with the rest in place.
    const auto blockUp
        = [&](std::uint32_t at) { return pending.begin + (at - pending.begin + kBlock - 1) / kBlock * kBlock; };
    const auto blockDown = [&](std::uint32_t at) { return pending.begin + (at - pending.begin) / kBlock * kBlock; };
    const auto source = [&](std::uint32_t at) { return pending.body + (at - pending.bodyAt); };
    const std::uint32_t a = blockUp(lo);
    const std::uint32_t b = blockDown(hi);
    if (a >= b) {
        // No whole block of the body here: all of it copied in.
        std::memcpy(stream.Data(lo), source(lo), hi - lo);
        return m_aes.EncryptEcb(stream.Data(from), to - from, stream.Data(from), nullptr);
    }
    if (a > lo)
        std::memcpy(stream.Data(lo), source(lo), a - lo);
    if (hi > b)
        std::memcpy(stream.Data(b), source(b), hi - b);
    return (from == a || m_aes.EncryptEcb(stream.Data(from), a - from, stream.Data(from), nullptr))
        && m_aes.EncryptEcb(source(a), b - a, stream.Data(a), nullptr)
        && (b == to || m_aes.EncryptEcb(stream.Data(b), to - b, stream.Data(b), nullptr));
}

bool CPacketCodec::ReadCipherHead(const CByteStream& stream, StageHeader& head, std::uint32_t& cipherLength) const
{
    CWireReader outer(stream.Data(), stream.Size());
    std::int32_t length = 0;
    if (!head.Read(outer, length) || !head.flags || !CipherHeadUsable(head, length))
        return false;
    cipherLength = static_cast<std::uint32_t>(length);
    return true;
}

bool CPacketCodec::CipherHeadUsable(const StageHeader& head, std::int32_t length) const
{
    return (head.flags & CODEC_AES) && m_keyed && length >= 0 && length % kBlock == 0 && head.inputLength >= 0
        && head.inputLength <= length;
}

int CPacketCodec::Decode(CByteStream& stream)
{
    CWireReader outer(stream.Data(), stream.Size());
    StageHeader cipherHead;
    std::int32_t cipherLength = 0;
    if (!cipherHead.Read(outer, cipherLength))
        return 0;
    std::uint8_t* data = stream.Data(kHead);
    std::size_t innerLength = outer.Remaining();

    if (cipherHead.flags) {
        if (!CipherHeadUsable(cipherHead, cipherLength) || static_cast<std::size_t>(cipherLength) != innerLength)
            return 0;
        const auto checkedLength = static_cast<std::uint32_t>(cipherLength);
        CAesCipher& aes = m_aes;
        innerLength = static_cast<std::size_t>(cipherHead.inputLength);
        // A short message is deciphered where it lies in one call, and its
        // payload moved once: cheaper than the calls it takes to decipher
        // its first blocks apart.
        if (checkedLength <= kJoinedCipherLimit) {
            if (!aes.DecryptEcb(data, checkedLength, data, nullptr))
                return 0;
            return DecodeClear(stream, data, innerLength);
        }
        std::uint32_t payloadLength = 0;
        switch (DecipherFirstBlocks(data, checkedLength, innerLength, Scratch(), payloadLength)) {
        case FirstBlocks::Refused:
            return 0;
        case FirstBlocks::Plain:
            // Plain payload: deciphered straight into the result.
            if (!DecipherInto(data, 2 * kBlock, checkedLength, m_scratch))
                return 0;
            m_scratch.Truncate(payloadLength);
            stream.Swap(m_scratch);
            return 1;
        case FirstBlocks::Compressed:
            break;
        }
        if (!aes.DecryptEcb(data, cipherLength, data, nullptr))
            return 0;
    }
    return DecodeClear(stream, data, innerLength);
}

CPacketCodec::FirstBlocks CPacketCodec::DecipherFirstBlocks(const std::uint8_t* data, std::uint32_t cipherLength,
    std::size_t innerLength, CByteStream& out, std::uint32_t& payloadLength)
{
    // The inner header lies in the first two blocks: those are deciphered
    // first to learn whether the payload must be inflated.
    std::uint8_t first[2 * kBlock];
    if (cipherLength < 2 * kBlock || !m_aes.DecryptEcb(data, 2 * kBlock, first, nullptr))
        return FirstBlocks::Refused;
    CWireReader innerReader(first, std::min<std::size_t>(2 * kBlock, innerLength));
    StageHeader compressHead;
    std::int32_t compressedLength = 0;
    if (!compressHead.Read(innerReader, compressedLength))
        return FirstBlocks::Refused;
    if (compressHead.flags)
        return FirstBlocks::Compressed;
    payloadLength = static_cast<std::uint32_t>(innerLength - kHead);
    out.Truncate(0);
    const std::size_t room = std::max<std::size_t>(payloadLength, cipherLength - kHead);
    std::uint8_t* at = out.AppendSpace(static_cast<std::uint32_t>(room));
    if (!at)
        return FirstBlocks::Refused;
    std::memcpy(at, first + kHead, 2 * kBlock - kHead);
    return FirstBlocks::Plain;
}

bool CPacketCodec::DecipherInto(const std::uint8_t* data, std::uint32_t from, std::uint32_t to, CByteStream& out)
{
    // Cipher byte i holds payload byte i - kHead: the inner header comes first.
    return from >= to
        || m_aes.DecryptEcb(data + from, to - from, out.Data(from - static_cast<std::uint32_t>(kHead)), nullptr);
}

void CPacketCodec::DecipherArrived(const CByteStream& stream, ArrivingMessage& arriving)
{
    using State = ArrivingMessage::State;
    if (arriving.state == State::LeftToDecode || stream.Size() < kHead)
        return;
    if (arriving.state == State::Waiting) {
        StageHeader head;
        std::uint32_t cipherLength = 0;
        // A short message is done at once at the end; one that says it is
        // longer than any message can be is left for the decode to refuse.
        if (!ReadCipherHead(stream, head, cipherLength) || cipherLength <= kJoinedCipherLimit
            || cipherLength > kMaxMessageBytes + kHeadRoom + kBlock) {
            arriving.state = State::LeftToDecode;
            return;
        }
        if (stream.Size() < kHead + 2 * kBlock)
            return;
        if (DecipherFirstBlocks(stream.Data(kHead), cipherLength, static_cast<std::size_t>(head.inputLength),
                arriving.plain, arriving.payloadLength)
            != FirstBlocks::Plain) {
            arriving.state = State::LeftToDecode;
            return;
        }
        arriving.state = State::Deciphering;
        arriving.cipherLength = cipherLength;
        arriving.inputLength = head.inputLength;
        arriving.deciphered = 2 * kBlock;
        arriving.arrived = kHead + 2 * kBlock;
    }
    if (stream.Size() > arriving.arrived)
        DecipherPiece(stream.Data(static_cast<std::uint32_t>(arriving.arrived)),
            stream.Size() - static_cast<std::uint32_t>(arriving.arrived), arriving);
}

void CPacketCodec::DecipherPiece(const std::uint8_t* piece, std::uint32_t n, ArrivingMessage& arriving)
{
    if (arriving.state != ArrivingMessage::State::Deciphering)
        return;
    arriving.arrived += n;
    // Blocks past the cipher stage's end are only counted: the decode
    // refuses the message for them.
    const auto decipher = [&](const std::uint8_t* from, std::uint32_t length) {
        length = std::min(length, arriving.cipherLength - arriving.deciphered);
        if (!length)
            return;
        const std::uint32_t at = arriving.deciphered - static_cast<std::uint32_t>(kHead);
        if (!m_aes.DecryptEcb(from, length, arriving.plain.Data(at), nullptr)) {
            arriving.state = ArrivingMessage::State::LeftToDecode;
            return;
        }
        arriving.deciphered += length;
    };
    if (arriving.carryLength) {
        const std::uint32_t take = std::min<std::uint32_t>(n, kBlock - arriving.carryLength);
        std::memcpy(arriving.carry + arriving.carryLength, piece, take);
        arriving.carryLength += take;
        piece += take;
        n -= take;
        if (arriving.carryLength < kBlock)
            return;
        arriving.carryLength = 0;
        decipher(arriving.carry, kBlock);
    }
    const std::uint32_t whole = n / kBlock * kBlock;
    decipher(piece, whole);
    arriving.carryLength = n - whole;
    std::memcpy(arriving.carry, piece + whole, arriving.carryLength);
}

int CPacketCodec::DecodeArrived(CByteStream& stream, ArrivingMessage& arriving)
{
    if (arriving.state == ArrivingMessage::State::Deciphering) {
        // Bytes joined since the last look are followed first.
        if (stream.Size() > arriving.arrived)
            DecipherArrived(stream, arriving);
        const bool whole = arriving.arrived == kHead + static_cast<std::uint64_t>(arriving.cipherLength)
            && arriving.deciphered == arriving.cipherLength && !arriving.carryLength;
        if (whole && arriving.state == ArrivingMessage::State::Deciphering) {
            arriving.plain.Truncate(arriving.payloadLength);
            stream.Swap(arriving.plain);
            arriving.Reset();
            return 1;
        }
        // Not what its first bytes said: only a stream that holds it all
        // can still be decoded (and refused) whole.
        if (stream.Size() != arriving.arrived) {
            arriving.Reset();
            return 0;
        }
    }
    arriving.Reset();
    return Decode(stream);
}

int CPacketCodec::DecodeClear(CByteStream& stream, const std::uint8_t* data, std::size_t innerLength)
{
    // data .. data + innerLength holds the compression stage in clear.
    CWireReader innerReader(data, innerLength);
    StageHeader compressHead;
    std::int32_t compressedLength = 0;
    if (!compressHead.Read(innerReader, compressedLength))
        return 0;
    const std::uint8_t* payload = data + kHead;
    const std::size_t payloadLength = innerReader.Remaining();
    CByteStream& out = Scratch();
    if (!compressHead.flags) {
        // Copied out rather than moved down where it lies: a move by a few
        // bytes reads what it has just written.
        if (payloadLength && !out.Append(payload, static_cast<std::uint32_t>(payloadLength)))
            return 0;
    } else {
        if (!(compressHead.flags & CODEC_ZLIB) || compressedLength < 0
            || static_cast<std::size_t>(compressedLength) != payloadLength)
            return 0;
        if (!m_compress.Transform(payload, payloadLength, out, compressHead.flags | CODEC_DECODE,
                static_cast<std::size_t>(std::max(compressHead.inputLength, 0))))
            return 0;
    }
    stream.Swap(out);
    return 1;
}

int CPacketCodec::CompressStage(CByteStream& stream, std::uint32_t flags)
{
    if (flags & CODEC_ENCODE) {
        const std::size_t n = stream.Size();
        CByteStream out;
        std::uint8_t* at = out.AppendSpace(kHead);
        if (!at)
            return 0;
        std::uint32_t applied = 0;
        if (m_compressionSetting && m_compress.Transform(stream.Data(), n, out, m_compressionSetting | CODEC_ENCODE))
            applied = m_compressionSetting;
        else if (n && !out.Append(stream.Data(), static_cast<std::uint32_t>(n)))
            return 0;
        WriteStage(out.Data(), applied, n, out.Size() - kHead);
        stream.Swap(out);
        return 1;
    }
    if (flags & CODEC_DECODE) {
        CWireReader r(stream.Data(), stream.Size());
        StageHeader head;
        std::int32_t length = 0;
        if (!head.Read(r, length))
            return 0;
        if (!head.flags)
            return stream.Discard(kHead) == kHead;
        if (!(head.flags & CODEC_ZLIB) || length < 0 || static_cast<std::size_t>(length) != r.Remaining())
            return 0;
        CByteStream out;
        if (!m_compress.Transform(stream.Data(kHead), r.Remaining(), out, head.flags | CODEC_DECODE))
            return 0;
        stream.Swap(out);
        return 1;
    }
    return 0;
}

int CPacketCodec::CipherStage(CByteStream& stream, std::uint32_t flags)
{
    const std::size_t n = stream.Size();
    if (flags & CODEC_ENCODE) {
        if (!m_cipherSetting) {
            std::uint8_t head[kHead];
            WriteStage(head, 0, n, n);
            return stream.Prepend(head, kHead) == kHead;
        }
        if (!CipherUsable())
            return 0;
        const std::size_t cipherLength = CCipherStage::CipherLength(n);
        CByteStream out;
        std::uint8_t* at = out.AppendSpace(static_cast<std::uint32_t>(kHead + cipherLength));
        if (!at)
            return 0;
        WriteStage(at, m_cipherSetting, n, cipherLength);
        std::size_t produced = 0;
        if (!m_cipher.Transform(
                m_aes, stream.Data(), n, at + kHead, cipherLength, &produced, m_cipherSetting | CODEC_ENCODE))
            return 0;
        stream.Swap(out);
        return 1;
    }
    if (flags & CODEC_DECODE) {
        CWireReader r(stream.Data(), n);
        StageHeader head;
        std::int32_t length = 0;
        if (!head.Read(r, length))
            return 0;
        if (!head.flags)
            return stream.Discard(kHead) == kHead;
        if (!(head.flags & CODEC_AES) || !m_keyed || length < 0 || static_cast<std::size_t>(length) != r.Remaining()
            || head.inputLength < 0 || head.inputLength > length)
            return 0;
        std::size_t produced = 0;
        // Deciphered in place: the cipher takes the same buffer in and out.
        if (!m_cipher.Transform(m_aes, stream.Data(kHead), length, stream.Data(kHead), static_cast<std::size_t>(length),
                &produced, head.flags | CODEC_DECODE))
            return 0;
        stream.Discard(kHead);
        stream.Truncate(static_cast<std::uint32_t>(head.inputLength));
        return 1;
    }
    return 0;
}
