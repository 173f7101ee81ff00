/*
 * Checks the packet codec against bytes worked out by hand, by zlib and by the AES cipher alone,
 * and then against itself by round trips. An encoded message is a compression stage wrapped in a
 * cipher stage, each with a 20-byte header, and decoding takes them off from the outside in. The
 * whole codec, its single stages, encoding in place and deciphering on arrival must all agree on
 * the same bytes. The helpers build headers and streams by hand, so malformed messages can be made
 * as easily as good ones.
 */
#include "foundation/PacketCodec.h"

#include "foundation/AesCipher.h"
#include "foundation/CodecFlags.h"
#include "platform/base/WireReader.h"
#include "tests/foundation/ByteRuns.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

// The codec's two stages one at a time, which only the suites take.
struct PacketCodecStages {
    static int Compress(CPacketCodec& codec, CByteStream& stream, std::uint32_t flags)
    {
        return codec.CompressStage(stream, flags);
    }
    static int Cipher(CPacketCodec& codec, CByteStream& stream, std::uint32_t flags)
    {
        return codec.CipherStage(stream, flags);
    }
};

namespace {

using Stages = PacketCodecStages;

const std::uint8_t kKey[16]
    = { 0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6, 0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c };

using Bytes = std::vector<std::uint8_t>;
using testing_support::Cat;

// An empty vector may have a null data pointer, so nothing is appended for it.
CByteStream StreamOf(const Bytes& b)
{
    CByteStream s;
    if (!b.empty())
        s.Append(b.data(), static_cast<std::uint32_t>(b.size()));
    return s;
}
Bytes BytesOf(const CByteStream& s)
{
    return s.Size() ? Bytes(s.Data(), s.Data() + s.Size()) : Bytes();
}

// Low byte first on any machine: 0x100 gives 00 01 00 00.
Bytes Le32(std::uint32_t v)
{
    return { std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24) };
}
// A stage header of five 32-bit words: flags, length of the stage's input, two zero words, and d,
// the count of data bytes that follow. The two lengths differ when the data was padded or
// compressed.
Bytes Stage(std::uint32_t flags, std::uint32_t input, std::uint32_t d)
{
    Bytes b;
    for (std::uint32_t w : { flags, input, 0u, 0u, d })
        for (auto x : Le32(w))
            b.push_back(x);
    return b;
}
// Uses the AES cipher directly, so the layout tests can look inside the cipher stage without
// relying on the codec's own decoding. n has to be a multiple of 16, as blocks are deciphered one
// by one with no padding rule.
Bytes Decipher(const std::uint8_t* data, std::size_t n)
{
    CAesCipher aes;
    aes.SetKey(kKey, 128);
    Bytes out(n);
    aes.DecryptEcb(data, n, out.data(), nullptr);
    return out;
}

// The same seed gives the same bytes, so a failure can be repeated. Values run from 0 to 6.
Bytes Pattern(std::size_t n, unsigned seed = 1)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b)
        x = static_cast<std::uint8_t>(rng() % 7); // compressible, not trivial
    return b;
}

TEST(PacketCodec, HundredBytePayloadLayout)
{
    const Bytes payload = Pattern(100);
    CByteStream s = StreamOf(payload);
    CPacketCodec codec(kKey, 128, CODEC_AES, 0);
    ASSERT_EQ(codec.Process(s, CODEC_ENCODE), 1);
    const Bytes wire = BytesOf(s);
    ASSERT_EQ(wire.size(), 20u + 128u);
    // The cipher stage takes in 20 + 100 = 120 bytes and pads them to 128, the next multiple of
    // 16. The header keeps both numbers, and its own 20 bytes stay in clear.
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 20), Stage(0x100, 120, 128));
    EXPECT_EQ(Decipher(wire.data() + 20, 128), Cat({ Stage(0, 100, 100), payload, Bytes(8, 0) }));

    ASSERT_EQ(codec.Process(s, CODEC_DECODE), 1);
    EXPECT_EQ(BytesOf(s), payload);
}

