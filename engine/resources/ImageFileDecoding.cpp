// ResourceManager::DecodeImageFile: a standard image file through the
// picture decoders into an ImageRecord, 8-bit with its palette when the
// picture has one of up to 256 entries, else 32-bit; all frames stacked,
// rows top-down.
#include "engine/render/PpsReader.h"
#include "engine/resources/ResourceManager.h"
#include "platform/image/Picture.h"

#include <cstring>

namespace {

using platform::ImageFormat;
using platform::Picture;
using platform::RgbQuad;

// The most bytes the frames' pixels may take, as for the engine's own sprites.
bool FitsSpriteCap(std::size_t frames, std::size_t width, std::size_t height, std::size_t bytesPerPixel)
{
    return width != 0 && height != 0 && frames <= kMaxPpsDecodedBytes / bytesPerPixel / width / height;
}

DWORD PixelWord(RgbQuad c, BYTE alpha)
{
    return c.blue | (static_cast<DWORD>(c.green) << 8) | (static_cast<DWORD>(c.red) << 16)
        | (static_cast<DWORD>(alpha) << 24);
}

// One frame of the picture into rows firstRow.. of the image; answers how
// many pixels were transparent by key.
std::size_t CopyFrame(const Picture& kit, ImageRecord& image, std::size_t firstRow, bool indexed, bool transColour)
{
    const std::size_t width = image.width, height = image.height;
    const bool alpha = (image.flags & IMAGE_ALPHA) != 0;
    std::size_t keyed = 0;
    if (indexed) {
        const long trans = kit.GetTransIndex();
        for (std::size_t y = 0; y < height; ++y) {
            const long kitRow = static_cast<long>(height - 1 - y);
            const BYTE* indices = kit.IndexRow(kitRow);
            const BYTE* alphas = kit.AlphaRow(kitRow);
            BYTE* out = image.pixels.data() + (firstRow + y) * width * (alpha ? 2 : 1);
            if (indices == nullptr)
                continue;
            if (alpha) {
                for (std::size_t x = 0; x < width; ++x) {
                    out[2 * x] = indices[x];
                    out[2 * x + 1] = alphas != nullptr ? alphas[x] : 255;
                }
                continue;
            }
            std::memcpy(out, indices, width);
            if (trans >= 0) {
                for (std::size_t x = 0; x < width; ++x)
                    keyed += indices[x] == trans;
            }
        }
        return keyed;
    }
    const RgbQuad transQuad = kit.GetTransColor();
    const DWORD trans = PixelWord(transQuad, 0);
    for (std::size_t y = 0; y < height; ++y) {
        const DWORD* colours = kit.ColourRow(static_cast<long>(height - 1 - y));
        DWORD* out = reinterpret_cast<DWORD*>(image.pixels.data()) + (firstRow + y) * width;
        if (colours == nullptr)
            continue;
        if (alpha) {
            std::memcpy(out, colours, width * 4);
            continue;
        }
        for (std::size_t x = 0; x < width; ++x) {
            const DWORD colour = colours[x] & 0x00FFFFFFu;
            if (transColour && colour == trans) {
                out[x] = colour;
                ++keyed;
            } else {
                out[x] = colour | 0xFF000000u;
            }
        }
    }
    return keyed;
}

} // namespace

int ResourceManager::DecodeImageFile(
    const BYTE* bytes, std::size_t length, const std::string& extension, ImageRecord& image)
{
    const ImageFormat format = platform::FormatFromExtension(extension.c_str());
    if (format == ImageFormat::Unknown || bytes == nullptr)
        return 0;
    Picture kit;
    if (!kit.Decode(bytes, length, format))
        return 0;
    const bool keyFromFile = format == ImageFormat::Gif || format == ImageFormat::Png;

    image.flags = IMAGE_COLOUR_KEY;
    if (kit.AlphaIsValid())
        image.flags |= IMAGE_ALPHA;
    const DWORD width = kit.GetWidth(), height = kit.GetHeight();
    if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF)
        return 0;
    image.width = static_cast<WORD>(width);
    image.height = static_cast<WORD>(height);
    const long frames = kit.GetNumFrames();
    const std::size_t frameCount = frames == 0 ? 1 : static_cast<std::size_t>(frames);
    if (frameCount > 0xFFFF)
        return 0;
    image.frameCount = static_cast<WORD>(frameCount);
    if (frames != 0)
        image.flags |= IMAGE_DELAYS;

    const DWORD entries = kit.GetPaletteSize() / 4;
    const bool indexed = entries != 0 && entries <= 256;
    bool transColour = false;
    if (!indexed) {
        if (!FitsSpriteCap(frameCount, width, height, 4))
            return 0;
        image.pixels.assign(frameCount * width * height * 4, 0);
        if (keyFromFile) {
            transColour = kit.HasTransColor();
            if (transColour)
                image.colourKey = platform::ColourFromQuad(kit.GetTransColor());
        } else {
            kit.SetTransColor(platform::QuadFromColour(image.colourKey));
            transColour = true;
        }
    } else {
        image.flags |= IMAGE_INLINE_PALETTE;
        const std::size_t bytesPerPixel = (image.flags & IMAGE_ALPHA) ? 2 : 1;
        if (!FitsSpriteCap(frameCount, width, height, bytesPerPixel))
            return 0;
        image.pixels.assign(frameCount * width * height * bytesPerPixel, 0);
        image.paletteCount = static_cast<WORD>(entries);
        image.ownPalette.resize(entries * 3);
        for (DWORD i = 0; i < entries; ++i) {
            const RgbQuad c = kit.GetPaletteColor(static_cast<BYTE>(i));
            image.ownPalette[3 * i] = c.red;
            image.ownPalette[3 * i + 1] = c.green;
            image.ownPalette[3 * i + 2] = c.blue;
        }
        if (keyFromFile) {
            const long trans = kit.GetTransIndex();
            image.colourKey = trans >= 0 && static_cast<DWORD>(trans) < entries ? static_cast<DWORD>(trans) : 256;
        } else {
            const RgbQuad key = platform::QuadFromColour(image.colourKey);
            const BYTE nearest = kit.GetNearestIndex(key);
            if (kit.GetPaletteColor(nearest) == key) {
                image.colourKey = nearest;
                kit.SetTransIndex(nearest);
            } else {
                image.colourKey = 256; // no entry is the key colour
                kit.SetTransIndex(-1);
            }
        }
    }

    if (frameCount > 1) {
        image.delays.assign(frameCount, 100);
        kit.SetRetrieveAllFrames(true);
    }
    std::size_t keyed = 0;
    const long trans = kit.GetTransIndex();
    const RgbQuad transQuad = kit.GetTransColor();
    for (std::size_t i = 0; i < frameCount; ++i) {
        if (i >= 1) {
            kit.SetFrame(static_cast<long>(i));
            // Every frame answers for the first one's transparency.
            kit.SetTransIndex(trans);
            if (transColour)
                kit.SetTransColor(transQuad);
            image.delays[i] = kit.GetFrameDelay() * 10;
        }
        keyed += CopyFrame(kit, image, i * height, indexed, transColour);
    }
    if (!(image.flags & IMAGE_ALPHA) && keyed == 0)
        image.flags &= ~IMAGE_COLOUR_KEY;
    return 1;
}
