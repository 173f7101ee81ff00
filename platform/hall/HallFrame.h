// One frame of the hall link. Both sides send them over one stream; every
// field is a little-endian 32-bit word:
//   size (bytes after this word, at most 1 MiB), kind, serial (non-zero when
//   the sender waits for a reply), to, from, then
//   kind 1 (copy-data record): the record type and the record bytes;
//   kind 2 (window message): message, wParam, lParam;
//   kind 3 (reply): the result of the frame with that serial.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class HallFrameKind : std::uint32_t {
    CopyData = 1,
    Message = 2,
    Reply = 3,
};

struct HallFrame {
    static constexpr std::size_t kMaxSize = 1u << 20; // bytes after the size word
    static constexpr std::size_t kHeadSize = 20; // size, kind, serial, to, from

    HallFrameKind kind = HallFrameKind::Message;
    std::uint32_t serial = 0;
    std::uint32_t to = 0;
    std::uint32_t from = 0;
    // CopyData
    std::uint32_t recordType = 0;
    std::vector<std::uint8_t> record;
    // Message
    std::uint32_t message = 0;
    std::uint32_t wParam = 0;
    std::uint32_t lParam = 0;
    // Reply
    std::uint32_t result = 0;

    std::vector<std::uint8_t> Encode() const;
};

// Takes the stream's bytes as they come and hands out whole frames. A frame
// whose size word exceeds the limit breaks the stream (the link must close);
// a frame of a size its kind does not allow, or of an unknown kind, is
// dropped with a reason and the stream goes on.
class HallFrameParser {
public:
    void Append(const std::uint8_t* data, std::size_t count);
    enum class Status { NeedMore, Frame, Dropped, Broken };
    // The next frame into out (Frame); Dropped with the reason; Broken when the stream cannot go on.
    Status Next(HallFrame& out, std::string& reason);

private:
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_start = 0;
};

} // namespace platform
