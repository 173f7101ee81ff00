/*
 * Pins the byte layout of hall frames and how the parser copes with split and malformed input. A
 * frame is a row of little-endian 32-bit words, size, kind, serial, to and from, followed by what
 * its kind carries; the size leaves out its own four bytes. Encode is compared with words written
 * out by hand, and the parser is filled through Append and emptied through Next.
 */
#include "platform/hall/HallFrame.h"

#include <gtest/gtest.h>

using platform::HallFrame;
using platform::HallFrameKind;
using platform::HallFrameParser;

namespace {

HallFrame CopyData(std::uint32_t type, std::vector<std::uint8_t> record)
{
    HallFrame frame;
    frame.kind = HallFrameKind::CopyData;
    frame.serial = 7;
    frame.to = 0x10001;
    frame.from = 4660;
    frame.recordType = type;
    frame.record = std::move(record);
    return frame;
}

// Lowest byte first whatever the machine's own order: 0x9105 becomes 05 91 00 00.
std::vector<std::uint8_t> Words(std::initializer_list<std::uint32_t> words)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    return bytes;
}

} // namespace

TEST(HallFrame, LayoutOfEachKind)
{
    HallFrame message;
    message.kind = HallFrameKind::Message;
    message.serial = 3;
    message.to = 4660;
    message.from = 0x10002;
    message.message = 0x9105;
    message.wParam = 0x10002;
    message.lParam = 0xFFFFFFFF;
    // Seven words follow the size, so it is 7 * 4 = 28.
    EXPECT_EQ(message.Encode(), Words({ 28, 2, 3, 4660, 0x10002, 0x9105, 0x10002, 0xFFFFFFFF }));

    HallFrame reply;
    reply.kind = HallFrameKind::Reply;
    reply.serial = 3;
    reply.result = 1;
    // The reply sets neither to nor from, so both go out as zero.
    EXPECT_EQ(reply.Encode(), Words({ 20, 3, 3, 0, 0, 1 }));

    // The record is not padded: five words after the size and two bytes give 20 + 2 = 22.
    std::vector<std::uint8_t> expected = Words({ 22, 1, 7, 0x10001, 4660, 6 });
    expected.push_back(0xAB);
    expected.push_back(0xCD);
    EXPECT_EQ(CopyData(6, { 0xAB, 0xCD }).Encode(), expected);
}

TEST(HallFrame, ParserTakesFramesByteByByte)
{
    std::vector<std::uint8_t> stream = CopyData(1, std::vector<std::uint8_t>(1000, 0x5A)).Encode();
    HallFrame reply;
    reply.kind = HallFrameKind::Reply;
    reply.serial = 9;
    reply.result = 42;
    const std::vector<std::uint8_t> second = reply.Encode();
    stream.insert(stream.end(), second.begin(), second.end());

    HallFrameParser parser;
    std::vector<HallFrame> frames;
    std::string reason;
    for (std::uint8_t byte : stream) {
        parser.Append(&byte, 1);
        HallFrame frame;
        // Next runs after every byte, so it must hold back an unfinished frame 1047 times in a
        // stream of 1024 + 24 bytes.
        while (parser.Next(frame, reason) == HallFrameParser::Status::Frame)
            frames.push_back(frame);
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].kind, HallFrameKind::CopyData);
    EXPECT_EQ(frames[0].recordType, 1u);
    EXPECT_EQ(frames[0].record, std::vector<std::uint8_t>(1000, 0x5A));
    EXPECT_EQ(frames[0].from, 4660u);
    EXPECT_EQ(frames[1].kind, HallFrameKind::Reply);
    EXPECT_EQ(frames[1].result, 42u);
}

TEST(HallFrame, MalformedFramesAreDroppedAndTheStreamGoesOn)
{
    // Each size agrees with the bytes that follow it, which lets the parser skip the bad frame and
    // find the next one.
    const std::vector<std::vector<std::uint8_t>> bad = {
        Words({ 8, 2, 0 }), // shorter than its head
        Words({ 16, 1, 0, 0, 0 }), // copy-data without a record type
        Words({ 24, 2, 0, 0, 0, 1, 2 }), // message without its lParam
        Words({ 24, 3, 0, 0, 0, 1, 2 }), // reply with an extra word
        Words({ 20, 9, 0, 0, 0, 1 }), // unknown kind
    };
    for (const auto& frameBytes : bad) {
        HallFrameParser parser;
        std::vector<std::uint8_t> stream = frameBytes;
        const std::vector<std::uint8_t> good = Words({ 20, 3, 5, 0, 0, 1 });
        stream.insert(stream.end(), good.begin(), good.end());
        parser.Append(stream.data(), stream.size());
        HallFrame frame;
        std::string reason;
        EXPECT_EQ(parser.Next(frame, reason), HallFrameParser::Status::Dropped);
        EXPECT_FALSE(reason.empty());
        ASSERT_EQ(parser.Next(frame, reason), HallFrameParser::Status::Frame);
        EXPECT_EQ(frame.serial, 5u);
    }
}

TEST(HallFrame, FrameAboveOneMebibyteBreaksTheStream)
{
    HallFrameParser parser;
    // One byte above the limit. Only the head is supplied, so the verdict must come from the size
    // without waiting for the body.
    const std::vector<std::uint8_t> head = Words({ (1u << 20) + 1, 1, 0, 0, 0 });
    parser.Append(head.data(), head.size());
    HallFrame frame;
    std::string reason;
    EXPECT_EQ(parser.Next(frame, reason), HallFrameParser::Status::Broken);

    HallFrameParser atLimit;
    // Exactly 1048576 is still allowed; the parser just waits for the rest.
    const std::vector<std::uint8_t> limitHead = Words({ 1u << 20, 1, 0, 0, 0, 1 });
    atLimit.Append(limitHead.data(), limitHead.size());
    EXPECT_EQ(atLimit.Next(frame, reason), HallFrameParser::Status::NeedMore);
}
