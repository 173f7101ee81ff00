/*
 * Turns frames into bytes and a stream of bytes back into frames. Encode writes the head, then the
 * fields of its kind, and fills in the size last. On the other side Append collects bytes in
 * whatever pieces they arrive, and Next is called until it says NeedMore, each call judging one
 * frame. The parser has no lock, so one thread must own it.
 */
#include "platform/hall/HallFrame.h"

#include <cstddef>

namespace platform {

namespace {

void PutWord(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    // Lowest byte first whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t WordAt(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// 20 - 4 = 16 bytes, the least a size word may say.
constexpr std::size_t kFixedAfterSize = HallFrame::kHeadSize - 4; // kind, serial, to, from

} // namespace

std::vector<std::uint8_t> HallFrame::Encode() const
{
    std::vector<std::uint8_t> bytes;
    PutWord(bytes, 0); // size, filled in below
    PutWord(bytes, static_cast<std::uint32_t>(kind));
    PutWord(bytes, serial);
    PutWord(bytes, to);
    PutWord(bytes, from);
    switch (kind) {
    case HallFrameKind::CopyData:
        PutWord(bytes, recordType);
        bytes.insert(bytes.end(), record.begin(), record.end());
        break;
    case HallFrameKind::Message:
        PutWord(bytes, message);
        PutWord(bytes, wParam);
        PutWord(bytes, lParam);
        break;
    case HallFrameKind::Reply:
        PutWord(bytes, result);
        break;
    }
    // The size leaves out its own four bytes. A reply is 20 bytes of head and 4 of result, 24 in
    // all, so its size word says 20; a message takes 32 bytes and says 28.
    const auto size = static_cast<std::uint32_t>(bytes.size() - 4);
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
    return bytes;
}

void HallFrameParser::Append(const std::uint8_t* data, std::size_t count)
{
    // Frames already handed out are cleared here in one move instead of one by one in Next. Next
    // copies what it needs into the frame, so nothing still points into the buffer.
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start));
    m_start = 0;
    m_buffer.insert(m_buffer.end(), data, data + count);
}

HallFrameParser::Status HallFrameParser::Next(HallFrame& out, std::string& reason)
{
    const std::size_t available = m_buffer.size() - m_start;
    if (available < 4)
        return Status::NeedMore;
    const std::uint8_t* at = m_buffer.data() + m_start;
    const std::uint32_t size = WordAt(at);
    // Judged before the body is awaited, so a huge size word cannot make the buffer grow towards
    // it. m_start stays put, and a further call would report Broken again.
    if (size > HallFrame::kMaxSize) {
        reason = "frame of " + std::to_string(size) + " bytes is above the 1 MiB limit";
        return Status::Broken;
    }
    if (available - 4 < size)
        return Status::NeedMore;
    // Stepping over the frame before its content is judged is what lets the stream go on after
    // Dropped: a frame of size 10 is skipped as 14 bytes.
    m_start += 4 + size; // the bytes stay in the buffer until the next Append
    if (size < kFixedAfterSize) {
        reason = "frame of " + std::to_string(size) + " bytes is shorter than its head";
        return Status::Dropped;
    }
    const std::uint8_t* body = at + 4;
    const std::uint32_t kind = WordAt(body);
    HallFrame frame;
    frame.serial = WordAt(body + 4);
    frame.to = WordAt(body + 8);
    frame.from = WordAt(body + 12);
    const std::uint8_t* rest = body + kFixedAfterSize;
    const std::size_t restSize = size - kFixedAfterSize;
    switch (kind) {
    case static_cast<std::uint32_t>(HallFrameKind::CopyData):
        // The record itself may be empty: exactly 4 bytes left is a record type with no data.
        if (restSize < 4) {
            reason = "copy-data frame without a record type";
            return Status::Dropped;
        }
        frame.kind = HallFrameKind::CopyData;
        frame.recordType = WordAt(rest);
        frame.record.assign(rest + 4, rest + restSize);
        break;
    case static_cast<std::uint32_t>(HallFrameKind::Message):
        if (restSize != 12) {
            reason = "message frame of " + std::to_string(size) + " bytes";
            return Status::Dropped;
        }
        frame.kind = HallFrameKind::Message;
        frame.message = WordAt(rest);
        frame.wParam = WordAt(rest + 4);
        frame.lParam = WordAt(rest + 8);
        break;
    case static_cast<std::uint32_t>(HallFrameKind::Reply):
        if (restSize != 4) {
            reason = "reply frame of " + std::to_string(size) + " bytes";
            return Status::Dropped;
        }
        frame.kind = HallFrameKind::Reply;
        frame.result = WordAt(rest);
        break;
    default:
        reason = "frame of unknown kind " + std::to_string(kind);
        return Status::Dropped;
    }
    // The caller's frame changes only here; after any other status it still holds what it held
    // before.
    out = std::move(frame);
    return Status::Frame;
}

} // namespace platform