TEST(PacketCodec, BlockAlignedStageGetsAWholeZeroBlock)
{
    const Bytes payload = Pattern(92); // compression stage: 20 + 92 = 112 bytes
    CByteStream s = StreamOf(payload);
    CPacketCodec codec(kKey, 128, CODEC_AES, 0);
    ASSERT_EQ(codec.Process(s, CODEC_ENCODE), 1);
    const Bytes wire = BytesOf(s);
    ASSERT_EQ(wire.size(), 20u + 128u);
    // 112 is already 7 * 16, yet a whole block of zeros is added to make 128. Zero padding cannot
    // be told from data, so the receiver has to learn the true length, 112, from the header.
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 20), Stage(0x100, 112, 128));
    EXPECT_EQ(Decipher(wire.data() + 20, 128), Cat({ Stage(0, 92, 92), payload, Bytes(16, 0) }));
}

TEST(PacketCodec, StagesAreSyncFlushedZlibWithoutTrailer)
{
    const Bytes payload = Pattern(70000);
    CByteStream s = StreamOf(payload);
    // No key is needed, since the cipher flags are 0.
    CPacketCodec codec(nullptr, 0, 0, CODEC_ZLIB);
    ASSERT_EQ(codec.Process(s, CODEC_ENCODE), 1);
    const Bytes wire = BytesOf(s);
    CWireReader r(wire.data(), wire.size());
    std::uint32_t f1, in1, r1, r2, d1, f2, in2, r3, r4, d2;
    ASSERT_TRUE(r.U32(f1) && r.U32(in1) && r.U32(r1) && r.U32(r2) && r.U32(d1));
    EXPECT_EQ(f1, 0u);
    // Without a cipher the outer header is still there, with flags 0 and no padding, so its two
    // lengths are equal. The inner header and the zlib data make up its size - 20 bytes.
    EXPECT_EQ(d1, wire.size() - 20);
    EXPECT_EQ(in1, d1);
    ASSERT_TRUE(r.U32(f2) && r.U32(in2) && r.U32(r3) && r.U32(r4) && r.U32(d2));
    EXPECT_EQ(f2, CODEC_ZLIB);
    EXPECT_EQ(in2, 70000u);
    ASSERT_EQ(d2, wire.size() - 40);
    const std::uint8_t* z = wire.data() + 40;
    EXPECT_EQ(z[0], 0x78) << "zlib header kept";
    // Every piece of 32768 input bytes ends with a sync-flush marker, the
    // last one included: no final block, no Adler-32 trailer.
    EXPECT_EQ(Bytes(z + d2 - 4, z + d2), (Bytes { 0x00, 0x00, 0xFF, 0xFF }));

    // An independent inflate of the stage data gives the payload back.
    Bytes back(70000 + 16);
    // The output buffer has 16 bytes to spare, so inflate could write more than 70000 if the stage
    // held more, and total_out would show it.
    z_stream zs {};
    inflateInit(&zs);
    zs.next_in = const_cast<Bytef*>(z);
    zs.avail_in = d2;
    zs.next_out = back.data();
    zs.avail_out = static_cast<uInt>(back.size());
    // Z_OK and not Z_STREAM_END, because the data ends at a flush and holds no final block.
    EXPECT_EQ(inflate(&zs, Z_SYNC_FLUSH), Z_OK);
    EXPECT_EQ(zs.total_out, 70000u);
    inflateEnd(&zs);
    back.resize(70000);
    EXPECT_EQ(back, payload);

    ASSERT_EQ(codec.Process(s, CODEC_DECODE), 1);
    EXPECT_EQ(BytesOf(s), payload);
}

TEST(PacketCodec, RoundTripsEveryLengthAndSetting)
{
    const struct {
        std::uint32_t cipher, compression;
    } settings[] = { { 0, 0 }, { CODEC_AES, 0 }, { 0, CODEC_ZLIB }, { CODEC_AES, CODEC_ZLIB } };
    // 0 to 70 covers every remainder of 20 + n modulo 16 several times, and so every padding
    // length. The larger sizes stand on both sides of 4096 and 32768.
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 70; ++n)
        lengths.push_back(n);
    for (std::size_t n : { 4095u, 4096u, 4097u, 32768u, 32769u, 100000u, 1u << 20 })
        lengths.push_back(n);
    for (const auto& st : settings) {
        CPacketCodec codec(kKey, 128, st.cipher, st.compression);
        for (std::size_t n : lengths) {
            SCOPED_TRACE(testing::Message() << "cipher " << st.cipher << " zlib " << st.compression << " n " << n);
            const Bytes payload = Pattern(n, static_cast<unsigned>(n));
            CByteStream s = StreamOf(payload);
            ASSERT_EQ(codec.Process(s, CODEC_ENCODE), 1);
            ASSERT_EQ(codec.Process(s, CODEC_DECODE), 1);
            ASSERT_EQ(BytesOf(s), payload);
        }
    }
}

