// TIFF through libtiff on a file held in memory (TIFFClientOpen): the first
// page, as true colour with alpha when the file carries an alpha sample.
// libtiff's messages are silenced; its failures fail the decode.
#include "platform/image/ImageReaders.h"
#include "platform/image/MemoryInput.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <tiffio.h>

namespace platform {

namespace {

// A length of zero or less returns 0 before the cast, which would turn a negative length into a
// huge std::size_t.
tsize_t ReadProc(thandle_t handle, tdata_t out, tsize_t length)
{
    return length <= 0
        ? 0
        : static_cast<tsize_t>(static_cast<MemoryInput*>(handle)->Read(out, static_cast<std::size_t>(length)));
}

tsize_t WriteProc(thandle_t, tdata_t, tsize_t)
{
    return 0;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryInput*>(handle);
    // SEEK_CUR counts from the present position and SEEK_END from the size; every other whence
    // counts from the start of the data.
    const std::size_t base = whence == SEEK_CUR ? file->at : (whence == SEEK_END ? file->size : 0);
    if (offset > file->size || !file->SeekTo(base, static_cast<std::size_t>(offset)))
        return static_cast<toff_t>(-1);
    return file->at;
}

int CloseProc(thandle_t)
{
    return 0;
}

toff_t SizeProc(thandle_t handle)
{
    return static_cast<MemoryInput*>(handle)->size;
}

// Lends libtiff the caller's bytes as if they were a mapped file, 1 meaning success. The
// const_cast only satisfies the callback's signature.
int MapProc(thandle_t handle, tdata_t* base, toff_t* size)
{
    auto* file = static_cast<MemoryInput*>(handle);
    *base = const_cast<BYTE*>(file->data);
    *size = file->size;
    return 1;
}

// Nothing to undo: the bytes belong to DecodeTiff's caller.
void UnmapProc(thandle_t, tdata_t, toff_t) { }

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

void SilenceLibtiff()
{
    // The handlers are process-wide, so a static initialiser clears them once, even when several
    // threads decode their first file together.
    static const bool silenced = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)silenced;
}

} // namespace

bool DecodeTiff(const BYTE* data, std::size_t size, Picture& picture)
{
    if (size < 8 || !((data[0] == 'I' && data[1] == 'I') || (data[0] == 'M' && data[1] == 'M')))
        return false;
    SilenceLibtiff();
    // Declared before the handle so that it is destroyed after it: TIFFClose still calls back with
    // this object.
    MemoryInput file { data, size, 0 };
    std::unique_ptr<TIFF, TiffCloser> tiff(
        TIFFClientOpen("memory", "r", &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc, UnmapProc));
    if (!tiff)
        return false;
    std::uint32_t width = 0, height = 0;
    if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width)
        || !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height))
        return false;
    // The sides come from the file, so they are checked before the int casts and the allocation
    // below.
    if (!PictureSizeAllowed(width, height))
        return false;
    std::uint16_t extraCount = 0;
    std::uint16_t* extraTypes = nullptr;
    bool alpha = false;
    if (TIFFGetField(tiff.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes) && extraTypes != nullptr) {
        for (std::uint16_t i = 0; i < extraCount; ++i)
            alpha = alpha || extraTypes[i] == EXTRASAMPLE_ASSOCALPHA || extraTypes[i] == EXTRASAMPLE_UNASSALPHA;
    }
    PictureFrame frame;
    frame.Allocate(static_cast<int>(width), static_cast<int>(height), 0);
    // Packed as red in the low byte, then green, blue, alpha.
    std::uint32_t* raster = frame.Colours();
    if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, raster, ORIENTATION_TOPLEFT, 0))
        return false;
    // libtiff gives colours multiplied by alpha; the engine blends straight colours.
    DWORD* pixels = frame.Colours();
    for (std::size_t i = 0; i < frame.PixelCount(); ++i) {
        DWORD& pixel = pixels[i];
        const DWORD abgr = pixel;
        DWORD r = abgr & 0xFFu, g = (abgr >> 8) & 0xFFu, b = (abgr >> 16) & 0xFFu;
        // Without an alpha sample every pixel is made opaque, whatever the top byte holds.
        const DWORD a = alpha ? abgr >> 24 : 255u;
        // Alpha 0 would divide by zero, and alpha 255 leaves the colours as they are.
        if (a != 0 && a != 255) {
            // Adding a / 2 rounds to nearest: r 64 at alpha 128 gives (16320 + 64) / 128 = 128.
            // The cap catches a colour above its alpha: 200 at alpha 100 gives 510, stored as 255.
            r = std::min<DWORD>(255u, (r * 255u + a / 2) / a);
            g = std::min<DWORD>(255u, (g * 255u + a / 2) / a);
            b = std::min<DWORD>(255u, (b * 255u + a / 2) / a);
        }
        // Red and blue change places: 0xFF332211 becomes 0xFF112233.
        pixel = b | (g << 8) | (r << 16) | (a << 24);
    }
    frame.alphaValid = alpha;
    picture.Frames().push_back(std::move(frame));
    return true;
}

} // namespace platform
