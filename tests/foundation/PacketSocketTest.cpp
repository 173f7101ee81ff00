/*
 * Drives a CPacketSocket over loopback against a TestPacketServer and checks what each end sees:
 * whole messages, replies matched by serial, notices to the owner, and how failures show. All
 * tests but the last run on one fixture, where Connect comes before StartRequest, which sends from
 * a second thread while the test answers through the server. What is not a reply to a request,
 * such as server messages, errors and the close, is read from a NoticeCollector whose thread id
 * was given to Create. That something does not arrive is shown by pausing and counting again. The
 * last test checks the server's own count of interleaved parts, on which two of the others rely.
 */
#include "foundation/PacketSocket.h"

#include "foundation/CodecFlags.h"
#include "foundation/Crc32.h"
#include "foundation/NetMessages.h"
#include "foundation/SystemInfo.h"
#include "tests/foundation/NoticeCollector.h"
#include "tests/foundation/TestPacketServer.h"
#include "tests/support/BlackHoleListener.h"
#include "tests/support/SilentDnsServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using testing_support::kTestGreeting;
using testing_support::kTestKey;
using testing_support::NoticeCollector;
using testing_support::PacketOptions;
using testing_support::ReceivedMessage;
using testing_support::TestPacketServer;
using Clock = std::chrono::steady_clock;

// Byte i is seed + 7 * i, cut to eight bits: seed 1 gives 1, 8, 15 and so on. As 7 is odd, the
// pattern repeats only after 256 bytes, so a short shift, gap or doubling changes the content, and
// two seeds differ at every position.
std::vector<std::uint8_t> PatternedBytes(std::size_t n, std::uint8_t seed = 1)
{
    std::vector<std::uint8_t> b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(seed + i * 7);
    return b;
}

// Builds a request whose code sits in head[1], the word Code() is compared with when it comes
// back. With empty data the pointer stays null and length is 0, so length has to be looked at
// before data.
MessageBlock Request(std::int32_t code, const std::vector<std::uint8_t>& data = {})
{
    MessageBlock m;
    m.head[1] = code;
    m.length = static_cast<std::int32_t>(data.size());
    if (!data.empty()) {
        m.data = std::make_unique<std::uint8_t[]>(data.size());
        std::memcpy(m.data.get(), data.data(), data.size());
    }
    return m;
}

// Copies the content out for comparison. It relies on length being the true size of the block
// behind data; a length of 0 gives an empty vector without touching the pointer.
std::vector<std::uint8_t> DataOf(const MessageBlock& m)
{
    return m.length ? std::vector<std::uint8_t>(m.data.get(), m.data.get() + m.length) : std::vector<std::uint8_t>();
}

// Gives each test a fresh socket, server and notice collector. Members are destroyed in reverse
// order, the socket last, so the connection has to be closed before that, while the owner and the
// server still exist.
class PacketSocketTest : public ::testing::Test {
protected:
    // The game connection's settings: AES, no compression, always CRC, chunks of 4000.
    CPacketSocket socket { kTestKey, 128, CODEC_AES, 0, 1, 4000 };
    TestPacketServer server;
    NoticeCollector owner;

    // Connects first and accepts afterwards on the same thread. This works because the kernel
    // completes the handshake for a listening port before accept is called. The greeting's length,
    // 21, is passed apart from its pointer.
    void Connect()
    {
        ASSERT_EQ(socket.Create("127.0.0.1", server.Port(), 5, 0, owner.ThreadId(), 0, kTestGreeting, 21, 10000), 1);
        ASSERT_TRUE(server.Accept());
    }
    // Closes while owner is still alive, so that no notice is directed at a collector already
    // destroyed. It also runs after tests that have closed the socket themselves or never
    // connected it.
    void TearDown() override { socket.Close(); }

    // Sends a request on another thread, so the test can answer it here.
    struct Pending {
        // Must be joined before the Pending goes out of scope, as destroying a joinable
        // std::thread ends the process. The join also makes the fields below readable without a
        // race.
        std::thread thread;
        // Starts at -1, which is neither the 1 of success nor the 0 of failure, so a result that
        // was not written shows up in the checks. The same goes for timedOut.
        int result = -1;
        int timedOut = -1;
        MessageBlock reply;
    };
    // The thread keeps a reference to p and writes its outcome there, so p must neither move nor
    // die before the join. With want false the request goes out without asking for a reply, and
    // p.reply is not expected to change.
    void StartRequest(
        Pending& p, std::int32_t code, int timeoutMs, bool want = true, const std::vector<std::uint8_t>& data = {})
    {
        // data is captured by copy because the default argument is a temporary that is gone once
        // StartRequest returns, while the thread may not have begun yet.
        p.thread = std::thread([this, &p, code, timeoutMs, want, data] {
            ContextBlock context;
            context.wantResponse = want ? 1 : 0;
            const MessageBlock request = Request(code, data);
            p.result = socket.SendRequest(context, request, &p.reply, &p.timedOut, timeoutMs, 0, 0, 1, nullptr, 0);
        });
    }
};

TEST_F(PacketSocketTest, GreetingIsTheFirstThingOnTheWire)
{
    Connect();
    EXPECT_EQ(server.Greeting(), std::string(kTestGreeting, 21));
    // A live connection has an id above 0; 0 is what the socket reports when it has none.
    EXPECT_GT(socket.GetConnectionId(), 0);
    EXPECT_EQ(socket.IsConnected(), 1);
}