TEST(PacketCodec, OneStageAtATimeMatchesTheWholeCodec)
{
    // 20 + 12 = 32 falls on a block boundary and 13 is one byte past it, so the padding differs
    // between these neighbours.
    for (std::size_t n : { 0u, 5u, 12u, 13u, 100u, 5000u }) {
        const Bytes payload = Pattern(n, 7);
        for (std::uint32_t compression : { 0u, CODEC_ZLIB }) {
            CPacketCodec codec(kKey, 128, CODEC_AES, compression);
            CByteStream whole = StreamOf(payload), staged = StreamOf(payload);
            ASSERT_EQ(codec.Process(whole, CODEC_ENCODE), 1);
            ASSERT_EQ(Stages::Compress(codec, staged, CODEC_ENCODE), 1);
            ASSERT_EQ(Stages::Cipher(codec, staged, CODEC_ENCODE), 1);
            EXPECT_EQ(BytesOf(whole), BytesOf(staged)) << n;
            // Decoding runs the stages the other way round, as the cipher stage is the outer one.
            ASSERT_EQ(Stages::Cipher(codec, staged, CODEC_DECODE), 1);
            ASSERT_EQ(Stages::Compress(codec, staged, CODEC_DECODE), 1);
            EXPECT_EQ(BytesOf(staged), payload);
        }
    }
}

// The key is the codec's from SetParams on: a caller that frees or reuses
// its buffer changes neither the whole codec nor its stages.
TEST(PacketCodec, TheKeyIsCopiedSoTheCallersBufferMayGo)
{
    const Bytes payload = Pattern(300, 11);
    for (std::uint32_t compression : { 0u, CODEC_ZLIB }) {
        SCOPED_TRACE(testing::Message() << "zlib " << compression);
        auto key = std::make_unique<Bytes>(kKey, kKey + sizeof kKey);
        CPacketCodec codec(key->data(), 128, CODEC_AES, compression);
        // The constructor and SetParams both take the key, so one codec is set up each way before
        // the buffer changes.
        CPacketCodec reused;
        reused.SetParams(key->data(), 128, CODEC_AES, compression);
        std::fill(key->begin(), key->end(), std::uint8_t { 0xA5 }); // reused for something else
        CPacketCodec other(key->data(), 128, CODEC_AES, compression);
        key.reset(); // and freed

        CByteStream whole = StreamOf(payload), staged = StreamOf(payload);
        ASSERT_EQ(codec.Process(whole, CODEC_ENCODE), 1);
        ASSERT_EQ(Stages::Compress(reused, staged, CODEC_ENCODE), 1);
        ASSERT_EQ(Stages::Cipher(reused, staged, CODEC_ENCODE), 1);
        EXPECT_EQ(BytesOf(whole), BytesOf(staged));
        // Enciphered with the key as it was given, not as the buffer became.
        CByteStream wrongKey = StreamOf(BytesOf(whole));
        // The result is not checked: under a wrong key the decode may fail or give other bytes,
        // and only getting the payload back would be an error.
        other.Process(wrongKey, CODEC_DECODE);
        EXPECT_NE(BytesOf(wrongKey), payload);

        ASSERT_EQ(Stages::Cipher(codec, staged, CODEC_DECODE), 1);
        ASSERT_EQ(Stages::Compress(codec, staged, CODEC_DECODE), 1);
        EXPECT_EQ(BytesOf(staged), payload);
        // Set for neither cipher nor compression, it still decodes both, since it has the key and
        // goes by the stage headers.
        CPacketCodec receiver(kKey, 128, 0, 0);
        ASSERT_EQ(receiver.Process(whole, CODEC_DECODE), 1);
        EXPECT_EQ(BytesOf(whole), payload);
    }
}

