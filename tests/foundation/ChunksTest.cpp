/*
 * Checks the pieces that carry a message to and from the wire: CRC-32, the length-prefixed
 * records, the unpacking of a received message, and peer keys and addresses. Expected values come
 * from zlib, from known constants, or from small helpers that read the bytes independently of the
 * code under test. The unpacking test builds its input in sending order (payload, encipher, split
 * into records, context words in front), and UnpackMessage has to undo those steps in reverse. The
 * log prefix is shared by the whole process, so a test that changes it sets it back at its end.
 */
#include "foundation/Chunks.h"

#include "foundation/CodecFlags.h"
#include "foundation/Crc32.h"
#include "foundation/DailyLog.h"
#include "foundation/MessageUnpack.h"
#include "foundation/PacketCodec.h"
#include "foundation/HostLookup.h"
#include "foundation/PacketSocket.h"
#include "foundation/PeerContext.h"
#include "foundation/WireWriter.h"
#include "platform/base/Paths.h"
#include "platform/base/WireReader.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDir.h"

#include <arpa/inet.h>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <vector>
#include <zlib.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes count up from seed and wrap at 256. As 4000 is not a multiple of 256, two full records
// joined in the wrong order would show up as different bytes.
CByteStream StreamOf(std::size_t n, std::uint8_t seed = 3)
{
    CByteStream s;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = static_cast<std::uint8_t>(seed + i);
        s.Append(&b, 1);
    }
    return s;
}

// Walks the list without JoinChunks: a 32-bit length, then that many bytes skipped. The walk ends
// at the first record that cannot be read whole, and what is left there goes unreported, so
// callers compare the full list of lengths.
std::vector<std::int32_t> RecordLengths(const CByteStream& list)
{
    std::vector<std::int32_t> lengths;
    CWireReader r(list.Data(), list.Size());
    std::int32_t n = 0;
    while (r.I32(n) && r.Skip(static_cast<std::size_t>(n)))
        lengths.push_back(n);
    return lengths;
}

TEST(Crc32, StandardCheckValue)
{
    EXPECT_EQ(CCrc32::Compute("123456789", 9), 0xCBF43926u);
    // Null data counts as no data even with a length of 9, and the CRC of no data is 0.
    EXPECT_EQ(CCrc32::Compute(nullptr, 9), 0u);
    EXPECT_EQ(CCrc32::Compute("x", 0), 0u);
}

TEST(Crc32, TableRoutinesAgreeWithZlib)
{
    CCrc32::Table table;
    CCrc32::BuildTable(table);
    EXPECT_EQ(table[1], 0x77073096u);
    EXPECT_EQ(table[255], 0x2D02EF8Du);
    // Reflect mirrors the low bits of the given width: bit 0 of 8 becomes bit 7, so 0x1 gives
    // 0x80. The second check mirrors the CRC-32 polynomial into the form that a table working from
    // the low bit needs.
    EXPECT_EQ(CCrc32::Reflect(0x1, 8), 0x80u);
    EXPECT_EQ(CCrc32::Reflect(0x04C11DB7u, 32), 0xEDB88320u);

    std::string bytes;
    for (int i = 0; i < 1000; ++i)
        bytes.push_back(static_cast<char>(i * 7 + 3));
    // Piece by piece gives the same value as all at once.
    std::uint32_t value = CCrc32::Update(table, bytes.data(), 333, 0xFFFFFFFFu);
    value = CCrc32::Update(table, bytes.data() + 333, bytes.size() - 333, value);
    // Update works on the raw register, so the caller starts it at all ones and inverts it at the
    // end. Compute does both itself, hence the ~ on one side only.
    EXPECT_EQ(~value, CCrc32::Compute(bytes.data(), bytes.size()));
    EXPECT_EQ(~CCrc32::Update(table, "123456789", 9, 0xFFFFFFFFu), 0xCBF43926u);
}