// Takes one request and its answer through all stages in both directions. Request and reply are
// cut into chunks of different sizes, 4000 and 2000, so the reader cannot depend on the sender's
// setting.
TEST_F(PacketSocketTest, RequestAndMultiPartResponse)
{
    Connect();
    Pending p;
    const auto sent = PatternedBytes(9000);
    StartRequest(p, 201000, 5000, true, sent);
    ReceivedMessage m;
    ASSERT_TRUE(server.NextMessage(m));
    EXPECT_EQ(m.code, 201000);
    EXPECT_EQ(m.data, sent);
    EXPECT_EQ(m.parts, 3) << "9000 bytes plus heads in chunks of 4000";
    EXPECT_EQ(m.first.kind, PART_MESSAGE);
    // The first request of a new connection carries serial 1; the reply is matched by this number.
    EXPECT_EQ(m.first.messageSerial, 1);
    EXPECT_EQ(m.first.wantResponse, 1);
    EXPECT_TRUE(m.allCrcValid) << "always-CRC: every part carries a valid CRC";

    const auto answer = PatternedBytes(5000, 9);
    server.Reply(m, 201001, answer, 2000); // three parts
    // The reply fields belong to the sending thread until it has ended, so they are looked at only
    // after the join.
    p.thread.join();
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(p.timedOut, 0);
    EXPECT_EQ(p.reply.Code(), 201001);
    EXPECT_EQ(DataOf(p.reply), answer);
}