// Deflates the input in one call, into a buffer with room beyond compressBound for the flush
// marker. Z_SYNC_FLUSH leaves the stream open, as the codec does, and Z_FINISH closes it with a
// final block and an Adler-32 trailer.
Bytes Deflate(const Bytes& in, int flush)
{
    Bytes out(compressBound(static_cast<uLong>(in.size())) + 64);
    z_stream zs {};
    deflateInit(&zs, Z_DEFAULT_COMPRESSION);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, flush);
    // total_out has to be read before deflateEnd, while the stream state is still valid.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// The receiver follows each stage's header, not its own settings: whatever
// the two ends' settings, a message comes back whole, by the whole codec and
// stage by stage, as long as the receiver has the key for a cipher stage.
TEST(PacketCodec, TheReceiverFollowsTheStagesWhateverEitherEndsSettings)
{
    struct Setting {
        const std::uint8_t* key;
        std::uint32_t cipher, compression;
    };
    const Setting settings[] = { { kKey, 0, 0 }, { kKey, CODEC_AES, 0 }, { kKey, 0, CODEC_ZLIB },
        { kKey, CODEC_AES, CODEC_ZLIB }, { nullptr, 0, 0 }, { nullptr, 0, CODEC_ZLIB } };
    for (const Setting& from : settings) {
        if (from.cipher && !from.key)
            continue;
        for (const Setting& to : settings) {
            for (std::size_t n : { 0u, 28u, 100u, 5000u, 70000u }) {
                SCOPED_TRACE(testing::Message()
                    << "from " << from.cipher << "/" << from.compression << " to " << (to.key ? "key " : "no key ")
                    << to.cipher << "/" << to.compression << " n " << n);
                const Bytes payload = Pattern(n, static_cast<unsigned>(n) + 3);
                CPacketCodec sender(from.key, 128, from.cipher, from.compression);
                CPacketCodec receiver(to.key, 128, to.cipher, to.compression);
                CByteStream whole = StreamOf(payload);
                ASSERT_EQ(sender.Process(whole, CODEC_ENCODE), 1);
                // Taken before the decode below, which puts its result into whole.
                CByteStream staged = StreamOf(BytesOf(whole));
                // A cipher stage with no key at all to decipher it is refused.
                const int expected = from.cipher && !to.key ? 0 : 1;
                ASSERT_EQ(receiver.Process(whole, CODEC_DECODE), expected);
                if (!expected) {
                    EXPECT_EQ(Stages::Cipher(receiver, staged, CODEC_DECODE), 0);
                    continue;
                }
                EXPECT_EQ(BytesOf(whole), payload);
                ASSERT_EQ(Stages::Cipher(receiver, staged, CODEC_DECODE), 1);
                ASSERT_EQ(Stages::Compress(receiver, staged, CODEC_DECODE), 1);
                EXPECT_EQ(BytesOf(staged), payload);
            }
        }
    }
}

TEST(PacketCodec, AnInflatedStageStaysWithinTheMessageCapOnAnyReceiver)
{
    // Zeros past the cap in a zlib stage, enciphered: a receiver that does
    // not compress inflates it now, and still refuses it whole.
    const Bytes z = Deflate(Bytes(kMaxMessageBytes + 4096, 0), Z_SYNC_FLUSH);
    // The header states the real inflated size, over the cap, so the message does not contradict
    // itself and is refused for its size alone.
    const Bytes inner = Cat({ Stage(CODEC_ZLIB, kMaxMessageBytes + 4096, static_cast<std::uint32_t>(z.size())), z });
    CByteStream s = StreamOf(
        Cat({ Stage(0, static_cast<std::uint32_t>(inner.size()), static_cast<std::uint32_t>(inner.size())), inner }));
    // The outer header has flags 0, so its data is taken as it stands. What has to refuse the
    // message is the inflating of the inner stage.
    CPacketCodec plainReceiver(kKey, 128, CODEC_AES, 0);
    EXPECT_EQ(plainReceiver.Process(s, CODEC_DECODE), 0);
}