TEST(Crc32, SameValuesAsZlibAtEveryLengthAndAlignment)
{
    // The 64 spare bytes leave room for the longest length, 1 << 20, at the largest start, 15.
    std::vector<std::uint8_t> bytes((1 << 20) + 64);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    // Short tails, odd starts and the sizes around the folding widths.
    for (std::size_t start : { 0u, 1u, 3u, 15u }) {
        for (std::size_t length : { 1u, 7u, 15u, 16u, 17u, 63u, 64u, 65u, 255u, 256u, 4060u, 1u << 20 }) {
            const std::uint32_t zlibValue = static_cast<std::uint32_t>(
                crc32(crc32(0L, Z_NULL, 0), bytes.data() + start, static_cast<uInt>(length)));
            EXPECT_EQ(CCrc32::Compute(bytes.data() + start, length), zlibValue) << start << "+" << length;
        }
    }
}

TEST(Crc32, ExtendingPieceByPieceGivesTheWholeValue)
{
    std::vector<std::uint8_t> packet(4060);
    for (std::size_t i = 0; i < packet.size(); ++i)
        packet[i] = static_cast<std::uint8_t>(i * 31 + 5);
    // A packet checked where it lies: its CRC words counted as zeros.
    std::vector<std::uint8_t> zeroed = packet;
    // Only the copy has bytes 12 to 19 cleared. The packet itself keeps its values there, so the
    // two CRCs agree only if ExtendZeros really counts zeros in place of those 8 bytes.
    std::fill(zeroed.begin() + 12, zeroed.begin() + 20, 0);
    // Extend takes and returns finished CRC values, so the chain starts at 0 and needs no
    // inversion between parts: 12 + 8 + 4040 = 4060 bytes.
    std::uint32_t crc = CCrc32::Extend(0, packet.data(), 12);
    crc = CCrc32::ExtendZeros(crc, 8);
    crc = CCrc32::Extend(crc, packet.data() + 20, packet.size() - 20);
    EXPECT_EQ(crc, CCrc32::Compute(zeroed.data(), zeroed.size()));
    EXPECT_EQ(CCrc32::ExtendZeros(0, 200), CCrc32::Compute(std::vector<std::uint8_t>(200).data(), 200));
    // With null data the CRC passed in comes back unchanged, whatever the length says.
    EXPECT_EQ(CCrc32::Extend(0x1234u, nullptr, 5), 0x1234u);
    EXPECT_EQ(CCrc32::Extend(CCrc32::Compute("1234", 4), "56789", 5), 0xCBF43926u);
}

TEST(Chunks, SplitIntoRecordsOfAtMostTheMaximum)
{
    const struct {
        std::size_t size;
        std::vector<std::int32_t> records;
    } cases[] = { { 9000, { 4000, 4000, 1000 } }, { 4000, { 4000 } }, { 4001, { 4000, 1 } }, { 1, { 1 } }, { 0, {} } };
    // An exact fit of 4000 must not leave an empty record behind it, one byte more opens a second
    // record of 1, and an empty source gives no record at all.
    for (const auto& c : cases) {
        CByteStream source = StreamOf(c.size);
        CByteStream list;
        // Old content that SplitChunks must replace. If it stayed, RecordLengths would take these
        // four bytes as the first length.
        list.Append("junk", 4);
        EXPECT_EQ(SplitChunks(source, list, 4000), static_cast<int>(c.records.size())) << c.size;
        EXPECT_EQ(source.Size(), 0u);
        EXPECT_EQ(RecordLengths(list), c.records) << c.size;

        CByteStream joined;
        EXPECT_EQ(JoinChunks(list, joined, 4000), static_cast<int>(c.records.size()));
        // Built afresh because SplitChunks has emptied source.
        CByteStream expected = StreamOf(c.size);
        ASSERT_EQ(joined.Size(), expected.Size());
        // For size 0 the size check is enough. memcmp needs valid pointers even for a length of 0,
        // which an empty stream need not have.
        if (c.size) {
            EXPECT_EQ(std::memcmp(joined.Data(), expected.Data(), c.size), 0);
        }
    }
}