// With a small send buffer a message of three MiB goes out over many
// gathered sends, each resuming inside a head or a chunk where the last one
// stopped, and waiting for the socket to take more.
TEST_F(PacketSocketTest, AMessageLargerThanTheSocketTakesAtOnceArrivesWholeWithEveryCrcValid)
{
    Connect();
    const int small = 64 * 1024;
    ASSERT_EQ(setsockopt(socket.GetSocket(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
    Pending p;
    const auto sent = PatternedBytes(3 << 20, 5);
    StartRequest(p, 201000, 10000, false, sent);
    ReceivedMessage m;
    ASSERT_TRUE(server.NextMessage(m, 10000));
    p.thread.join();
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(m.code, 201000);
    EXPECT_TRUE(m.data == sent) << "the bytes arrive in order, none lost or doubled";
    // The data grows by 44 bytes and is rounded up to a multiple of 16, the AES block size:
    // 3145728 + 44 gives 3145772, rounded to 3145776. Divided by 4000 that is 786 full chunks, and
    // the + 1 counts the rest of 1776 bytes, so 787 parts are expected. The + 1 would be one too
    // many if the size were an exact multiple of 4000.
    EXPECT_EQ(m.parts, static_cast<int>((sent.size() + 28 + 16 + 15) / 16 * 16 / 4000 + 1));
    EXPECT_TRUE(m.allCrcValid);
    // Counts parts that do not continue the message then open; a resumed send that restarted at
    // the wrong place would disturb this order.
    EXPECT_EQ(server.InterleavedParts(), 0);
}

// Here the thread that created the connection makes the request itself and is blocked until the
// reply comes. The answer therefore has to be given by another thread, or the request would run
// into its 5 seconds.
TEST_F(PacketSocketTest, RequestFromTheUserInterfaceThreadWaitsModally)
{
    Connect();
    std::thread answerer([&] {
        ReceivedMessage m;
        if (server.NextMessage(m))
            server.Reply(m, 7, PatternedBytes(10));
    });
    ContextBlock context;
    context.wantResponse = 1;
    MessageBlock reply;
    int timedOut = -1;
    EXPECT_EQ(socket.SendRequest(context, Request(6), &reply, &timedOut, 5000, 0, 0, 1, nullptr, 0), 1);
    // Joined before the checks because the thread uses the fixture's server and must not outlive
    // the test.
    answerer.join();
    EXPECT_EQ(reply.Code(), 7);
    EXPECT_EQ(DataOf(reply), PatternedBytes(10));
}

// The context keeps its default wantResponse, which arrives at the server as 0. The request
// succeeds although the server gives no answer, and the 5000 ms do not turn into a wait for one.
TEST_F(PacketSocketTest, RequestWithoutResponseReturnsAtOnce)
{
    Connect();
    ContextBlock context;
    MessageBlock reply;
    // A marker in the word that holds the code: if the socket cleared or filled the reply, 77
    // would be gone.
    reply.head[1] = 77;
    int timedOut = -1;
    EXPECT_EQ(
        socket.SendRequest(context, Request(5, PatternedBytes(3)), &reply, &timedOut, 5000, 0, 0, 1, nullptr, 0), 1);
    EXPECT_EQ(reply.Code(), 77) << "the reply stays as the caller left it";
    ReceivedMessage m;
    ASSERT_TRUE(server.NextMessage(m));
    EXPECT_EQ(m.first.wantResponse, 0);
    EXPECT_EQ(m.data, PatternedBytes(3));
}

// The reply to a timed-out request comes while the next one is waiting. Serials tell them apart:
// if the first request has serial 1, the second has 2, and a reply with 1 has to be dropped
// without waking the second or raising an error.
TEST_F(PacketSocketTest, LateReplyNeverReachesTheNextRequest)
{
    Connect();
    Pending first;
    const auto started = Clock::now();
    StartRequest(first, 100, 300);
    ReceivedMessage m1;
    ASSERT_TRUE(server.NextMessage(m1));
    first.thread.join();
    EXPECT_EQ(first.result, 0);
    EXPECT_EQ(first.timedOut, 1);
    // Ten milliseconds less than the time-out, as slack for timer rounding; it still shows that
    // the request waited and did not fail early.
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(290));

    Pending second;
    StartRequest(second, 200, 5000);
    ReceivedMessage m2;
    ASSERT_TRUE(server.NextMessage(m2));
    EXPECT_EQ(m2.first.messageSerial, m1.first.messageSerial + 1);
    server.Reply(m1, 101, PatternedBytes(4, 1)); // too late: ignored by serial
    // Leaves time for the late reply to be handled by itself while the second request waits. Had
    // it been taken, that request would end with code 101 and not 201.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.Reply(m2, 201, PatternedBytes(4, 2));
    second.thread.join();
    EXPECT_EQ(second.result, 1);
    EXPECT_EQ(second.reply.Code(), 201);
    EXPECT_EQ(DataOf(second.reply), PatternedBytes(4, 2));
    EXPECT_EQ(owner.Count(), 0u) << "a late reply is no error";
}

// Differs from the case before in its order: the late reply arrives when no newer request has been
// sent, so its serial is still the latest one and the socket has no ground yet to reject it. The
// next request has to discard what was left behind.
TEST_F(PacketSocketTest, ReplyArrivingAfterTheTimeOutIsNotTakenByTheNextRequest)
{
    Connect();
    Pending first;
    StartRequest(first, 100, 200);
    ReceivedMessage m1;
    ASSERT_TRUE(server.NextMessage(m1));
    first.thread.join();
    ASSERT_EQ(first.timedOut, 1);
    server.Reply(m1, 101, PatternedBytes(4, 1)); // expectation of the timed-out request still stands: stored
    // The stale reply has to be read before the second request goes out; otherwise this would
    // become the case of a reply that comes during the second wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    Pending second;
    StartRequest(second, 200, 5000);
    ReceivedMessage m2;
    ASSERT_TRUE(server.NextMessage(m2));
    // The second request now waits with the old reply already in. A wait that looked only for the
    // presence of a reply, not its serial, would end here with code 101.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Reply(m2, 201, PatternedBytes(4, 2));
    second.thread.join();
    EXPECT_EQ(second.result, 1);
    EXPECT_EQ(second.reply.Code(), 201);
}

// A serial above the last one sent cannot belong to a request yet made. The owner gets an error
// notice, but the waiting request is not ended by it and runs on to its own time-out of 400 ms.
TEST_F(PacketSocketTest, ResponseWithAHigherSerialIsAnError)
{
    Connect();
    Pending p;
    StartRequest(p, 100, 400);
    ReceivedMessage m;
    ASSERT_TRUE(server.NextMessage(m));
    // Reply takes the serial from the received message, so changing it here makes the answer claim
    // a request that does not exist: request 1 is answered as 2.
    m.first.messageSerial += 1;
    server.Reply(m, 101, PatternedBytes(4));
    const auto notices = owner.WaitFor(1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->message->Code(), NET_CODE_ERROR);
    EXPECT_EQ(notices[0]->context->connectionId, socket.GetConnectionId());
    p.thread.join();
    EXPECT_EQ(p.timedOut, 1);
}

// No request has been sent on this connection, so a response has nothing to be matched with,
// whatever its serial. An error notice carries a code only: its length is 0 and its data null.
TEST_F(PacketSocketTest, ResponseWhenNoneIsExpectedIsAnError)
{
    Connect();
    PacketOptions o;
    o.kind = PART_RESPONSE;
    o.serial = 3;
    server.Send(9, PatternedBytes(5), o);
    const auto notices = owner.WaitFor(1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->message->Code(), NET_CODE_ERROR);
    EXPECT_EQ(notices[0]->message->length, 0);
    EXPECT_EQ(notices[0]->message->data, nullptr);
}

// Follows four server messages of which two are delivered. Losing a message that was broken off is
// silent: no error notice is counted for it, and the next complete message arrives as usual.
TEST_F(PacketSocketTest, NoticesReachTheOwnerThread)
{
    Connect();
    PacketOptions single;
    single.serial = 1;
    server.Send(221170, PatternedBytes(40), single);

    // Parts 1 and 2 of one notice, then part 1 of another: both are lost.
    PacketOptions partial;
    partial.serial = 2;
    partial.maxChunk = 100;
    auto wire = TestPacketServer::EncodeMessage(300, PatternedBytes(400), partial);
    // On the wire a full part takes its fixed leading bytes plus the chunk of 100. 400 bytes of
    // data need at least four such parts, so keeping two leaves the message open.
    const std::size_t partSize = kPacketChunkOffset + 100;
    wire.resize(2 * partSize);
    server.SendBytes(wire);
    PacketOptions interloper;
    interloper.serial = 3;
    interloper.maxChunk = 100;
    auto other = TestPacketServer::EncodeMessage(301, PatternedBytes(400), interloper);
    // All of this message is sent, and it is lost all the same, since its first part comes where
    // the third part of message 300 was due.
    server.SendBytes(other);

    PacketOptions next;
    next.serial = 4;
    next.maxChunk = 1000;
    server.Send(302, PatternedBytes(3000, 5), next);

    const auto notices = owner.WaitFor(2);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0]->message->Code(), 221170);
    EXPECT_EQ(DataOf(*notices[0]->message), PatternedBytes(40));
    EXPECT_EQ(notices[0]->context->messageSerial, 1);
    EXPECT_EQ(notices[0]->context->connectionId, socket.GetConnectionId());
    EXPECT_EQ(notices[0]->context->socket, socket.GetSocket());
    EXPECT_EQ(notices[1]->message->Code(), 302);
    EXPECT_EQ(DataOf(*notices[1]->message), PatternedBytes(3000, 5));
    // WaitFor can return as soon as two notices are there; the pause gives a third, wrong one the
    // time to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(owner.Count(), 2u);
}

