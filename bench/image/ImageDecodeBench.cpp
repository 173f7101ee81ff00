// Decoding pictures of the table's logical screen, 744 x 710: through the
// resource manager's decode into an ImageRecord, and by each library
// called directly into a plain buffer (the floor).
#include "engine/resources/ResourceManager.h"
#include "tools/make-assets/ImageWriters.h"

#include <benchmark/benchmark.h>
#include <csetjmp>
#include <cstring>
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace {

// Times the decoding of one generated picture per format, once through
// ResourceManager::DecodeImageFile and once through the format's own library. The encoded bytes
// are made on first use and kept, so both benchmarks of a format read the same input from memory.
// Throughput counts picture pixels, not bytes, because the direct GIF path stops at one-byte
// palette indices while the direct PNG and JPEG paths write four bytes a pixel.
constexpr int kWidth = 744;
constexpr int kHeight = 710;

// Each direct call makes a new buffer per picture, as a load does; both
// sides pay for their allocation.

// A table-like picture: soft gradients, a felt-like texture and some hard edges.
WriterImage TablePicture(bool indexed)
{
    WriterImage image;
    image.width = kWidth;
    image.height = kHeight;
    if (indexed) {
        for (int i = 0; i < 256; ++i)
            image.palette.push_back(
                RGB(static_cast<BYTE>(i), static_cast<BYTE>((i * 7) & 0xFF), static_cast<BYTE>(255 - i)));
    }
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Blocks of 40 x 60 pixels, every fifth one along a row or column, give the hard
            // edges. The block at x 0 to 39 in the top row is one, and the next there starts at x
            // = 200.
            const bool tile = (x / 40 + y / 60) % 5 == 0;
            const int grain = (x * 13 + y * 7) % 9;
            // The sums stay within a byte: at most 116 for red, 159 for green and 48 for blue. The
            // shifts that pack the colour therefore cannot spill into a neighbouring channel.
            const DWORD r = tile ? 240u : static_cast<DWORD>(20 + y / 8 + grain);
            const DWORD g = tile ? 235u : static_cast<DWORD>(90 + x / 12 + grain);
            const DWORD b = tile ? 220u : static_cast<DWORD>(40 + grain);
            // Just one of the two arrays is filled, matching the palette choice above. The index
            // sum can reach 247 + 141 + 8 = 396, so the mask wraps it to 140 to stay inside the
            // 256 palette entries.
            if (indexed)
                image.indices.push_back(static_cast<BYTE>(tile ? 250 : (x / 3 + y / 5 + grain) & 0xFF));
            else
                image.colours.push_back(0xFF000000u | (r << 16) | (g << 8) | b);
        }
    }
    return image;
}

const std::string& PngFile()
{
    // Encoded on the first call only. Callers fetch the reference before their timed loop, which
    // keeps the encoding out of the measurement.
    static const std::string file = WritePng(TablePicture(false));
    return file;
}
const std::string& JpegFile()
{
    static const std::string file = WriteJpeg(TablePicture(false), 85);
    return file;
}
const std::string& GifFile()
{
    static const std::string file = WriteGif({ TablePicture(true) });
    return file;
}

void Finish(benchmark::State& state)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight);
}

void DecodeIntoImageRecord(benchmark::State& state, const std::string& file, const char* extension)
{
    for (auto _ : state) {
        ImageRecord image;
        image.colourKey = 0xFF00FF;
        const int ok = ResourceManager::DecodeImageFile(
            reinterpret_cast<const BYTE*>(file.data()), file.size(), extension, image);
        if (ok == 0)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.pixels.data());
    }
    Finish(state);
}

void BM_PngIntoImageRecord(benchmark::State& state)
{
    DecodeIntoImageRecord(state, PngFile(), ".png");
}
void BM_JpegIntoImageRecord(benchmark::State& state)
{
    DecodeIntoImageRecord(state, JpegFile(), ".jpg");
}
void BM_GifIntoImageRecord(benchmark::State& state)
{
    DecodeIntoImageRecord(state, GifFile(), ".gif");
}

