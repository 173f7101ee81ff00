/*
 * Limits, fills and queries a decoded picture. Decode empties it, passes the bytes to the decoder
 * matching the format, and keeps the frames only when that decoder reports success and left at
 * least one. Queries then read the frame chosen by SetFrame; those that take y check that the
 * point is inside before turning the bottom-based row into a storage row. With no frames, a query
 * answers zero, false, null or a default value.
 */
#include "platform/image/Picture.h"

#include "platform/image/ImageReaders.h"

#include <cstring>
#include <limits>

namespace platform {

bool PictureSizeAllowed(std::size_t width, std::size_t height, std::size_t frames)
{
    if (width == 0 || height == 0 || frames == 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return false;
    // Both sides are at most 65535 here, so the product is at most 4,294,836,225 and fits even a
    // 32-bit size_t.
    const std::size_t framePixels = width * height;
    // Dividing the limit avoids a product that a large frame count could overflow. The limit is
    // 33,554,432 pixels in all: 4000 x 3000 gives a quotient of 2, so two frames pass and three
    // fail; one frame above the limit gives 0 and fails.
    return frames <= kMaxPictureBytes / 4 / framePixels;
}

void PictureFrame::Allocate(int frameWidth, int frameHeight, int paletteEntries)
{
    width = frameWidth;
    height = frameHeight;
    const std::size_t pixels = static_cast<std::size_t>(frameWidth) * static_cast<std::size_t>(frameHeight);
    // Indexed() looks only at the palette, so it has to be sized together with the matching pixel
    // buffer, and the other buffer emptied.
    palette.assign(static_cast<std::size_t>(paletteEntries), RgbQuad {});
    if (paletteEntries > 0) {
        indices.assign(pixels, 0);
        colourBytes.clear();
    } else {
        colourBytes.assign(pixels * 4, 0);
        indices.clear();
    }
    // A decoder with a separate alpha plane has to fill it after this call. The transparency
    // fields and the delay keep their values.
    alpha.clear();
}

bool Picture::Decode(const BYTE* data, std::size_t size, ImageFormat format)
{
    // Comes first because decoders such as DecodePng append to the frames, and an early return
    // must leave an empty picture.
    Clear();
    if (data == nullptr || size == 0)
        return false;
    using Decoder = bool (*)(const BYTE*, std::size_t, Picture&);
    struct Entry {
        ImageFormat format;
        Decoder decode;
    };
    // MNG, WMF and anything else are not decoded.
    static constexpr Entry kDecoders[] = {
        { ImageFormat::Bmp, DecodeBmp },
        { ImageFormat::Ico, DecodeIco },
        { ImageFormat::Tga, DecodeTga },
        { ImageFormat::Wbmp, DecodeWbmp },
        { ImageFormat::Pcx, DecodePcx },
        { ImageFormat::Png, DecodePng },
        { ImageFormat::Jpeg, DecodeJpeg },
        { ImageFormat::Gif, DecodeGif },
        { ImageFormat::Tiff, DecodeTiff },
    };
    bool ok = false;
    // A format stands once in the table, so at most one decoder runs; one without an entry leaves
    // ok false.
    for (const Entry& entry : kDecoders) {
        if (entry.format == format)
            ok = entry.decode(data, size, *this);
    }
    if (!ok || m_frames.empty()) {
        Clear();
        return false;
    }
    return true;
}

void Picture::Clear()
{
    m_frames.clear();
    // An old frame number could lie past the end of the next picture's frames.
    m_current = 0;
}

DWORD Picture::GetPaletteSize() const
{
    return IsValid() ? static_cast<DWORD>(Current().palette.size() * 4) : 0;
}

RgbQuad Picture::GetPaletteColor(BYTE index) const
{
    if (!IsValid() || index >= Current().palette.size())
        return {};
    return Current().palette[index];
}

bool Picture::AlphaIsValid() const
{
    if (!IsValid())
        return false;
    const PictureFrame& frame = Current();
    // True-colour pixels hold 255 in the top byte even without an alpha channel, so they need a
    // flag; for indexed frames the plane's presence is enough.
    return frame.Indexed() ? !frame.alpha.empty() : frame.alphaValid;
}

void Picture::SetTransIndex(long index)
{
    if (IsValid())
        Current().transIndex = index;
}

RgbQuad Picture::GetTransColor() const
{
    if (!IsValid())
        return {};
    const PictureFrame& frame = Current();
    // A transparent index inside the palette wins over a colour given to SetTransColor.
    // SetTransIndex stores its value unchecked, so the range is tested here.
    if (frame.Indexed() && frame.transIndex >= 0 && static_cast<std::size_t>(frame.transIndex) < frame.palette.size())
        return frame.palette[static_cast<std::size_t>(frame.transIndex)];
    return frame.hasTransColour ? frame.transColour : RgbQuad {};
}

bool Picture::HasTransColor() const
{
    if (!IsValid())
        return false;
    const PictureFrame& frame = Current();
    return frame.hasTransColour
        || (frame.Indexed() && frame.transIndex >= 0
            && static_cast<std::size_t>(frame.transIndex) < frame.palette.size());
}

void Picture::SetTransColor(RgbQuad colour)
{
    if (!IsValid())
        return;
    Current().hasTransColour = true;
    Current().transColour = colour;
}

BYTE Picture::GetNearestIndex(RgbQuad colour) const
{
    if (!IsValid() || !Current().Indexed())
        return 0;
    const std::vector<RgbQuad>& palette = Current().palette;
    // Squared distance over the three channels, at most 3 x 255 x 255 = 195,075. For grey 120,
    // black is 43,200 away and grey 200 is 19,200, so grey 200 wins. On a tie the lower index
    // stays.
    long best = std::numeric_limits<long>::max();
    std::size_t bestIndex = 0;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const long db = palette[i].blue - colour.blue;
        const long dg = palette[i].green - colour.green;
        const long dr = palette[i].red - colour.red;
        const long distance = db * db + dg * dg + dr * dr;
        if (distance == 0)
            return static_cast<BYTE>(i);
        if (distance < best) {
            best = distance;
            bestIndex = i;
        }
    }
    return static_cast<BYTE>(bestIndex);
}

void Picture::SetFrame(long frame)
{
    if (frame >= 0 && static_cast<std::size_t>(frame) < m_frames.size())
        m_current = static_cast<std::size_t>(frame);
}

bool Picture::Inside(long x, long y) const
{
    // IsValid must be tested first, since Current() indexes the frame list directly.
    return IsValid() && x >= 0 && y >= 0 && x < Current().width && y < Current().height;
}

BYTE Picture::GetPixelIndex(long x, long y) const
{
    if (!Inside(x, y) || !Current().Indexed())
        return 0;
    // In a frame 4 wide and 10 high, (2, 0) is in storage row 9, at 9 x 4 + 2 = 38.
    return Current().indices[TopRow(y) * static_cast<std::size_t>(Current().width) + static_cast<std::size_t>(x)];
}

RgbQuad Picture::GetPixelColor(long x, long y) const
{
    if (!Inside(x, y))
        return {};
    const PictureFrame& frame = Current();
    const std::size_t at = TopRow(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x);
    // An index beyond the palette reads entry 0, which exists because an indexed frame's palette
    // is not empty.
    if (frame.Indexed())
        return frame.palette[frame.indices[at] < frame.palette.size() ? frame.indices[at] : 0];
    const DWORD c = frame.Colours()[at];
    return RgbQuad { static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0 };
}

BYTE Picture::AlphaGet(long x, long y) const
{
    if (!Inside(x, y))
        return 0;
    const PictureFrame& frame = Current();
    const std::size_t at = TopRow(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x);
    if (frame.Indexed())
        return frame.alpha.empty() ? 255 : frame.alpha[at];
    return frame.alphaValid ? static_cast<BYTE>(frame.Colours()[at] >> 24) : 255;
}

const BYTE* Picture::IndexRow(long y) const
{
    if (!Inside(0, y) || !Current().Indexed())
        return nullptr;
    // The pointer covers width bytes. Storage is top-down, so the bytes after them belong to row y
    // - 1, not y + 1.
    return Current().indices.data() + TopRow(y) * static_cast<std::size_t>(Current().width);
}

const BYTE* Picture::AlphaRow(long y) const
{
    if (!Inside(0, y) || !Current().Indexed() || Current().alpha.empty())
        return nullptr;
    return Current().alpha.data() + TopRow(y) * static_cast<std::size_t>(Current().width);
}

const DWORD* Picture::ColourRow(long y) const
{
    if (!Inside(0, y) || Current().Indexed())
        return nullptr;
    return Current().Colours() + TopRow(y) * static_cast<std::size_t>(Current().width);
}

ImageFormat FormatFromExtension(const char* extension)
{
    struct Entry {
        const char* extension;
        ImageFormat format;
    };
    // Mng and Wmf are recognised here although Decode has no decoder for them, so a known
    // extension does not promise a decodable file.
    static constexpr Entry kFormats[] = {
        { ".gif", ImageFormat::Gif },
        { ".bmp", ImageFormat::Bmp },
        { ".png", ImageFormat::Png },
        { ".jpg", ImageFormat::Jpeg },
        { ".ico", ImageFormat::Ico },
        { ".tif", ImageFormat::Tiff },
        { ".tga", ImageFormat::Tga },
        { ".mng", ImageFormat::Mng },
        { ".pcx", ImageFormat::Pcx },
        { ".wbmp", ImageFormat::Wbmp },
        { ".wmf", ImageFormat::Wmf },
    };
    if (extension == nullptr)
        return ImageFormat::Unknown;
    for (const Entry& entry : kFormats) {
        if (std::strcmp(entry.extension, extension) == 0)
            return entry.format;
    }
    return ImageFormat::Unknown;
}

} // namespace platform