// TCP keeps no packet borders, so the reader must hold on to a packet cut at any point, even
// inside its length word, and must go on with the bytes left over after a complete one. Both cases
// are sent here, and the notices must come in wire order.
TEST_F(PacketSocketTest, PacketsSplitAtEveryByteAndJoinedInOneSegment)
{
    Connect();
    PacketOptions a;
    a.serial = 1;
    a.maxChunk = 60;
    auto wire = TestPacketServer::EncodeMessage(11, PatternedBytes(100), a);
    PacketOptions b;
    b.serial = 2;
    auto second = TestPacketServer::EncodeMessage(12, PatternedBytes(10), b);
    wire.insert(wire.end(), second.begin(), second.end());
    server.SendDribbled(wire);
    // Two more in one send.
    PacketOptions c;
    c.serial = 3;
    auto both = TestPacketServer::EncodeMessage(13, PatternedBytes(1), c);
    c.serial = 4;
    auto fourth = TestPacketServer::EncodeMessage(14, PatternedBytes(2), c);
    both.insert(both.end(), fourth.begin(), fourth.end());
    server.SendBytes(both);
    const auto notices = owner.WaitFor(4);
    ASSERT_EQ(notices.size(), 4u);
    EXPECT_EQ(notices[0]->message->Code(), 11);
    EXPECT_EQ(DataOf(*notices[0]->message), PatternedBytes(100));
    EXPECT_EQ(notices[1]->message->Code(), 12);
    EXPECT_EQ(notices[2]->message->Code(), 13);
    EXPECT_EQ(notices[3]->message->Code(), 14);
}

// On receipt the packet's own flag decides, not the setting of the socket, which was created to
// put a CRC on all it sends. Without the flag the message is accepted; with the flag and a wrong
// value the owner gets an error in place of the message.
TEST_F(PacketSocketTest, CrcIsCheckedOnlyWhenFlagged)
{
    Connect();
    PacketOptions noCrc;
    noCrc.crc = false;
    server.Send(1000, PatternedBytes(8), noCrc);
    auto notices = owner.WaitFor(1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->message->Code(), 1000);

    PacketOptions bad;
    bad.serial = 2;
    bad.corruptCrc = true;
    server.Send(1001, PatternedBytes(8), bad);
    notices = owner.WaitFor(2);
    ASSERT_EQ(notices.size(), 2u);
    // WaitFor gives the notices since the start, not just the new ones, so the second message is
    // at index 1.
    EXPECT_EQ(notices[1]->message->Code(), NET_CODE_ERROR);
}

// After a length word that cannot be right there is no way to find where the next packet begins.
// The socket reports one error and then ignores what follows, even well-formed packets, until it
// is closed and created again.
TEST_F(PacketSocketTest, BadLengthWordsDropTheInput)
{
    for (std::int32_t n : { 24, 56, 4057, -1, 0x7FFFFFFF }) {
        SCOPED_TRACE(n);
        // A collector for each round lets the counts start from 0. It is declared inside the loop,
        // so the Close at the end of the round has to come before it is destroyed.
        NoticeCollector collector;
        ASSERT_EQ(
            socket.Create("127.0.0.1", server.Port(), 5, 0, collector.ThreadId(), 0, kTestGreeting, 21, 10000), 1);
        ASSERT_TRUE(server.Accept());
        // The length word is followed by 80 zero bytes, so lengths 24 and 56 are covered by what
        // was sent. With 0x7FFFFFFF the stated bytes never arrive, so the error has to come from
        // the word itself, without waiting for the rest.
        std::vector<std::uint8_t> wire(4 + 80, 0);
        CWireWriter::Store32(wire.data(), static_cast<std::uint32_t>(n));
        PacketOptions o;
        auto good = TestPacketServer::EncodeMessage(5, PatternedBytes(4), o);
        wire.insert(wire.end(), good.begin(), good.end());
        server.SendBytes(wire);
        auto notices = collector.WaitFor(1);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0]->message->Code(), NET_CODE_ERROR);
        // Sent a second time, apart from the broken frame, to show that the state lasts beyond the
        // bytes that came with it.
        server.SendBytes(good);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(collector.Count(), 1u) << "nothing after a broken frame is trusted";
        socket.Close();
    }
}

