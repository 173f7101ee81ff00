#include "foundation/CompressStage.h"

#include "foundation/CodecFlags.h"

#include <algorithm>
#include <zlib.h>

namespace {

constexpr std::size_t kDeflateInPiece = 32768;
constexpr std::size_t kDeflateWindow = 4096;
constexpr std::size_t kInflateInPiece = 4096;
constexpr std::size_t kInflateWindow = 32768;

} // namespace

int CompressBuffer(const void* input, std::size_t length, CByteStream& out)
{
    if (!input || !length)
        return 0;
    z_stream z {};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        return 0;
    const std::uint32_t start = out.Size();
    // One allocation: the bound of the compressed size, a flush marker per
    // piece, and the window that each deflate call is given.
    const std::size_t bound = deflateBound(&z, static_cast<uLong>(length)) + 6 * (length / kDeflateInPiece + 1);
    if (bound < kMaxMessageBytes * 2u)
        out.Grow(static_cast<std::uint32_t>(start + bound + kDeflateWindow));
    const auto* in = static_cast<const Bytef*>(input);
    bool ok = true;
    for (std::size_t done = 0; done < length && ok;) {
        const std::size_t piece = std::min(kDeflateInPiece, length - done);
        z.next_in = const_cast<Bytef*>(in + done);
        z.avail_in = static_cast<uInt>(piece);
        do {
            // The window is the tail of the output itself: no copy afterwards.
            Bytef* window = out.AppendSpace(kDeflateWindow);
            if (!window) {
                ok = false;
                break;
            }
            z.next_out = window;
            z.avail_out = kDeflateWindow;
            const int rc = deflate(&z, Z_SYNC_FLUSH);
            out.Truncate(out.Size() - z.avail_out);
            if (rc != Z_OK && rc != Z_BUF_ERROR) {
                ok = false;
                break;
            }
        } while (z.avail_out == 0);
        done += piece;
    }
    deflateEnd(&z);
    if (!ok || out.Size() == start) {
        out.Truncate(start);
        return 0;
    }
    return 1;
}

int DecompressBuffer(
    const void* input, std::size_t length, CByteStream& out, std::size_t maxOutput, std::size_t expectedOutput)
{
    if (!input || !length)
        return 0;
    z_stream z {};
    if (inflateInit(&z) != Z_OK)
        return 0;
    const std::uint32_t start = out.Size();
    // A hint from the peer sizes the buffer, never beyond the cap.
    out.Grow(static_cast<std::uint32_t>(start + std::min(expectedOutput, maxOutput) + kInflateWindow));
    const auto* in = static_cast<const Bytef*>(input);
    bool ok = true;
    bool ended = false;
    for (std::size_t done = 0; done < length && ok && !ended;) {
        const std::size_t piece = std::min(kInflateInPiece, length - done);
        z.next_in = const_cast<Bytef*>(in + done);
        z.avail_in = static_cast<uInt>(piece);
        do {
            Bytef* window = out.AppendSpace(kInflateWindow);
            if (!window) {
                ok = false;
                break;
            }
            z.next_out = window;
            z.avail_out = kInflateWindow;
            const int rc = inflate(&z, Z_SYNC_FLUSH);
            if (rc == Z_STREAM_END) {
                // A peer that finished its stream: its last output counts.
                out.Truncate(out.Size() - z.avail_out);
                ended = true;
                break;
            }
            if (rc == Z_BUF_ERROR) {
                out.Truncate(out.Size() - kInflateWindow);
                break; // no progress possible with this piece
            }
            if (rc != Z_OK) {
                ok = false; // corrupt or unexpected data: never half a message
                break;
            }
            out.Truncate(out.Size() - z.avail_out);
            if (out.Size() - start > maxOutput) {
                ok = false;
                break;
            }
        } while (z.avail_out == 0);
        done += piece;
    }
    inflateEnd(&z);
    if (!ok || out.Size() == start || out.Size() - start > maxOutput) {
        out.Truncate(start);
        return 0;
    }
    return 1;
}

int CCompressStage::Transform(
    const void* input, std::size_t length, CByteStream& out, std::uint32_t flags, std::size_t expectedOutput)
{
    if (!(flags & CODEC_ZLIB))
        return 0;
    if (flags & CODEC_ENCODE)
        return CompressBuffer(input, length, out);
    if (flags & CODEC_DECODE)
        return DecompressBuffer(input, length, out, kMaxMessageBytes, expectedOutput);
    return 0;
}
