/*
 * Wraps one encoded picture, a PNG or an icon bitmap, in a one-entry icon directory, giving an
 * empty result for an empty body or a side above 256.
 */
#include "engine/core/LittleEndian.h"
#include "tools/make-assets/ImageWriters.h"

std::string WriteIco(const WriterImage& image, int bits, bool asPng)
{
    const std::string body = asPng ? WritePng(image) : WriteIconBitmap(image, bits);
    if (body.empty() || image.width > 256 || image.height > 256)
        return {};
    ByteWriter out;
    out.U16(0);
    out.U16(1);
    out.U16(1);
    // One byte holds the side, so 256 is stored as 0 (256 & 0xFF).
    out.U8(static_cast<BYTE>(image.width & 0xFF));
    out.U8(static_cast<BYTE>(image.height & 0xFF));
    out.U8(image.Indexed() && image.palette.size() < 256 ? static_cast<BYTE>(image.palette.size()) : 0);
    out.U8(0);
    out.U16(1);
    out.U16(static_cast<WORD>(asPng ? 32 : bits));
    out.U32(static_cast<DWORD>(body.size()));
    out.U32(6 + 16);
    out.Bytes(body);
    return out.Take();
}