// Every packet of wire grown by tail bytes after its chunk (N counts them),
// its chunk length word moved by lengthDelta, and a CRC that was flagged
// taken again over the whole packet, the tail included.
std::vector<std::uint8_t> WithTails(const std::vector<std::uint8_t>& wire, std::size_t tail, std::int32_t lengthDelta)
{
    std::vector<std::uint8_t> out;
    // Expects whole packets: the length word N counts the bytes after itself, so a packet spans 4
    // + N bytes and the next begins right behind it.
    for (std::size_t pos = 0; pos + kPacketChunkOffset <= wire.size();) {
        const std::int32_t n = CWireReader::LoadI32(wire.data() + pos);
        std::vector<std::uint8_t> packet(wire.begin() + static_cast<std::ptrdiff_t>(pos),
            wire.begin() + static_cast<std::ptrdiff_t>(pos + 4 + static_cast<std::size_t>(n)));
        // Steps on by the old size, before the tail is added, because pos counts in the input and
        // not in the output.
        pos += packet.size();
        packet.insert(packet.end(), tail, 0xA5);
        CWireWriter::Store32(packet.data(), static_cast<std::uint32_t>(n + static_cast<std::int32_t>(tail)));
        const std::int32_t length = CWireReader::LoadI32(packet.data() + kPacketChunkLengthOffset);
        CWireWriter::Store32(packet.data() + kPacketChunkLengthOffset, static_cast<std::uint32_t>(length + lengthDelta));
        // Taken after the tail was inserted, since growing the vector may move its bytes and leave
        // an earlier pointer dangling.
        std::uint8_t* header = packet.data() + kPacketHeaderOffset;
        if (CWireReader::Load32(header + PartHeader::kCrcFlagOffset)) {
            // The flag and CRC words are themselves inside the range the CRC covers, so both are
            // set to 0 before computing and filled in afterwards. Filling either in first would
            // give a value that the receiver does not find.
            CWireWriter::Store32(header + PartHeader::kCrcFlagOffset, 0);
            CWireWriter::Store32(header + PartHeader::kCrcOffset, 0);
            const std::uint32_t crc = CCrc32::Compute(packet.data(), packet.size());
            CWireWriter::Store32(header + PartHeader::kCrcFlagOffset, 1);
            CWireWriter::Store32(header + PartHeader::kCrcOffset, crc);
        }
        out.insert(out.end(), packet.begin(), packet.end());
    }
    return out;
}

// A chunk shorter than its packet is read and the packet's tail ignored;
// only a chunk that would reach beyond the packet makes it a bad one.
TEST_F(PacketSocketTest, AChunkShorterThanItsPacketLeavesTheTailUnread)
{
    struct Case {
        const char* name;
        bool crc;
        std::size_t tail;
        // Added to the length word of the chunk without moving any bytes. The chunk stays inside
        // its packet as long as this is no more than tail: with tail 4, a delta of 5 reaches one
        // byte too far.
        std::int32_t lengthDelta;
        // Whether the message arrives as a notice; if not, an error notice is expected as the
        // first one.
        bool delivered;
    };
    const Case cases[] = {
        { "tail of 9 bytes, CRC over it", true, 9, 0, true },
        { "tail of 1 byte, no CRC", false, 1, 0, true },
        { "chunk one byte beyond the packet", true, 0, 1, false },
        { "chunk at the packet's end, one byte past the tail", false, 4, 5, false },
        { "negative chunk length", false, 8, -1000, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoticeCollector collector;
        ASSERT_EQ(
            socket.Create("127.0.0.1", server.Port(), 5, 0, collector.ThreadId(), 0, kTestGreeting, 21, 10000), 1);
        ASSERT_TRUE(server.Accept());
        // Three parts, each with its tail, then a plain message after them.
        PacketOptions parts;
        parts.crc = c.crc;
        parts.maxChunk = 100;
        const auto data = PatternedBytes(250, 3);
        // All parts are altered in the same way, so a tail that was taken for data would also show
        // in the middle of the joined message, not just at its end.
        auto wire = WithTails(TestPacketServer::EncodeMessage(4100, data, parts), c.tail, c.lengthDelta);
        PacketOptions plain;
        // This message begins right after the last tail. Its arrival shows that the reader skipped
        // the tail by the packet's length and not by the chunk's.
        plain.serial = 2;
        const auto after = TestPacketServer::EncodeMessage(4101, PatternedBytes(6), plain);
        wire.insert(wire.end(), after.begin(), after.end());
        server.SendBytes(wire);
        const auto notices = collector.WaitFor(c.delivered ? 2 : 1);
        if (c.delivered) {
            ASSERT_EQ(notices.size(), 2u);
            EXPECT_EQ(notices[0]->message->Code(), 4100);
            EXPECT_EQ(DataOf(*notices[0]->message), data);
            EXPECT_EQ(notices[1]->message->Code(), 4101);
        } else {
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0]->message->Code(), NET_CODE_ERROR);
        }
        socket.Close();
    }

    // A response whose parts carry tails reaches its requester whole.
    Connect();
    Pending p;
    StartRequest(p, 4200, 5000);
    ReceivedMessage m;
    ASSERT_TRUE(server.NextMessage(m));
    PacketOptions response;
    response.kind = PART_RESPONSE;
    // The response has to carry the serial of the request, or it would not reach the waiting
    // thread.
    response.serial = m.first.messageSerial;
    response.maxChunk = 100;
    const auto answer = PatternedBytes(300, 11);
    server.SendBytes(WithTails(TestPacketServer::EncodeMessage(4201, answer, response), 12, 0));
    p.thread.join();
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(p.reply.Code(), 4201);
    EXPECT_EQ(DataOf(p.reply), answer);
}

TEST_F(PacketSocketTest, ServerCloseIsReportedWithTheConnectionId)
{
    Connect();
    // Read before the server closes, so that the comparison does not depend on what the socket
    // reports afterwards.
    const int id = socket.GetConnectionId();
    server.CloseConnection();
    const auto notices = owner.WaitFor(1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->message->Code(), NET_CODE_CLOSED);
    EXPECT_EQ(notices[0]->message->length, 0);
    EXPECT_EQ(notices[0]->context->connectionId, id);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(owner.Count(), 1u);
}