TEST(PacketCodec, Refusals)
{
    const Bytes payload = Pattern(100);
    CPacketCodec sender(kKey, 128, CODEC_AES, CODEC_ZLIB);
    CByteStream good = StreamOf(payload);
    ASSERT_EQ(sender.Process(good, CODEC_ENCODE), 1);
    const Bytes wire = BytesOf(good);

    // Each case gets a stream of its own, because Process changes the stream it works on. The
    // sender codec also serves as receiver, so key and settings are right and only the altered
    // bytes can cause a refusal.
    auto decodeWith = [](CPacketCodec& codec, const Bytes& bytes) {
        CByteStream s = StreamOf(bytes);
        return codec.Process(s, CODEC_DECODE);
    };
    Bytes shortD = wire;
    shortD.pop_back();
    EXPECT_EQ(decodeWith(sender, shortD), 0) << "D differs from the bytes that follow";
    Bytes notBlocks = wire;
    notBlocks.resize(notBlocks.size() - 8);
    // D, at offset 16 of the header, is corrected to match the shorter data. Otherwise the check
    // of D against the bytes that follow would refuse the message first.
    const Bytes d = Le32(static_cast<std::uint32_t>(notBlocks.size() - 20));
    std::copy(d.begin(), d.end(), notBlocks.begin() + 16);
    EXPECT_EQ(decodeWith(sender, notBlocks), 0) << "D not a multiple of 16";
    Bytes longInput = wire;
    // wire.size() is D + 20, so the input length at offset 4 claims 20 bytes more than the stage
    // holds.
    const Bytes big = Le32(static_cast<std::uint32_t>(wire.size()));
    std::copy(big.begin(), big.end(), longInput.begin() + 4);
    EXPECT_EQ(decodeWith(sender, longInput), 0) << "input length beyond D";
    Bytes negative = wire;
    // Read as a signed number this is -16. A check on signed values alone would find it smaller
    // than D and let it through.
    const Bytes neg = Le32(0xFFFFFFF0u);
    std::copy(neg.begin(), neg.end(), negative.begin() + 4);
    EXPECT_EQ(decodeWith(sender, negative), 0) << "negative input length";
    Bytes otherFlags = wire;
    // The two low bytes of the flags change, turning 0x100 into 0x004.
    otherFlags[0] = 0x04;
    otherFlags[1] = 0x00;
    EXPECT_EQ(decodeWith(sender, otherFlags), 0) << "cipher stage flags without AES";
    EXPECT_EQ(decodeWith(sender, Bytes(19, 0)), 0) << "shorter than a stage header";
    // The outer stage is sound, but its 4 bytes cannot hold the 20-byte header of the inner one.
    EXPECT_EQ(decodeWith(sender, Cat({ Stage(0, 4, 4), Bytes(4, 0) })), 0) << "no inner stage header";

    // Corrupt compressed data is refused, not half-delivered.
    CPacketCodec zipOnly(nullptr, 0, 0, CODEC_ZLIB);
    CByteStream z = StreamOf(Pattern(5000));
    ASSERT_EQ(zipOnly.Process(z, CODEC_ENCODE), 1);
    Bytes corrupt = BytesOf(z);
    // Starts past both headers (40 bytes) and the first 20 bytes of zlib data, so the lengths
    // still agree and only inflating can find the damage.
    for (std::size_t i = 60; i < corrupt.size(); i += 7)
        corrupt[i] ^= 0x5A;
    EXPECT_EQ(decodeWith(zipOnly, corrupt), 0);

    CByteStream any = StreamOf(payload);
    EXPECT_EQ(sender.Process(any, CODEC_ENCODE | CODEC_DECODE), 0) << "no single direction";
}

TEST(PacketCodec, FinishedPeerStreamKeepsItsLastOutput)
{
    const Bytes payload = Pattern(3000);
    // With Z_FINISH, inflate reports the end of the stream in the same call that hands over the
    // last bytes. A decoder that took that report for a failure or stopped too early would lose
    // them.
    const Bytes z = Deflate(payload, Z_FINISH);
    const Bytes inner = Cat({ Stage(CODEC_ZLIB, 3000, static_cast<std::uint32_t>(z.size())), z });
    CByteStream s = StreamOf(
        Cat({ Stage(0, static_cast<std::uint32_t>(inner.size()), static_cast<std::uint32_t>(inner.size())), inner }));
    CPacketCodec codec(nullptr, 0, 0, CODEC_ZLIB);
    ASSERT_EQ(codec.Process(s, CODEC_DECODE), 1);
    EXPECT_EQ(BytesOf(s), payload);
}

