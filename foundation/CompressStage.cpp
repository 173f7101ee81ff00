#include "foundation/CompressStage.h"

#include "foundation/CodecFlags.h"

#include <algorithm>
#include <zlib.h>

namespace {

constexpr std::size_t kDeflateInPiece = 32768;
constexpr std::size_t kDeflateWindow = 4096;
constexpr std::size_t kInflateInPiece = 4096;
constexpr std::size_t kInflateWindow = 32768;

// Deflates into out with a stream that is ready (freshly made or reset).
int DeflateWith(z_stream& z, const void* input, std::size_t length, CByteStream& out)
{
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
    if (!ok || out.Size() == start) {
        out.Truncate(start);
        return 0;
    }
    return 1;
}

int InflateWith(z_stream& z, const void* input, std::size_t length, CByteStream& out, std::size_t maxOutput,
    std::size_t expectedOutput)
{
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
    if (!ok || out.Size() == start || out.Size() - start > maxOutput) {
        out.Truncate(start);
        return 0;
    }
    return 1;
}

} // namespace

// A zlib stream kept from message to message: made once, reset between
// messages, so a message does not pay for setting up zlib's tables.
class CCompressStage::Stream {
public:
    explicit Stream(bool deflating)
        : m_deflating(deflating)
    {
        m_ready = (deflating ? deflateInit(&m_z, Z_DEFAULT_COMPRESSION) : inflateInit(&m_z)) == Z_OK;
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream()
    {
        if (m_ready)
            m_deflating ? deflateEnd(&m_z) : inflateEnd(&m_z);
    }
    // The stream ready for a new message, or null.
    z_stream* Fresh()
    {
        if (!m_ready)
            return nullptr;
        if (m_used && (m_deflating ? deflateReset(&m_z) : inflateReset(&m_z)) != Z_OK)
            return nullptr;
        m_used = true;
        return &m_z;
    }

private:
    z_stream m_z {};
    bool m_deflating;
    bool m_ready = false;
    bool m_used = false;
};

CCompressStage::CCompressStage() = default;
CCompressStage::~CCompressStage() = default;

int CompressBuffer(const void* input, std::size_t length, CByteStream& out)
{
    if (!input || !length)
        return 0;
    z_stream z {};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        return 0;
    const int result = DeflateWith(z, input, length, out);
    deflateEnd(&z);
    return result;
}

int DecompressBuffer(
    const void* input, std::size_t length, CByteStream& out, std::size_t maxOutput, std::size_t expectedOutput)
{
    if (!input || !length)
        return 0;
    z_stream z {};
    if (inflateInit(&z) != Z_OK)
        return 0;
    const int result = InflateWith(z, input, length, out, maxOutput, expectedOutput);
    inflateEnd(&z);
    return result;
}

int CCompressStage::Transform(
    const void* input, std::size_t length, CByteStream& out, std::uint32_t flags, std::size_t expectedOutput)
{
    if (!(flags & CODEC_ZLIB) || !input || !length)
        return 0;
    if (flags & CODEC_ENCODE) {
        if (!m_deflater)
            m_deflater = std::make_unique<Stream>(true);
        z_stream* z = m_deflater->Fresh();
        return z ? DeflateWith(*z, input, length, out) : 0;
    }
    if (flags & CODEC_DECODE) {
        if (!m_inflater)
            m_inflater = std::make_unique<Stream>(false);
        z_stream* z = m_inflater->Fresh();
        return z ? InflateWith(*z, input, length, out, kMaxMessageBytes, expectedOutput) : 0;
    }
    return 0;
}
