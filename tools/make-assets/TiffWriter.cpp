/*
 * Encodes an image as an LZW-compressed TIFF through libtiff, whose reads, writes and seeks go
 * through callbacks to a string in memory. Rows are written top to bottom as RGB or RGBA bytes. An
 * empty result means failure.
 */
#include "tools/make-assets/ImageWriters.h"

#include <cstring>
#include <tiffio.h>

namespace {

// A growing file in memory for libtiff to write and seek in.
struct MemoryFile {
    std::string bytes;
    std::size_t at = 0;
};

tsize_t ReadProc(thandle_t handle, tdata_t out, tsize_t length)
{
    // A read near the end is cut to what is left: with 10 bytes stored, position 8 and length 4
    // give 2.
    auto* file = static_cast<MemoryFile*>(handle);
    const std::size_t n = file->at < file->bytes.size()
        ? std::min<std::size_t>(static_cast<std::size_t>(length), file->bytes.size() - file->at)
        : 0;
    std::memcpy(out, file->bytes.data() + file->at, n);
    file->at += n;
    return static_cast<tsize_t>(n);
}

tsize_t WriteProc(thandle_t handle, tdata_t data, tsize_t length)
{
    auto* file = static_cast<MemoryFile*>(handle);
    const std::size_t n = static_cast<std::size_t>(length);
    // Only a write reaching past the end grows the string; one inside it overwrites, as when
    // libtiff goes back to fill in an offset.
    if (file->bytes.size() < file->at + n)
        file->bytes.resize(file->at + n);
    std::memcpy(file->bytes.data() + file->at, data, n);
    file->at += n;
    return length;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(handle);
    std::uint64_t base = whence == SEEK_CUR ? file->at : (whence == SEEK_END ? file->bytes.size() : 0);
    file->at = static_cast<std::size_t>(base + offset);
    return file->at;
}

int CloseProc(thandle_t)
{
    // The string belongs to WriteTiff and outlives the handle, so there is nothing to release.
    return 0;
}

toff_t SizeProc(thandle_t handle)
{
    return static_cast<MemoryFile*>(handle)->bytes.size();
}

int MapProc(thandle_t, tdata_t*, toff_t*)
{
    // Zero tells libtiff that the file cannot be mapped, so it uses ReadProc instead.
    return 0;
}

void UnmapProc(thandle_t, tdata_t, toff_t) { }

} // namespace

std::string WriteTiff(const WriterImage& image)
{
    if (image.width <= 0 || image.height <= 0)
        return {};
    MemoryFile file;
    TIFF* tiff
        = TIFFClientOpen("memory", "w", &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc, UnmapProc);
    if (tiff == nullptr)
        return {};
    const int samples = image.alpha ? 4 : 3;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(image.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(image.height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
    if (image.alpha) {
        // Declares the fourth sample as alpha that is not multiplied into the colours.
        const std::uint16_t extra[1] = { EXTRASAMPLE_UNASSALPHA };
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    std::vector<BYTE> row(static_cast<std::size_t>(image.width) * samples);
    bool ok = true;
    // The first failed row ends the loop, but the handle is still closed below.
    for (int y = 0; ok && y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const DWORD c = image.ColourAt(x, y);
            BYTE* p = row.data() + static_cast<std::size_t>(x) * samples;
            p[0] = static_cast<BYTE>(c >> 16);
            p[1] = static_cast<BYTE>(c >> 8);
            p[2] = static_cast<BYTE>(c);
            if (samples == 4)
                p[3] = static_cast<BYTE>(c >> 24);
        }
        ok = TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    // Closing writes the last strip and the directory through the callbacks, so the bytes are
    // complete only after it.
    TIFFClose(tiff);
    return ok ? file.bytes : std::string {};
}
