/*
 * Turns a drawn canvas into the bytes of an image file. Each encoder first converts the canvas
 * into a WriterImage, either true colour or indexed with a palette gathered from the pixels, and
 * hands that to the format's writer. An empty palette is the sign that the picture has too many
 * colours: the bitmap and GIF encoders then return an empty string, while PCX falls back to true
 * colour.
 */
#include "tools/make-assets/ImageAssetEncoders.h"

#include "tools/make-assets/ImageWriters.h"

#include <map>

namespace {

WriterImage TrueColour(const PixelCanvas& picture, bool alpha)
{
    WriterImage image;
    image.width = picture.Width();
    image.height = picture.Height();
    image.alpha = alpha;
    image.colours.reserve(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        // Without alpha each pixel is forced opaque, so a clear pixel keeps only its colour bits:
        // 0 becomes 0xFF000000, black.
        for (int x = 0; x < image.width; ++x)
            image.colours.push_back(alpha ? picture.Pixel(x, y) : (picture.Pixel(x, y) | 0xFF000000u));
    }
    return image;
}

// The picture's colours as a palette in order of first use; clear pixels
// (alpha below 128) share one transparent entry when keepClear. Empty when
// more than 256 entries would be needed.
WriterImage Indexed(const PixelCanvas& picture, bool keepClear)
{
    WriterImage image;
    image.width = picture.Width();
    image.height = picture.Height();
    std::map<std::uint32_t, BYTE> entries;
    constexpr std::uint32_t kClear = 0x00000000u;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t argb = picture.Pixel(x, y);
            const bool clear = keepClear && (argb >> 24) < 128;
            // Opaque keys have a top byte of 0xFF, so the clear key 0 never merges with real
            // black, 0xFF000000.
            const std::uint32_t key = clear ? kClear : (argb | 0xFF000000u);
            auto it = entries.find(key);
            if (it == entries.end()) {
                // Only a new colour meets this limit; a picture of exactly 256 still passes, with
                // indices 0 to 255.
                if (entries.size() == 256)
                    return {};
                // The size before insertion is the new index, which keeps the map in step with the
                // palette's order.
                it = entries.emplace(key, static_cast<BYTE>(entries.size())).first;
                image.palette.push_back(
                    RGB(static_cast<BYTE>(key >> 16), static_cast<BYTE>(key >> 8), static_cast<BYTE>(key)));
                if (clear)
                    image.transIndex = it->second;
            }
            image.indices.push_back(it->second);
        }
    }
    return image;
}

} // namespace

std::string PaletteBitmapFileBytes(const PixelCanvas& picture)
{
    const WriterImage indexed = Indexed(picture, false);
    return indexed.Indexed() ? WriteBmp(indexed, 8) : std::string {};
}

std::string PngFileBytes(const PixelCanvas& picture)
{
    return WritePng(TrueColour(picture, true));
}

std::string JpegFileBytes(const PixelCanvas& picture)
{
    return WriteJpeg(TrueColour(picture, false), 90);
}

std::string GifFileBytes(const PixelCanvas& picture)
{
    const WriterImage image = Indexed(picture, true);
    return image.Indexed() ? WriteGif({ image }) : std::string {};
}

std::string TgaFileBytes(const PixelCanvas& picture)
{
    return WriteTga(TrueColour(picture, true), true);
}

std::string PcxFileBytes(const PixelCanvas& picture)
{
    const WriterImage indexed = Indexed(picture, false);
    return WritePcx(indexed.Indexed() ? indexed : TrueColour(picture, false));
}

std::string WbmpFileBytes(const PixelCanvas& picture)
{
    // True colour makes the writer decide by brightness instead of palette order.
    return WriteWbmp(TrueColour(picture, false));
}

std::string TiffFileBytes(const PixelCanvas& picture)
{
    return WriteTiff(TrueColour(picture, true));
}