TEST(PacketCodec, DecompressionBombIsRefused)
{
    const Bytes zeros((kMaxMessageBytes) + 4096, 0);
    const Bytes z = Deflate(zeros, Z_SYNC_FLUSH);
    // Under 10000 bytes on the wire for more than the cap once inflated, so the size of the input
    // gives no warning and the limit must hold while inflating.
    ASSERT_LT(z.size(), 10000u);
    CByteStream out;
    EXPECT_EQ(DecompressBuffer(z.data(), z.size(), out, kMaxMessageBytes), 0);
    // What was inflated before the cap was reached must not remain in out.
    EXPECT_EQ(out.Size(), 0u);
    // 100 bytes under the cap, to show that the limit does not refuse large messages that are
    // allowed.
    const Bytes fine(kMaxMessageBytes - 100, 0);
    const Bytes zf = Deflate(fine, Z_SYNC_FLUSH);
    EXPECT_EQ(DecompressBuffer(zf.data(), zf.size(), out, kMaxMessageBytes), 1);
    EXPECT_EQ(out.Size(), fine.size());
}

TEST(CompressBuffer, EmptyInputFallsBackToAPlainStage)
{
    CByteStream out;
    EXPECT_EQ(CompressBuffer("", 0, out), 0);
    CPacketCodec codec(nullptr, 0, 0, CODEC_ZLIB);
    CByteStream s;
    ASSERT_EQ(codec.Process(s, CODEC_ENCODE), 1);
    // Both headers are still sent: the inner one says 0 bytes without the zlib flag, and the outer
    // one carries those 20 bytes.
    EXPECT_EQ(BytesOf(s), Cat({ Stage(0, 20, 20), Stage(0, 0, 0) }));
}

} // namespace

namespace {

// Leaves kHeadRoom bytes in front of the payload, where EncodeInPlace writes the stage headers.
// The payload can then stay where it is.
CByteStream WithHeadRoom(const Bytes& payload)
{
    CByteStream s;
    s.AppendSpace(CPacketCodec::kHeadRoom);
    if (!payload.empty())
        s.Append(payload.data(), static_cast<std::uint32_t>(payload.size()));
    return s;
}

} // namespace

