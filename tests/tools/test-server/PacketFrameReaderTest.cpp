// The test peers' packet reading and writing over a real loopback
// connection: a message in several parts round-trips, the CRC is judged,
// and a packet whose length words do not hold ends the reading.
#include "tools/test-server/PacketFrameReader.h"

#include "foundation/PartHeader.h"
#include "foundation/WireWriter.h"
#include "tools/test-server/MessagePackets.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Encodes messages into packets, sends the bytes through one end of a loopback TCP connection and
// checks what CPacketFrameReader makes of them at the other end. The whole-message test also
// gathers the chunks of its frames into one stream and decodes that with the key used for
// encoding. Hand-built packets cover the length words the encoder would not produce. The stop flag
// is shared between test and reader, so a test can end a wait from another thread.
constexpr std::uint8_t kFrameKey[16] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };

// Both ends of one loopback TCP connection.
class LoopbackPair {
public:
    // Connects both ends on one thread. This works because the kernel completes the connection
    // into the listen backlog, so connect returns before accept4 is called.
    LoopbackPair()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port is still zero at bind, so the kernel picks a free one; getsockname then writes
        // it back into address, which connect needs.
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || listen(listener, 1) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("no loopback listener");
        m_writer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(m_writer, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("no loopback connection");
        m_reader = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ::close(listener);
    }
    ~LoopbackPair()
    {
        CloseWriter();
        ::close(m_reader);
    }
    // A copy would close the same two descriptors a second time.
    LoopbackPair(const LoopbackPair&) = delete;
    LoopbackPair& operator=(const LoopbackPair&) = delete;

