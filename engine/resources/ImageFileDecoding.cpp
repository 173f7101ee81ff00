// ResourceManager::DecodeImageFile: a standard image file through the
// picture decoders into an ImageRecord, 8-bit with its palette when the
// picture has one of up to 256 entries, else 32-bit; all frames stacked,
// rows top-down.
#include "engine/render/PpsReader.h"
#include "engine/resources/ResourceManager.h"
#include "platform/image/Picture.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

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

// Clears the alpha of every pixel whose colour is the key (the others hold
// alpha 255 already) and answers how many there were; four at a time where
// SSE2 is there.
std::size_t ClearKeyedPixels(DWORD* pixels, std::size_t count, DWORD key)
{
    std::size_t i = 0;
    std::size_t keyed = 0;
#if defined(__SSE2__)
    const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
    // Each lane counts down by one a keyed pixel; a picture's pixels (at most
    // 32M) never wrap it.
    __m128i counts = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(pixels + i);
        const __m128i p = _mm_loadu_si128(at);
        const __m128i hit = _mm_cmpeq_epi32(_mm_and_si128(p, colourMask), keys);
        _mm_storeu_si128(at, _mm_andnot_si128(_mm_and_si128(hit, alphaMask), p));
        counts = _mm_add_epi32(counts, hit);
    }
    alignas(16) std::int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), counts);
    keyed += static_cast<std::size_t>(-(static_cast<std::int64_t>(lanes[0]) + lanes[1] + lanes[2] + lanes[3]));
#endif
    for (; i < count; ++i) {
        if ((pixels[i] & 0x00FFFFFFu) == key) {
            pixels[i] &= 0x00FFFFFFu;
            ++keyed;
        }
    }
    return keyed;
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
        // Frames without alpha hold alpha 255 everywhere; the key colour clears it.
        std::memcpy(out, colours, width * 4);
        if (!alpha && transColour)
            keyed += ClearKeyedPixels(out, width, trans);
    }
    return keyed;
}

// A lone frame whose storage is already the image's layout (true colour, or
// indices without alpha) becomes the image's pixels without a copy; only the
// key is applied in place. False when the frame must be copied.
bool TakeSingleFrame(Picture& kit, ImageRecord& image, bool indexed, bool transColour)
{
    platform::PictureFrame& frame = kit.Frames()[static_cast<std::size_t>(kit.GetFrame())];
    const bool alpha = (image.flags & IMAGE_ALPHA) != 0;
    std::size_t keyed = 0;
    if (indexed) {
        if (alpha)
            return false;
        const long trans = kit.GetTransIndex();
        image.pixels = std::move(frame.indices);
        if (trans >= 0)
            keyed = static_cast<std::size_t>(
                std::count(image.pixels.begin(), image.pixels.end(), static_cast<BYTE>(trans)));
    } else {
        const DWORD trans = PixelWord(kit.GetTransColor(), 0);
        image.pixels = std::move(frame.colourBytes);
        if (!alpha && transColour) {
            // Frames without alpha hold alpha 255 everywhere; the key colour clears it.
            keyed = ClearKeyedPixels(reinterpret_cast<DWORD*>(image.pixels.data()), image.pixels.size() / 4, trans);
        }
    }
    kit.Clear();
    if (!alpha && keyed == 0)
        image.flags &= ~IMAGE_COLOUR_KEY;
    return true;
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
        if (frameCount > 1)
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
        if (frameCount > 1 || bytesPerPixel != 1)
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

    if (frameCount == 1 && TakeSingleFrame(kit, image, indexed, transColour))
        return 1;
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