// Encoding where the payload lies, at once or deferred and enciphered in
// uneven whole-block pieces, gives the very bytes of the copying encode.
TEST(PacketCodec, EncodingInPlaceGivesTheBytesOfTheCopyingEncode)
{
    const struct {
        std::uint32_t cipher, compression;
    } settings[] = { { 0, 0 }, { CODEC_AES, 0 }, { 0, CODEC_ZLIB }, { CODEC_AES, CODEC_ZLIB } };
    std::mt19937 rng(3);
    // Sizes are chosen around block boundaries of 20 + n: 12 gives 32 and 16364 gives 16384, both
    // exact, while 11, 13 and 16365 fall beside them.
    for (const auto& st : settings)
        for (std::size_t n : { 0u, 1u, 11u, 12u, 13u, 28u, 4000u, 16364u, 16365u, 70000u, 300001u }) {
            SCOPED_TRACE(testing::Message() << "cipher " << st.cipher << " zlib " << st.compression << " n " << n);
            const Bytes payload = Pattern(n, static_cast<unsigned>(n + 1));
            CPacketCodec codec(kKey, 128, st.cipher, st.compression);
            CByteStream copied = StreamOf(payload);
            ASSERT_EQ(codec.Process(copied, CODEC_ENCODE), 1);

            CByteStream now = WithHeadRoom(payload);
            ASSERT_EQ(codec.EncodeInPlace(now), 1);
            EXPECT_EQ(BytesOf(now), BytesOf(copied));

            CByteStream later = WithHeadRoom(payload);
            // When the cipher work is put off, pending holds the range of the stream still to be
            // enciphered. An end of 0 means nothing was put off and the stream is ready to send.
            CPacketCodec::PendingCipher pending;
            ASSERT_EQ(codec.EncodeInPlace(later, &pending), 1);
            // An empty payload has nothing to compress: it goes as not compressed.
            const bool deferred = st.cipher && (!st.compression || n == 0);
            ASSERT_EQ(pending.end != 0, deferred);
            if (deferred) {
                EXPECT_EQ(pending.end, later.Size());
                // Both refusals must leave the stream untouched, since the same bytes are
                // enciphered below and compared with the copying encode.
                EXPECT_EQ(codec.EncipherInPlace(later, pending, pending.begin + 8, pending.end), 0) << "off a block";
                EXPECT_EQ(codec.EncipherInPlace(later, pending, pending.begin, pending.end + 16), 0) << "past the end";
                for (std::uint32_t at = pending.begin; at < pending.end;) {
                    // Pieces are 0 to 299 whole blocks long. An empty piece has to be accepted
                    // too; it leaves at where it was, and the loop tries again.
                    const std::uint32_t to = std::min(pending.end, at + 16 * static_cast<std::uint32_t>(rng() % 300));
                    ASSERT_EQ(codec.EncipherInPlace(later, pending, at, to), 1);
                    at = to;
                }
            }
            // Also checked when nothing was deferred, so asking for deferral must not change the
            // bytes.
            EXPECT_EQ(BytesOf(later), BytesOf(copied));

            if (deferred && n) {
                // The payload's data left unfilled (garbage) and read from
                // where it lies as each piece is enciphered.
                CByteStream unfilled = WithHeadRoom(payload);
                // For n above 7 the first 7 payload bytes stay in the stream and the rest is read
                // from outside, so the switch falls inside a block that has to be put together
                // from both places.
                const std::uint32_t dataAt = CPacketCodec::kHeadRoom + (n > 7 ? 7u : 0u);
                std::memset(unfilled.Data(dataAt), 0xEE, n - (dataAt - CPacketCodec::kHeadRoom));
                ASSERT_EQ(codec.EncodeInPlace(unfilled, &pending), 1);
                // body points to the payload byte that belongs at bodyAt. For n = 100 that is
                // payload byte 7, with a bodyLength of 93, and the source must stay alive until
                // the last piece is done.
                pending.body = payload.data() + (dataAt - CPacketCodec::kHeadRoom);
                pending.bodyAt = dataAt;
                pending.bodyLength = static_cast<std::uint32_t>(n) - (dataAt - CPacketCodec::kHeadRoom);
                for (std::uint32_t at = pending.begin; at < pending.end;) {
                    const std::uint32_t to = std::min(pending.end, at + 16 * static_cast<std::uint32_t>(rng() % 40));
                    ASSERT_EQ(codec.EncipherInPlace(unfilled, pending, at, to), 1);
                    at = to;
                }
                EXPECT_EQ(BytesOf(unfilled), BytesOf(copied));
                // bodyAt is above 0, so a length equal to end goes past it. The call must refuse
                // this, even though the range of blocks asked for is valid.
                pending.bodyLength = pending.end; // reaching past the cipher stage
                EXPECT_EQ(codec.EncipherInPlace(unfilled, pending, pending.begin, pending.end), 0);
            }
        }
    CByteStream tooShort;
    // One byte less than the headers need.
    tooShort.AppendSpace(CPacketCodec::kHeadRoom - 1);
    CPacketCodec codec(kKey, 128, CODEC_AES, 0);
    EXPECT_EQ(codec.EncodeInPlace(tooShort), 0) << "no room for the headers";
}