    int Reader() const { return m_reader; }
    void Write(const std::vector<std::uint8_t>& bytes) const
    {
        // MSG_NOSIGNAL turns a write to a closed peer into a failed send instead of a SIGPIPE that
        // kills the test process. A failed assertion here returns from Write only; the calling
        // test goes on.
        ASSERT_EQ(::send(m_writer, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    void CloseWriter()
    {
        if (m_writer >= 0)
            ::close(m_writer);
        // Marks the descriptor as closed, so the destructor does not close it again after a test
        // has ended the stream itself.
        m_writer = -1;
    }

private:
    int m_reader = -1;
    int m_writer = -1;
};

// A repeatable pattern: 3, 10, 17 and so on, wrapping at 256, so index 36 gives 255 and index 37
// gives 6. No value repeats within 256 bytes, which makes a lost or swapped chunk of 100 visible.
std::vector<std::uint8_t> Bytes(std::size_t n)
{
    std::vector<std::uint8_t> data(n);
    for (std::size_t i = 0; i < n; ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return data;
}

TEST(PacketFrameReader, AMessageInSeveralPartsComesBackWhole)
{
    LoopbackPair pair;
    std::atomic<bool> stopping { false };
    const CPacketFrameReader reader(pair.Reader(), stopping);
    // The counter is raised before it is used: starting from 40, the first part carries serial 41.
    std::atomic<std::int32_t> partSerials { 40 };
    MessagePacketOptions options;
    options.kind = PART_RESPONSE;
    options.messageSerial = 9;
    options.maxChunk = 100;
    options.partSerials = &partSerials;
    const std::vector<std::uint8_t> data = Bytes(350);
    pair.Write(EncodeMessagePackets(kFrameKey, 1234, data, options));

    CByteStream chunks;
    std::vector<PacketFrame> frames;
    // The limit of 10 frames ends the loop should the last-part mark never show up while packets
    // keep coming.
    do {
        PacketFrame frame;
        std::string error;
        ASSERT_TRUE(reader.ReadPacket(frame, error)) << error;
        EXPECT_TRUE(frame.crcValid);
        ASSERT_TRUE(frame.AppendChunkRecord(chunks));
        frames.push_back(frame);
    } while (!frames.back().header.lastPart && frames.size() < 10);
    ASSERT_GE(frames.size(), 4u) << "350 bytes and more in chunks of 100";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].header.kind, PART_RESPONSE);
        EXPECT_EQ(frames[i].header.messageSerial, 9);
        EXPECT_EQ(frames[i].header.partIndex, static_cast<int>(i) + 1);
        EXPECT_EQ(frames[i].header.partSerial, 41 + static_cast<int>(i));
        EXPECT_EQ(frames[i].header.lastPart, i + 1 == frames.size() ? 1 : 0);
    }
    std::int32_t code = 0;
    std::vector<std::uint8_t> decoded;
    ASSERT_TRUE(DecodeMessageChunks(chunks, kFrameKey, code, decoded));
    EXPECT_EQ(code, 1234);
    EXPECT_EQ(decoded, data);

    std::uint8_t otherKey[16] = {};
    EXPECT_FALSE(DecodeMessageChunks(chunks, otherKey, code, decoded)) << "another key";
}

TEST(PacketFrameReader, TheCrcIsJudgedOnlyWhenThePacketCarriesOne)
{
    // The first two fields choose how the packet is encoded, the last two are what the reader must
    // report. A wrong CRC does not fail the read, and a packet without one also has crcValid
    // false, so only crcFlag tells these two apart.
    struct Case {
        bool crc;
        bool corrupt;
        bool flag;
        bool valid;
    };
    for (const Case& c :
        { Case { true, false, true, true }, Case { true, true, true, false }, Case { false, false, false, false } }) {
        LoopbackPair pair;
        std::atomic<bool> stopping { false };
        MessagePacketOptions options;
        options.crc = c.crc;
        options.corruptCrc = c.corrupt;
        options.firstIndex = 3;
        pair.Write(EncodeMessagePackets(kFrameKey, 7, Bytes(20), options));
        PacketFrame frame;
        std::string error;
        ASSERT_TRUE(CPacketFrameReader(pair.Reader(), stopping).ReadPacket(frame, error)) << error;
        EXPECT_EQ(frame.header.crcFlag != 0, c.flag) << c.crc << c.corrupt;
        EXPECT_EQ(frame.crcValid, c.valid) << c.crc << c.corrupt;
        EXPECT_EQ(frame.header.partIndex, 3);
        EXPECT_EQ(frame.header.partSerial, 0) << "no counter, no part serial";
    }
}

TEST(PacketFrameReader, BurstsAndSplitPacketsComeOutWholeAndInOrder)
{
    LoopbackPair pair;
    std::atomic<bool> stopping { false };
    // A greeting and three messages of two parts each in one write: the
    // greeting's reader leaves the packets behind it to the packet reader.
    std::vector<std::uint8_t> burst = { 3, 0, 0, 0, 'h', 'i', 0 };
    for (std::int32_t serial = 1; serial <= 3; ++serial) {
        MessagePacketOptions options;
        options.messageSerial = serial;
        // 3000 bytes in chunks of at most 2000 make two parts, hence six packets for the three
        // messages.
        options.maxChunk = 2000;
        const std::vector<std::uint8_t> wire = EncodeMessagePackets(kFrameKey, serial, Bytes(3000), options);
        burst.insert(burst.end(), wire.begin(), wire.end());
    }
    // And one more, sent in three pieces that cut its length word and its header.
    MessagePacketOptions last;
    last.messageSerial = 4;
    const std::vector<std::uint8_t> split = EncodeMessagePackets(kFrameKey, 4, Bytes(10), last);
    // Sent before anything reads, so the whole burst has to fit the socket buffers; otherwise send
    // would block this thread for good.
    pair.Write(burst);
    std::uint8_t greeting[7];
    ASSERT_TRUE(CPacketFrameReader(pair.Reader(), stopping).ReadExact(greeting, sizeof greeting));
    EXPECT_EQ(greeting[4], 'h');

    // A second reader on the same descriptor: the first one neither closed it nor kept bytes past
    // the seven it was asked for.
    const CPacketFrameReader reader(pair.Reader(), stopping);
    std::vector<std::pair<std::int32_t, std::int32_t>> seen;
    for (int i = 0; i < 6; ++i) {
        PacketFrame frame;
        std::string error;
        ASSERT_TRUE(reader.ReadPacket(frame, error)) << error;
        EXPECT_TRUE(frame.crcValid);
        seen.emplace_back(frame.header.messageSerial, frame.header.partIndex);
    }
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected
        = { { 1, 1 }, { 1, 2 }, { 2, 1 }, { 2, 2 }, { 3, 1 }, { 3, 2 } };
    EXPECT_EQ(seen, expected);

    std::thread writer([&] {
        // The cuts fall after byte 2, inside the four-byte length word, and after byte 30, inside
        // the header. The pauses make it likely that the pieces arrive separately.
        for (const auto& [from, to] :
            { std::pair<std::size_t, std::size_t> { 0, 2 }, { 2, 30 }, { 30, split.size() } }) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            pair.Write(std::vector<std::uint8_t>(split.begin() + from, split.begin() + to));
        }
    });
    PacketFrame frame;
    std::string error;
    // Not an ASSERT: returning before the join would destroy a running std::thread, which
    // terminates the program.
    EXPECT_TRUE(reader.ReadPacket(frame, error)) << error;
    writer.join();
    EXPECT_TRUE(frame.crcValid);
    EXPECT_EQ(frame.header.messageSerial, 4);
    // The frame keeps the packet as sent, length word included.
    EXPECT_EQ(frame.bytes, split);
}