// A refused connect has to fail by the refusal, well before its time-out of 5 seconds. A failed
// Create leaves the socket in the closed state: handle -1, id 0, not connected.
TEST_F(PacketSocketTest, ConnectToAClosedPortFailsFast)
{
    const int port = server.Port();
    TestPacketServer other; // keeps its port; closing ours frees it
    int freePort = 0;
    {
        // The leading :: is needed because the fixture's member socket hides the system function.
        // Binding with port 0 lets the kernel choose a free port, getsockname tells which one, and
        // after the close nothing listens there.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t l = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
        freePort = ntohs(a.sin_port);
        ::close(fd);
    }
    (void)port;
    const auto started = Clock::now();
    EXPECT_EQ(socket.Create("127.0.0.1", freePort, 5, 0, owner.ThreadId(), 0, kTestGreeting, 21, 10000), 0);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(socket.GetSocket(), -1);
    EXPECT_EQ(socket.GetConnectionId(), 0);
    EXPECT_EQ(socket.IsConnected(), 0);
    // Names under .invalid are reserved and do not resolve, so this fails at the look-up, before
    // there is an address to connect to.
    EXPECT_EQ(socket.Create("no-such-host.invalid", 1, 1, 0, owner.ThreadId(), 0, kTestGreeting, 21, 10000), 0);
}

TEST_F(PacketSocketTest, ConnectTimesOutOnABlackHole)
{
    // A listener that never accepts, its backlog full: further SYNs are dropped.
    const testing_support::BlackHoleListener hole;
    ASSERT_NE(hole.Port(), 0);
    const auto started = Clock::now();
    EXPECT_EQ(socket.Create("127.0.0.1", hole.Port(), 1, 0, owner.ThreadId(), 0, kTestGreeting, 21, 10000), 0);
    const auto took = Clock::now() - started;
    // The lower bound shows that the connect really waited for its 1 second and was not refused;
    // the upper one shows that the time-out, not the kernel's much longer retrying, ended it.
    EXPECT_GE(took, std::chrono::milliseconds(900));
    EXPECT_LT(took, std::chrono::seconds(3));
}

// A name server that never answers: the connect fails at its time-out, the
// look-up still waiting, as it does for a server that cannot be reached.
TEST_F(PacketSocketTest, ConnectTimesOutOnAResolverThatNeverAnswers)
{
    // Must exist before Create, so that the look-up goes to this server and stays without an
    // answer.
    testing_support::SilentDnsServer dns;
    const auto started = Clock::now();
    EXPECT_EQ(socket.Create("server.hangs.test", 21393, 1, 0, owner.ThreadId(), 0, kTestGreeting, 21, 10000), 0);
    const auto took = Clock::now() - started;
    EXPECT_GE(took, std::chrono::milliseconds(900));
    // Create has returned although its look-up has not ended, so the time-out covers the name
    // resolution too and does not wait for it to finish.
    EXPECT_EQ(dns.Waiting(), 1) << "the look-up still waits for its answer";
    EXPECT_EQ(socket.GetSocket(), -1);
    EXPECT_EQ(socket.IsConnected(), 0);
}

// Ids rise from one connection to the next, even on the same socket object, and 0 stands between
// them. A notice that carries the id of an earlier connection can thus be told from a current one.
TEST_F(PacketSocketTest, SuccessiveConnectionsGetNewIds)
{
    Connect();
    const int first = socket.GetConnectionId();
    socket.Close();
    EXPECT_EQ(socket.GetConnectionId(), 0);
    EXPECT_EQ(socket.GetSocket(), -1);
    Connect();
    EXPECT_GT(socket.GetConnectionId(), first);
}

TEST_F(PacketSocketTest, TheConnectTimeCountsTheSecondsSinceTheConnect)
{
    Connect();
    // Kept because the socket forgets its handle on Close, and the last check asks about that very
    // number. It holds as long as no new descriptor has taken the number in between.
    const int fd = socket.GetSocket();
    EXPECT_EQ(GetConnectTime(fd), 0);
    // The time is given in whole seconds: 1100 ms count as 1, with 100 ms to spare on the lower
    // side.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(GetConnectTime(fd), 1);
    EXPECT_EQ(socket.IsConnected(), 1);
    socket.Close();
    EXPECT_EQ(GetConnectTime(fd), -1) << "the handle is closed";
}

// Close is called from a different thread than the one waiting. The waiter returns long before its
// 10 seconds, and the outcome looks like a time-out: result 0 and timedOut 1.
TEST_F(PacketSocketTest, CloseEndsAWaitingRequestAtOnce)
{
    Connect();
    Pending p;
    StartRequest(p, 100, 10000);
    ReceivedMessage m;
    // Once the request has reached the server it has surely been sent, so the Close meets it after
    // its send and not before it.
    ASSERT_TRUE(server.NextMessage(m));
    const auto started = Clock::now();
    socket.Close();
    p.thread.join();
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.timedOut, 1);
    ContextBlock context;
    EXPECT_EQ(socket.SendRequest(context, Request(1), nullptr, nullptr, 100, 0, 0, 1, nullptr, 0), 0)
        << "a closed connection sends nothing";
}

