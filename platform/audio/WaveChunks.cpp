/*
 * Checks the chunk sizes of a RIFF WAVE held in memory and builds a cleaned copy of it for the
 * music loader. Both public steps run on one chunk walk: WaveChunksFit stops it at the first chunk
 * that claims too much, and WaveForMusicLoader uses it to judge, drop or copy each chunk. The
 * second relies on the first having accepted the same bytes, since it reads the RIFF header
 * unchecked and copies chunk headers as they stand. Nothing is kept between calls.
 */
#include "platform/audio/WaveChunks.h"

#include "platform/base/WireReader.h"

#include <algorithm>
#include <cstring>

namespace platform::audio {

namespace {

constexpr std::size_t kChunkHead = 8; // id, size
constexpr std::size_t kRiffHead = 12; // "RIFF", size, "WAVE"

unsigned Le16(const std::uint8_t* at)
{
    return static_cast<unsigned>(at[0]) | static_cast<unsigned>(at[1]) << 8;
}

// The chunk id as text, non-printing bytes as '?'.
std::string ChunkName(const std::uint8_t* at)
{
    std::string name(reinterpret_cast<const char*>(at), 4);
    // A byte of 0x80 or more becomes '?' whether char is signed or not: it is then either
    // negative, so below 0x20, or above 0x7E.
    for (char& c : name)
        if (c < 0x20 || c > 0x7E)
            c = '?';
    return name;
}

std::string Claim(const std::string& what, std::uint64_t claimed, std::uint64_t held)
{
    return "a WAV file whose " + what + " claims " + std::to_string(claimed) + " bytes where " + std::to_string(held)
        + " remain";
}

// Every chunk header that lies before riffEnd, in order: visit(head,
// claimed, held) with the size the chunk claims and the bytes it can hold
// there; false from visit stops the walk. The walk steps over what the chunk
// holds, with its pad byte.
template <class Visit> bool ForEachChunk(std::span<const std::uint8_t> bytes, std::uint64_t riffEnd, Visit visit)
{
    for (std::uint64_t at = kRiffHead; at + kChunkHead <= riffEnd;) {
        const std::uint8_t* head = bytes.data() + at;
        const std::uint64_t claimed = CWireReader::Load32(head + 4);
        const std::uint64_t held = riffEnd - at - kChunkHead;
        if (!visit(head, claimed, held))
            return false;
        // Bounding the step by held keeps the walk inside riffEnd even when visit accepts an
        // oversized claim.
        const std::uint64_t size = std::min(claimed, held);
        // An odd size is followed by one pad byte: a chunk at 12 that holds 5 bytes puts the next
        // header at 12 + 8 + 5 + 1 = 26.
        at += kChunkHead + size + (size & 1);
    }
    return true;
}

} // namespace

// The length test comes first because the two comparisons read up to byte 12. The size field
// between the two tags is not looked at.
bool IsRiffWave(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= kRiffHead && std::memcmp(bytes.data(), "RIFF", 4) == 0
        && std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

bool WaveChunksFit(std::span<const std::uint8_t> bytes, std::string& error)
{
    const std::size_t n = bytes.size();
    if (!IsRiffWave(bytes))
        return true;
    // The size field leaves out its own 8-byte head, so 36 means the file ends at 44. The sum is
    // 64-bit: in 32 bits a claim of 0xFFFFFFFF would wrap to 7 and pass.
    const std::uint64_t riffEnd = kChunkHead + static_cast<std::uint64_t>(CWireReader::Load32(bytes.data() + 4));
    if (riffEnd > n) {
        error = Claim("RIFF chunk", riffEnd - kChunkHead, n - kChunkHead);
        return false;
    }
    // Only chunks before riffEnd are judged; bytes after it are accepted. A RIFF size too small
    // for a chunk header ends the walk at once, with true.
    return ForEachChunk(bytes, riffEnd, [&](const std::uint8_t* head, std::uint64_t claimed, std::uint64_t held) {
        if (claimed <= held)
            return true;
        error = Claim("chunk \"" + ChunkName(head) + "\"", claimed, held);
        return false;
    });
}

std::optional<std::string> WaveForMusicLoader(std::span<const std::uint8_t> bytes, std::string& error)
{
    constexpr std::uint64_t kFormatHead = 16;
    constexpr unsigned kMaxChannels = 8;
    constexpr std::uint32_t kMaxRate = 384000;
    constexpr std::uint64_t kSamplerHead = 36; // the loop table follows
    constexpr std::uint64_t kSamplerLoopCount = 28;
    constexpr std::uint64_t kSamplerLoop = 24;
    // Needs at least the 12 header bytes, which IsRiffWave establishes.
    const std::uint64_t riffEnd = std::min<std::uint64_t>(
        bytes.size(), kChunkHead + static_cast<std::uint64_t>(CWireReader::Load32(bytes.data() + 4)));
    std::string kept(reinterpret_cast<const char*>(bytes.data()), kRiffHead);
    const auto keep = [&](const std::uint8_t* head, std::uint64_t claimed, std::uint64_t held) {
        const std::uint64_t size = std::min(claimed, held);
        const bool tags = std::memcmp(head, "LIST", 4) == 0 || std::memcmp(head, "id3 ", 4) == 0;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            // Its channel count is kept in a byte, the stream divides by it and
            // the rate, and its resampler miscounts its buffer at rates in the
            // megahertz.
            const unsigned channels = size >= kFormatHead ? Le16(head + kChunkHead + 2) : 0;
            const std::uint32_t rate = size >= kFormatHead ? CWireReader::Load32(head + kChunkHead + 4) : 0;
            // A format chunk shorter than 16 bytes has left both values at 0, so it is refused
            // here too.
            if (channels < 1 || channels > kMaxChannels || rate == 0 || rate > kMaxRate) {
                error = "a WAV file whose format chunk of " + std::to_string(size) + " bytes gives "
                    + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz";
                return false;
            }
        }
        if (std::memcmp(head, "smpl", 4) == 0) {
            const std::uint64_t loops
                = size >= kSamplerHead ? CWireReader::Load32(head + kChunkHead + kSamplerLoopCount) : 0;
            // The size test must come first, or the subtraction would wrap. A 60-byte chunk has
            // room for (60 - 36) / 24 = 1 loop; at 59 bytes the division gives 0, and a claim of
            // one loop is refused.
            if (size < kSamplerHead || loops > (size - kSamplerHead) / kSamplerLoop) {
                error = "a WAV file whose sampler chunk of " + std::to_string(size) + " bytes claims "
                    + std::to_string(loops) + " loops";
                return false;
            }
        }
        // The copied header keeps its own size field, which matches the bytes appended only
        // because WaveChunksFit has ruled out claims beyond held.
        if (!tags)
            kept.append(reinterpret_cast<const char*>(head), kChunkHead + size);
        return true;
    };
    if (!ForEachChunk(bytes, riffEnd, keep))
        return std::nullopt;
    // Dropped chunks and pad bytes make the old RIFF size wrong, so it is rewritten low byte
    // first: 300 becomes 2C 01 00 00. It fits 32 bits, as the copy is never longer than the
    // original RIFF chunk.
    const std::uint32_t riffSize = static_cast<std::uint32_t>(kept.size() - kChunkHead);
    for (int i = 0; i < 4; ++i)
        kept[4 + static_cast<std::size_t>(i)] = static_cast<char>(riffSize >> (8 * i));
    return kept;
}

} // namespace platform::audio