// A message deciphered piece by piece as it arrives decodes to what the
// whole decode gives, however its bytes are cut; one this cannot follow,
// or one that ends otherwise than its first bytes said, is decoded whole.
TEST(PacketCodec, DecipheringAsTheBytesArriveDecodesAsTheWholeMessage)
{
    std::mt19937 rng(5);
    CPacketCodec sender(kKey, 128, CODEC_AES, 0);
    CPacketCodec zipper(kKey, 128, CODEC_AES, CODEC_ZLIB);
    CPacketCodec plainSender(nullptr, 0, 0, 0);
    CPacketCodec receiver(kKey, 128, CODEC_AES, CODEC_ZLIB);
    // One object serves message after message, so anything left over from an earlier one would
    // spoil the next.
    ArrivingMessage arriving;
    struct Case {
        CPacketCodec* codec;
        std::size_t n;
    } cases[] = { { &sender, 0 }, { &sender, 100 }, { &sender, 16364 }, { &sender, 16365 }, { &sender, 70000 },
        { &sender, 1u << 20 }, { &zipper, 200000 }, { &plainSender, 100000 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << (c.codec == &zipper ? " zlib" : "")
                                        << (c.codec == &plainSender ? " clear" : ""));
        const Bytes payload = Pattern(c.n, 9);
        CByteStream encoded = StreamOf(payload);
        ASSERT_EQ(c.codec->Process(encoded, CODEC_ENCODE), 1);
        const Bytes wire = BytesOf(encoded);
        // Rounds 0-1 join every piece; rounds 2-3 stop joining once the
        // codec follows the message and hand it the pieces where they lie.
        for (int round = 0; round < 4; ++round) {
            CByteStream joined;
            arriving.Reset();
            for (std::size_t at = 0; at < wire.size();) {
                // 1 to 9000 bytes, so a first piece may even end inside the 20-byte header, and
                // later cuts fall anywhere within a block.
                const std::size_t piece = std::min<std::size_t>(wire.size() - at, 1 + rng() % 9000);
                if (round >= 2 && arriving.state == ArrivingMessage::State::Deciphering) {
                    // These bytes are not added to joined, which from here on holds only the start
                    // of the message. The rest lives in arriving alone, so each piece has to be
                    // handed over once and in order.
                    receiver.DecipherPiece(wire.data() + at, static_cast<std::uint32_t>(piece), arriving);
                } else {
                    joined.Append(wire.data() + at, static_cast<std::uint32_t>(piece));
                    // Gets the whole of joined each time, not just the new piece, and has to carry
                    // on from where the last call stopped.
                    receiver.DecipherArrived(joined, arriving);
                }
                at += piece;
            }
            // The payload ends up in joined, whether the message was deciphered on the way or is
            // decoded whole here.
            ASSERT_EQ(receiver.DecodeArrived(joined, arriving), 1);
            ASSERT_EQ(BytesOf(joined), payload);
            EXPECT_EQ(arriving.state, ArrivingMessage::State::Waiting) << "reset for the next message";
        }
    }

    // A message whose later bytes say another length than its first.
    const Bytes payload = Pattern(70000, 2);
    CByteStream encoded = StreamOf(payload);
    ASSERT_EQ(sender.Process(encoded, CODEC_ENCODE), 1);
    CByteStream joined;
    // 40000 bytes hold the header and many blocks, enough for deciphering to start, as the state
    // check confirms.
    joined.Append(encoded.Data(), 40000);
    receiver.DecipherArrived(joined, arriving);
    ASSERT_EQ(arriving.state, ArrivingMessage::State::Deciphering);
    // The whole message is 20 + 70032 = 70052 bytes, as 70020 is padded to 70032. This leaves
    // 70016 data bytes where the header promised 70032.
    joined.Append(encoded.Data(40000), encoded.Size() - 40000 - 16); // one block short
    EXPECT_EQ(receiver.DecodeArrived(joined, arriving), 0) << "the whole decode refuses it";
    EXPECT_EQ(arriving.state, ArrivingMessage::State::Waiting);

    // The same one block too long, its pieces never joined: refused.
    joined.Truncate(0);
    joined.Append(encoded.Data(), 40000);
    receiver.DecipherArrived(joined, arriving);
    ASSERT_EQ(arriving.state, ArrivingMessage::State::Deciphering);
    receiver.DecipherPiece(encoded.Data(40000), encoded.Size() - 40000, arriving);
    const std::uint8_t extra[16] = {};
    // 16 bytes more than the header promised. They form a whole block, so the block rule cannot
    // catch them and only the length from the header can.
    receiver.DecipherPiece(extra, sizeof extra, arriving);
    // joined has just the first 40000 bytes here, so there is no complete message to fall back on.
    EXPECT_EQ(receiver.DecodeArrived(joined, arriving), 0);

    // A header claiming more than any message can hold is never sized for.
    Bytes huge = Cat({ Stage(CODEC_AES, 16, 0x7FFFFFF0u), Bytes(64, 0) });
    // The claimed 0x7FFFFFF0 is a multiple of 16, so it passes the block rule and has to be
    // stopped by its size, with only 64 bytes behind it.
    CByteStream hugeStream = StreamOf(huge);
    ArrivingMessage fresh;
    receiver.DecipherArrived(hugeStream, fresh);
    EXPECT_EQ(fresh.state, ArrivingMessage::State::LeftToDecode);
    // No buffer was set aside on the strength of the header alone.
    EXPECT_EQ(fresh.plain.Capacity(), 0u);
    // The ordinary decode then has the last word and refuses it too, as 64 bytes follow and not
    // the number claimed.
    EXPECT_EQ(receiver.DecodeArrived(hugeStream, fresh), 0);
}