TEST(Chunks, JoinRefusesBadRecordsAndLogsTooLongOnes)
{
    testing_support::TempDir dir;
    const testing_support::ScopedProgramFolder programFolder(dir.Path());
    InitLog("Chunks", LOG_CRLF | LOG_FILE);

    // Builds records by hand, so that lengths SplitChunks would not write can be tried: a body
    // follows only a positive length, and -1 goes out as 0xFFFFFFFF. The extra bytes come after
    // the last record with no length of their own.
    auto list = [](std::initializer_list<std::int32_t> lengths, std::size_t extra = 0) {
        Bytes b;
        for (std::int32_t n : lengths) {
            std::uint8_t w[4];
            CWireWriter::Store32(w, static_cast<std::uint32_t>(n));
            b.insert(b.end(), w, w + 4);
            if (n > 0)
                b.insert(b.end(), static_cast<std::size_t>(n), 0xAB);
        }
        b.insert(b.end(), extra, 0x01);
        return b;
    };
    CByteStream out;
    // The body is there in full, so only the limit of 4000 can be the reason for refusing it.
    const Bytes tooLong = list({ 4001 });
    EXPECT_EQ(JoinChunks(tooLong.data(), static_cast<std::uint32_t>(tooLong.size()), out, 4000), 0);
    const Bytes negative = list({ -1 }, 8);
    EXPECT_EQ(JoinChunks(negative.data(), static_cast<std::uint32_t>(negative.size()), out, 4000), 0);
    // The length says 10 but 9 bytes follow.
    Bytes beyond = list({ 10 });
    beyond.resize(beyond.size() - 1);
    EXPECT_EQ(JoinChunks(beyond.data(), static_cast<std::uint32_t>(beyond.size()), out, 4000), 0);
    // Checked after all three refusals, since none of them may leave part of a record in out.
    EXPECT_EQ(out.Size(), 0u);
    const Bytes tail = list({ 3, 2 }, 4); // a tail of 4 bytes is dropped
    EXPECT_EQ(JoinChunks(tail.data(), static_cast<std::uint32_t>(tail.size()), out, 4000), 2);
    EXPECT_EQ(out.Size(), 5u);

    std::string log;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        log = testing_support::ReadFile(e.path().string());
    EXPECT_NE(log.find("packet length error! len = 4001\r\n"), std::string::npos);
    InitLog("YLTLog", LOG_CRLF | LOG_FILE);
}