// libpng's simplified interface, straight into a BGRA buffer.
void BM_PngDirect(benchmark::State& state)
{
    const std::string& file = PngFile();
    for (auto _ : state) {
        png_image image {};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        // Set after the header is read, because that call fills in the format itself, and before
        // PNG_IMAGE_SIZE, which depends on it: 744 x 710 x 4 = 2,112,960 bytes.
        image.format = PNG_FORMAT_BGRA;
        std::vector<BYTE> buffer(PNG_IMAGE_SIZE(image));
        // A row stride of 0 means tightly packed rows. On success this call also releases what the
        // begin call allocated.
        png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr);
        benchmark::DoNotOptimize(buffer.data());
    }
    Finish(state);
}

// libjpeg straight into a BGRA buffer, one call for all rows.
void BM_JpegDirect(benchmark::State& state)
{
    const std::string& file = JpegFile();
    for (auto _ : state) {
        std::vector<BYTE> buffer(static_cast<std::size_t>(kWidth) * kHeight * 4);
        std::vector<JSAMPROW> rows(kHeight);
        for (int y = 0; y < kHeight; ++y)
            rows[static_cast<std::size_t>(y)] = buffer.data() + static_cast<std::size_t>(y) * kWidth * 4;
        jpeg_decompress_struct info {};
        jpeg_error_mgr errors {};
        // The error handler must be in place before the decompressor is created, since creation
        // already reports through it.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()), file.size());
        jpeg_read_header(&info, TRUE);
        // Reading the header picks a default output colour space, so the choice has to come after
        // it and before decompression starts. Four bytes a pixel match the row pointers, which are
        // 2,976 bytes apart.
        info.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&info);
        // The library may return fewer rows than asked for, so each pass continues at
        // output_scanline until all are read.
        while (info.output_scanline < info.output_height)
            jpeg_read_scanlines(&info, rows.data() + info.output_scanline, info.output_height - info.output_scanline);
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(buffer.data());
    }
    Finish(state);
}

// A read cursor over bytes owned elsewhere; at never passes the file's size.
struct GifInput {
    const std::string* file;
    std::size_t at;
};

int ReadGif(GifFileType* gif, GifByteType* out, int length)
{
    auto* input = static_cast<GifInput*>(gif->UserData);
    // Clamped to what is left: with 10 bytes in the file and at = 8, a request for 4 yields 2 and
    // the next yields 0, which giflib sees as a short read.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), input->file->size() - input->at);
    std::memcpy(out, input->file->data() + input->at, n);
    input->at += n;
    return static_cast<int>(n);
}

// giflib's whole-file read, the indices copied into a plain buffer.
void BM_GifDirect(benchmark::State& state)
{
    const std::string& file = GifFile();
    for (auto _ : state) {
        std::vector<BYTE> buffer(static_cast<std::size_t>(kWidth) * kHeight);
        GifInput input { &file, 0 };
        int error = 0;
        // giflib keeps the pointer to input and already reads the header here, so input must
        // outlive the handle.
        GifFileType* gif = DGifOpen(&input, ReadGif, &error);
        DGifSlurp(gif);
        // Copied before the close, which frees the saved images. The length relies on the first
        // frame being the full 744 x 710, one index per pixel.
        std::memcpy(buffer.data(), gif->SavedImages[0].RasterBits, buffer.size());
        DGifCloseFile(gif, &error);
        benchmark::DoNotOptimize(buffer.data());
    }
    Finish(state);
}

} // namespace

// Registered in pairs, the direct call first, so each format's floor is reported beside its full
// decode.
BENCHMARK(BM_PngDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngIntoImageRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegIntoImageRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifIntoImageRecord)->Unit(benchmark::kMillisecond);
