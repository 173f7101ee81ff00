/*
 * Converts between a payload and a list of length-prefixed records. SplitChunks reserves the whole
 * output and fills it in one pass; JoinChunks checks each length before appending its bytes and
 * empties the destination on failure, so no partial payload is left. Source and destination must
 * be different streams, since the destination is emptied first.
 */
#include "foundation/Chunks.h"

#include "foundation/DailyLog.h"
#include "foundation/PartHeader.h"
#include "foundation/WireWriter.h"
#include "platform/base/WireReader.h"

#include <algorithm>

int SplitChunks(CByteStream& source, CByteStream& destination, int maxChunk)
{
    destination.Truncate(0);
    if (maxChunk <= 0 || maxChunk > kMaxChunkLength)
        return 0;
    const std::uint32_t n = static_cast<std::uint32_t>(maxChunk);
    const std::uint32_t total = source.Size();
    // Rounded up: 9000 bytes in chunks of 4000 make 3 records, the last of 1000 bytes, and 9012
    // bytes of output.
    const std::uint32_t records = (total + n - 1) / n;
    if (!records)
        return 0;
    // If no room can be had, the source still holds its bytes; it is emptied only after the copy.
    std::uint8_t* out = destination.AppendSpace(total + 4 * records);
    if (!out)
        return 0;
    const std::uint8_t* in = source.Data();
    for (std::uint32_t done = 0; done < total;) {
        const std::uint32_t length = std::min(n, total - done);
        CWireWriter::Store32(out, length);
        std::copy(in + done, in + done + length, out + 4);
        out += 4 + length;
        done += length;
    }
    source.Truncate(0);
    return static_cast<int>(records);
}

int JoinChunks(const std::uint8_t* source, std::uint32_t size, CByteStream& destination, int maxChunk)
{
    destination.Truncate(0);
    destination.Grow(size); // the joined bytes are never more than the list
    CWireReader r(source, size);
    int records = 0;
    // Five bytes are a length and at least one byte of data, so an empty record at the very end is
    // not counted.
    while (r.Remaining() >= 5) {
        std::int32_t length = 0;
        r.I32(length);
        if (length > maxChunk) {
            WriteLog("packet length error! len = %ld", static_cast<long>(length));
            destination.Truncate(0);
            return 0;
        }
        if (length < 0 || static_cast<std::size_t>(length) > r.Remaining()) {
            destination.Truncate(0);
            return 0;
        }
        // Append returns 0 for zero bytes as well, so an empty record must skip it or it would
        // pass for a failure.
        if (length && !destination.Append(r.Current(), static_cast<std::uint32_t>(length))) {
            WriteLog("packet decompose error! len = %ld", static_cast<long>(length));
            destination.Truncate(0);
            return 0;
        }
        r.Skip(static_cast<std::size_t>(length));
        ++records;
    }
    return records;
}

int JoinChunks(const CByteStream& source, CByteStream& destination, int maxChunk)
{
    return JoinChunks(source.Data(), source.Size(), destination, maxChunk);
}
