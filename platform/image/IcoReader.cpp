// Icons and cursors: the first image of the directory, a bitmap with its
// transparency mask or an embedded PNG.
#include "platform/base/WireReader.h"
#include "platform/image/ImageReaders.h"

#include <cstring>

namespace platform {

bool DecodeIco(const BYTE* data, std::size_t size, Picture& picture)
{
    CWireReader in(data, size);
    WORD reserved = 1, type = 0, count = 0;
    // Only the first directory entry is read, so count merely has to be non-zero. Type 1 is an
    // icon, 2 a cursor.
    if (!in.U16(reserved) || !in.U16(type) || !in.U16(count) || reserved != 0 || (type != 1 && type != 2) || count == 0)
        return false;
    BYTE width = 0, height = 0, colours = 0, zero = 0;
    WORD planes = 0, bitCount = 0;
    DWORD bytes = 0, offset = 0;
    if (!in.U8(width) || !in.U8(height) || !in.U8(colours) || !in.U8(zero) || !in.U16(planes) || !in.U16(bitCount)
        || !in.U32(bytes) || !in.U32(offset))
        return false;
    // offset is tested first so that size - offset cannot wrap.
    if (offset > size || bytes > size - offset || bytes == 0)
        return false;
    const BYTE* image = data + offset;
    static const BYTE kPngSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    if (bytes >= 8 && std::memcmp(image, kPngSignature, 8) == 0)
        return DecodePng(image, bytes, picture);
    PictureFrame frame;
    // There is no file header here: 0 places the bits right after the colour table, and true makes
    // DecodeDib halve the height and apply the mask.
    if (!DecodeDib(image, bytes, 0, frame, true))
        return false;
    picture.Frames().push_back(std::move(frame));
    return true;
}

} // namespace platform