// The server speaks right after accepting, with no request before it, so its bytes may already lie
// in the socket when reading begins. They have to be picked up without a further arrival to
// announce them.
TEST_F(PacketSocketTest, DataBeforeTheFirstReadEventIsRead)
{
    ASSERT_EQ(socket.Create("127.0.0.1", server.Port(), 5, 0, owner.ThreadId(), 0, kTestGreeting, 21, 10000), 1);
    ASSERT_TRUE(server.Accept());
    PacketOptions o;
    server.Send(42, PatternedBytes(1), o);
    const auto notices = owner.WaitFor(1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->message->Code(), 42);
}

TEST_F(PacketSocketTest, ManyThreadsSendWithoutMixingTheirPackets)
{
    Connect();
    // Sized in full before any thread starts, because each thread holds a reference to its element
    // and a growing vector would move them.
    std::vector<Pending> pending(4);
    for (int i = 0; i < 4; ++i)
        StartRequest(pending[i], 500 + i, 5000, false, PatternedBytes(10000, static_cast<std::uint8_t>(i)));
    for (auto& p : pending)
        p.thread.join();
    for (int i = 0; i < 4; ++i) {
        // The messages may come in any order. The code tells the sender, and with it the seed:
        // code 502 must carry the pattern of seed 2. At 10000 bytes each takes several chunks, so
        // mixed packets would spoil the content.
        ReceivedMessage m;
        ASSERT_TRUE(server.NextMessage(m));
        ASSERT_GE(m.code, 500);
        EXPECT_EQ(m.data, PatternedBytes(10000, static_cast<std::uint8_t>(m.code - 500)));
    }
}

// One request waits while others are sent to a peer that has gone. When a send fails, the waiting
// request has to end as well, since no reply can come any more.
TEST_F(PacketSocketTest, ASendThatFailsForGoodEndsTheWaitingRequests)
{
    Connect();
    Pending waiting;
    StartRequest(waiting, 100, 20000);
    ReceivedMessage m;
    ASSERT_TRUE(server.NextMessage(m));
    server.CloseConnection();
    // The peer has gone: the first sends may still be taken, a later one fails.
    const auto started = Clock::now();
    // Index of the first send that failed, or -1 while none has. It also ends the loop, which
    // allows up to 100 tries with 10 ms after each one taken, time for the peer's reset to arrive.
    int sendFailedAfter = -1;
    for (int i = 0; i < 100 && sendFailedAfter < 0; ++i) {
        ContextBlock context;
        if (!socket.SendRequest(context, Request(5, PatternedBytes(100)), nullptr, nullptr, 100, 0, 0, 1, nullptr, 0))
            sendFailedAfter = i;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(sendFailedAfter, 0);
    waiting.thread.join();
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5)) << "not at its own time-out of 20 s";
    EXPECT_EQ(waiting.result, 0);
}

// Eight threads over one connection, messages of mixed sizes: seven send
// without waiting and get each message back as a notice, one waits for a
// reply to every request. Every reply and notice matches its request, and
// the server sees every message's packets together.
TEST_F(PacketSocketTest, EightThreadsOfMixedSizesKeepEveryMessageWholeAndMatched)
{
    constexpr int kSenders = 7;
    constexpr int kEach = 25;
    // 150000 goes out in send windows, each enciphered as it leaves.
    const std::size_t sizes[] = { 1, 300, 3990, 4000, 9000, 40000, 150000 };
    // Data that names its thread and number in its first bytes.
    auto dataOf = [&](int thread, int index) {
        std::vector<std::uint8_t> data = PatternedBytes(
            sizes[(thread + index) % std::size(sizes)] + 8, static_cast<std::uint8_t>(thread * 31 + index));
        std::memcpy(data.data(), &thread, 4);
        std::memcpy(data.data() + 4, &index, 4);
        return data;
    };
    // Set before Connect, so that it is in place for the first message. A request gets its data
    // back as a reply with code + 1; anything else returns as a notice with its own code.
    server.SetResponder([](TestPacketServer& s, const ReceivedMessage& m) {
        if (m.first.wantResponse) {
            s.Reply(m, m.code + 1, m.data);
            return;
        }
        PacketOptions notice;
        notice.serial = m.first.messageSerial;
        s.Send(m.code, m.data, notice);
    });
    Connect();

    std::vector<std::thread> threads;
    std::atomic<int> failures { 0 };
    for (int t = 0; t < kSenders; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                ContextBlock context;
                const MessageBlock request = Request(1000 + t, dataOf(t, i));
                if (!socket.SendRequest(context, request, nullptr, nullptr, 5000, 0, 0, 1, nullptr, 0))
                    ++failures;
            }
        });
    // The eighth thread uses number 7, which no sender has, and codes from 2000 up, apart from the
    // senders' 1000 to 1006. A reply that went to the wrong request would show by code and by
    // content.
    threads.emplace_back([&] {
        for (int i = 0; i < kEach; ++i) {
            ContextBlock context;
            context.wantResponse = 1;
            const std::vector<std::uint8_t> data = dataOf(kSenders, i);
            MessageBlock reply;
            int timedOut = 0;
            if (!socket.SendRequest(context, Request(2000 + i, data), &reply, &timedOut, 10000, 0, 0, 1, nullptr, 0)
                || reply.Code() != 2001 + i || DataOf(reply) != data)
                ++failures;
        }
    });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);

    // 7 * 25 = 175 notices. The exact count also rules out error notices, and a reply that was
    // handed to the owner by mistake.
    const auto notices = owner.WaitFor(kSenders * kEach, 20000);
    ASSERT_EQ(notices.size(), static_cast<std::size_t>(kSenders * kEach));
    // With 175 notices, all within range and none seen twice, each of the 175 messages must have
    // come back once, so the table needs no check of its own at the end.
    std::vector<std::vector<bool>> seen(kSenders, std::vector<bool>(kEach, false));
    for (const NetNotice* notice : notices) {
        const std::vector<std::uint8_t> data = DataOf(*notice->message);
        ASSERT_GE(data.size(), 8u);
        int thread = 0, index = 0;
        std::memcpy(&thread, data.data(), 4);
        std::memcpy(&index, data.data() + 4, 4);
        // Checked before the numbers are used as indexes, since they come out of received data.
        ASSERT_TRUE(thread >= 0 && thread < kSenders && index >= 0 && index < kEach);
        EXPECT_FALSE(seen[thread][index]) << "twice: " << thread << "/" << index;
        seen[thread][index] = true;
        EXPECT_EQ(notice->message->Code(), 1000 + thread);
        EXPECT_EQ(data, dataOf(thread, index));
    }
    EXPECT_EQ(server.InterleavedParts(), 0);
}