TEST(UnpackMessage, RoundTripAndRefusals)
{
    const std::uint8_t key[16] = { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6 };
    MessageBlock message;
    message.head[0] = 11;
    message.head[1] = 221170;
    message.head[5] = 55;
    message.length = 6000;
    message.data = std::make_unique<std::uint8_t[]>(6000);
    for (int i = 0; i < 6000; ++i)
        message.data[i] = static_cast<std::uint8_t>(i * 13);

    // Frames a message as a sender would. Enciphering must come before splitting, because the
    // receiver joins the records first and deciphers the joined bytes.
    auto frame = [&](const MessageBlock& m) {
        CByteStream payload;
        BuildPayload(m, payload);
        CPacketCodec(key, 128, CODEC_AES, 0).Process(payload, CODEC_ENCODE);
        CByteStream list;
        SplitChunks(payload, list, 4000);
        CByteStream framed;
        std::uint8_t context[24];
        CWireWriter w(context, sizeof context);
        // Six 32-bit words make up the 24 context bytes. They stand in front of the records,
        // neither enciphered nor split, and the checks below find 7, 42, 1 and 3 in the context's
        // fields.
        for (std::int32_t v : { 7, 42, 1, 3, 0, 0 })
            w.I32(v);
        framed.Append(context, 24);
        framed.Append(list.Data(), list.Size());
        return framed;
    };
    const CodecSettings codec { key, 128, CODEC_AES, 0 };
    CByteStream framed = frame(message);
    std::unique_ptr<ContextBlock> ctx;
    std::unique_ptr<MessageBlock> out;
    ASSERT_EQ(UnpackMessage(framed.Data(), framed.Size(), ctx, out, codec, 4000), 1);
    EXPECT_EQ(ctx->socket, 7);
    EXPECT_EQ(ctx->messageSerial, 42);
    EXPECT_EQ(ctx->wantResponse, 1);
    EXPECT_EQ(ctx->connectionId, 3);
    EXPECT_EQ(out->head[0], 11);
    EXPECT_EQ(out->Code(), 221170);
    EXPECT_EQ(out->head[5], 55);
    ASSERT_EQ(out->length, 6000);
    EXPECT_EQ(std::memcmp(out->data.get(), message.data.get(), 6000), 0);

    MessageBlock copy;
    EXPECT_EQ(CopyMessageBlock(copy, *out), 6000);
    // The copy must own a buffer of its own, otherwise freeing it below would take the data away
    // from out.
    EXPECT_NE(copy.data.get(), out->data.get());
    FreeMessageBlock(&copy);
    EXPECT_EQ(copy.data, nullptr);
    FreeMessageBlock(nullptr);

    // Refusals: nothing but the context, another key, a length beyond the data.
    EXPECT_EQ(UnpackMessage(framed.Data(), 24, ctx, out, codec, 4000), 0);
    // ctx and out still held the message unpacked above. A refusal clears both, so a caller cannot
    // mistake the earlier message for a new one.
    EXPECT_EQ(ctx, nullptr);
    EXPECT_EQ(out, nullptr);
    const std::uint8_t otherKey[16] = {};
    EXPECT_EQ(
        UnpackMessage(framed.Data(), framed.Size(), ctx, out, CodecSettings { otherKey, 128, CODEC_AES, 0 }, 4000), 0);
    MessageBlock lying;
    lying.head[1] = 5;
    lying.length = 0;
    CByteStream payload;
    BuildPayload(lying, payload);
    // Patched before enciphering, so that the codec's stages and the records stay consistent and
    // the refusal has to come from checking this length against the payload.
    CWireWriter::Store32(payload.Data(24), 100); // claims 100 bytes that are not there
    CPacketCodec(key, 128, CODEC_AES, 0).Process(payload, CODEC_ENCODE);
    CByteStream list;
    SplitChunks(payload, list, 4000);
    CByteStream bad;
    const std::uint8_t zeros[24] = {};
    bad.Append(zeros, 24);
    bad.Append(list.Data(), list.Size());
    EXPECT_EQ(UnpackMessage(bad.Data(), bad.Size(), ctx, out, codec, 4000), 0);
}

TEST(PeerKeyAndAddress, Bounded)
{
    EXPECT_EQ(MakePeerKey(nullptr, 0), ":0");
    EXPECT_EQ(MakePeerKey("127.0.0.1", 21393), "127.0.0.1:21393");
    // The host part is cut to 31 characters, while the port is still added in full.
    EXPECT_EQ(MakePeerKey(std::string(40, 'h').c_str(), 1), std::string(31, 'h') + ":1");

    sockaddr_in a {};
    ASSERT_EQ(ResolveAddress("", 80, a), 1);
    EXPECT_EQ(a.sin_addr.s_addr, htonl(INADDR_ANY));
    EXPECT_EQ(a.sin_port, htons(80));
    ASSERT_EQ(ResolveAddress("10.1.2.3", 1, a), 1);
    EXPECT_EQ(a.sin_addr.s_addr, inet_addr("10.1.2.3"));
    ASSERT_EQ(ResolveAddress("localhost", 1, a), 1);
    EXPECT_EQ(a.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    // The top-level domain .invalid is reserved and does not resolve, so the lookup fails on any
    // network.
    EXPECT_EQ(ResolveAddress("no-such-host.invalid", 1, a), 0);
    EXPECT_EQ(ResolveAddress(std::string(128, 'a').c_str(), 1, a), 0) << "longer than the working buffer";
    // The ids are compared only with each other, so the test does not depend on how many were
    // handed out before it.
    const int first = NewConnectionId();
    EXPECT_GT(NewConnectionId(), first);
}

} // namespace
