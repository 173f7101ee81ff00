// Wireless bitmaps of type 0: a width and a height in the format's
// multi-byte integers, then rows of one bit a pixel (1 white), each row
// padded to a whole byte.
#include "platform/image/ImageReaders.h"

namespace platform {

namespace {

// Seven bits a byte, the high bit set on every byte but the last.
bool ReadMultiByte(const BYTE* data, std::size_t size, std::size_t& at, DWORD& value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= size)
            return false;
        const BYTE b = data[at++];
        value = (value << 7) | (b & 0x7Fu);
        if ((b & 0x80) == 0)
            return true;
    }
    return false; // longer than any side we accept
}

} // namespace

bool DecodeWbmp(const BYTE* data, std::size_t size, Picture& picture)
{
    std::size_t at = 0;
    DWORD type = 1, width = 0, height = 0;
    if (!ReadMultiByte(data, size, at, type) || type != 0 || at >= size)
        return false;
    const BYTE fixedHeader = data[at++];
    if (fixedHeader & 0x80) // extension headers are not part of type 0
        return false;
    if (!ReadMultiByte(data, size, at, width) || !ReadMultiByte(data, size, at, height))
        return false;
    if (!PictureSizeAllowed(width, height))
        return false;
    const std::size_t stride = (static_cast<std::size_t>(width) + 7) / 8;
    if (stride > (size - at) / height)
        return false;
    PictureFrame frame;
    frame.Allocate(static_cast<int>(width), static_cast<int>(height), 2);
    frame.palette[0] = RgbQuad { 0, 0, 0, 0 };
    frame.palette[1] = RgbQuad { 255, 255, 255, 0 };
    for (std::size_t y = 0; y < height; ++y) {
        const BYTE* row = data + at + y * stride;
        BYTE* out = frame.indices.data() + y * width;
        for (std::size_t x = 0; x < width; ++x)
            out[x] = static_cast<BYTE>((row[x / 8] >> (7 - (x & 7))) & 1);
    }
    picture.Frames().push_back(std::move(frame));
    return true;
}

} // namespace platform