// A packet of n bytes after its N word whose chunk length word says chunk.
std::vector<std::uint8_t> Packet(std::int32_t n, std::int32_t chunk)
{
    // N does not count its own four bytes. A negative or very large n yields the bare length word,
    // so -1 gives 4 bytes.
    std::vector<std::uint8_t> packet(static_cast<std::size_t>(n > 0 && n < 10000 ? n : 0) + 4, 0);
    CWireWriter::Store32(packet.data(), static_cast<std::uint32_t>(n));
    // A bare length word has no room for the chunk length.
    if (packet.size() >= kPacketChunkOffset)
        CWireWriter::Store32(packet.data() + kPacketChunkLengthOffset, static_cast<std::uint32_t>(chunk));
    return packet;
}

TEST(PacketFrameReader, LengthWordsThatDoNotHoldEndTheReading)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    // The overhead is 56 and the largest chunk 4000, so one byte too many gives 56 + 4001 = 4057.
    // The last two cases have N = 66, which is in range, but chunk lengths of 9 and 11 where 10
    // would fill the packet.
    const Case cases[] = {
        { "no chunk", Packet(kPacketOverhead, 0), "packet length word out of range: 56" },
        { "chunk above the largest", Packet(kPacketOverhead + kMaxChunkLength + 1, kMaxChunkLength + 1),
            "packet length word out of range: 4057" },
        { "negative", Packet(-1, 0), "packet length word out of range: -1" },
        { "chunk shorter than the packet", Packet(kPacketOverhead + 10, 9),
            "packet with a chunk length that does not fill it" },
        { "chunk longer than the packet", Packet(kPacketOverhead + 10, 11),
            "packet with a chunk length that does not fill it" },
    };
    for (const Case& c : cases) {
        LoopbackPair pair;
        std::atomic<bool> stopping { false };
        pair.Write(c.bytes);
        PacketFrame frame;
        std::string error;
        // The writer is still open here, so the refusal has to come from the bytes already sent;
        // waiting for more would hang.
        EXPECT_FALSE(CPacketFrameReader(pair.Reader(), stopping).ReadPacket(frame, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(PacketFrameReader, AClosedStreamATimeOutAndAStopEndTheWaitWithoutAnError)
{
    LoopbackPair pair;
    std::atomic<bool> stopping { false };
    const CPacketFrameReader reader(pair.Reader(), stopping);

    std::uint8_t byte = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(reader.ReadExact(&byte, 1, 200));
    // The bound lies below the 200 ms asked for, leaving room for timer rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));

    // A stop asked for while the reader waits with no limit ends that wait.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stopping = true;
    });
    EXPECT_FALSE(reader.ReadExact(&byte, 1));
    stopper.join();

    pair.Write({ 1 });
    // The refused read leaves the byte in the socket, where the read after the flag is cleared
    // finds it.
    EXPECT_FALSE(reader.ReadExact(&byte, 1)) << "a stop ends even a wait with data";
    stopping = false;
    ASSERT_TRUE(reader.ReadExact(&byte, 1));
    EXPECT_EQ(byte, 1);

    // The length words agree, 66 and 10, so the only thing wrong is the early end: 30 of 70 bytes
    // arrive before the stream closes.
    std::vector<std::uint8_t> half = Packet(kPacketOverhead + 10, 10);
    half.resize(30);
    pair.Write(half);
    pair.CloseWriter();
    PacketFrame frame;
    std::string error;
    EXPECT_FALSE(reader.ReadPacket(frame, error));
    // False with an empty error is how ReadPacket tells an ended stream from a malformed packet,
    // which fills the text.
    EXPECT_EQ(error, "") << "the peer went: nothing to report";
}

} // namespace