// Sends that want no reply, going on while a requester waits, must not
// take away the signal of its reply: each small request is answered at
// once, so the window between the reply's arrival and the requester's wake
// comes round hundreds of times.
TEST_F(PacketSocketTest, SendsWithoutReplyNeverHideAWaitingRequestersReply)
{
    constexpr int kRequests = 200;
    constexpr int kSenders = 3;
    server.SetResponder([](TestPacketServer& s, const ReceivedMessage& m) {
        if (m.first.wantResponse)
            s.Reply(m, m.code + 1, m.data);
    });
    Connect();

    // The senders run until this is set, so it has to be set before they are joined.
    std::atomic<bool> done { false };
    std::vector<std::thread> senders;
    for (int t = 0; t < kSenders; ++t)
        senders.emplace_back([&, t] {
            while (!done.load()) {
                ContextBlock context;
                socket.SendRequest(
                    context, Request(3000 + t, PatternedBytes(4)), nullptr, nullptr, 0, 0, 0, 0, nullptr, 0);
            }
        });
    int answered = 0;
    // Leaves with break and not with an assertion, because returning here would destroy threads
    // that are still running. The counter then shows how many requests were answered before the
    // failure.
    for (; answered < kRequests; ++answered) {
        ContextBlock context;
        context.wantResponse = 1;
        // The seed runs from 0 to 199 and so differs for each request. As all replies have code
        // 4001, the data is what shows that a reply belongs to this request and not to the one
        // before.
        const std::vector<std::uint8_t> data = PatternedBytes(8, static_cast<std::uint8_t>(answered));
        MessageBlock reply;
        int timedOut = 0;
        // A hidden signal would show as a wait of the full 5 seconds and a failed request,
        // although the reply had arrived.
        if (!socket.SendRequest(context, Request(4000, data), &reply, &timedOut, 5000, 0, 0, 0, nullptr, 0)
            || reply.Code() != 4001 || DataOf(reply) != data)
            break;
    }
    done = true;
    for (auto& sender : senders)
        sender.join();
    EXPECT_EQ(answered, kRequests);
}

} // namespace

namespace {

// The server's check itself: a peer that mixes two messages' packets is seen.
TEST(TestPacketServerCheck, CountsPartsThatDoNotContinueTheirMessage)
{
    TestPacketServer server;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(server.Port()));
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The greeting is preceded by its length as four bytes, lowest first: 21, 0, 0, 0.
    std::vector<std::uint8_t> wire = { 21, 0, 0, 0 };
    wire.insert(wire.end(), kTestGreeting, kTestGreeting + 21);
    PacketOptions first;
    first.maxChunk = 100;
    PacketOptions second = first;
    second.serial = 2;
    const auto one = TestPacketServer::EncodeMessage(1, PatternedBytes(150), first);
    const auto two = TestPacketServer::EncodeMessage(2, PatternedBytes(150), second);
    // Size of a full first part on the wire and so the place to cut message one. The assertion
    // after it makes sure that something is left behind the cut.
    const std::size_t part = kPacketChunkOffset + 100;
    ASSERT_GT(one.size(), part);
    // One's first part, two whole, one's rest: two's first part starts
    // while one is open, and one's later parts no longer continue anything.
    wire.insert(wire.end(), one.begin(), one.begin() + part);
    wire.insert(wire.end(), two.begin(), two.end());
    wire.insert(wire.end(), one.begin() + part, one.end());
    // Connecting and sending come before Accept: the kernel takes the connection and buffers the
    // few bytes, so one thread is enough.
    ASSERT_EQ(::send(fd, wire.data(), wire.size(), MSG_NOSIGNAL), static_cast<ssize_t>(wire.size()));
    ASSERT_TRUE(server.Accept());
    ReceivedMessage m;
    // The results are not looked at; the calls give the server time to read the wire to its end
    // before the count is taken.
    for (int i = 0; i < 2; ++i)
        server.NextMessage(m, 2000);
    // Two's first part, and each of one's parts after the first.
    const int partsOfOne = static_cast<int>((one.size() + part - 1) / part);
    // The size is divided by the full part and rounded up, as the last part may be shorter. If one
    // had 3 parts, the count would be 1 for two's first part plus 2 for one's later parts, which
    // is 3 again.
    EXPECT_EQ(server.InterleavedParts(), partsOfOne);
    ::close(fd);
}

} // namespace
