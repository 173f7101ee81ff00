// One frame of the table's logical screen, 744 x 710, drawn by each path.
// Throughput is reported in pixels per second (items) and bytes per second.
#include "engine/render/DrawImage.h"
#include "engine/render/UnrotatedBlit.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace {

// Times one full-surface draw per iteration for several combinations of image flags, source size
// and t passed to DrawImage, beside a plain memcpy of the same number of bytes as a reference.
// Each benchmark builds its source with FrameImage and its own target before the timed loop, so
// none depends on what ran earlier. After the loop Finish turns the iteration count into
// throughput.
constexpr int kWidth = 744;
constexpr int kHeight = 710;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;

ImageRecord FrameImage(DWORD flags)
{
    // The fixed seed gives every benchmark identical pixels, so results differ by drawing path and
    // not by content.
    std::mt19937 random(7);
    ImageRecord image;
    image.width = kWidth;
    image.height = kHeight;
    image.frameCount = 1;
    image.flags = flags;
    image.pixels.resize(kPixels * 4);
    for (std::size_t i = 0; i < kPixels; ++i) {
        const DWORD p = random();
        // A sprite sheet's mix: mostly opaque, some clear, some edges.
        const DWORD roll = p % 16;
        // Rolls 0 to 11 become opaque, 12 and 13 clear, 14 and 15 take bits 8 to 15 as alpha. For
        // p = 0x1234560E the roll is 14, alpha is 0x56 and the stored pixel is 0x5634560E.
        const DWORD alpha = roll < 12 ? 255 : (roll < 14 ? 0 : (p >> 8) & 0xFF);
        const DWORD pixel = (p & 0x00FFFFFF) | (alpha << 24);
        std::memcpy(&image.pixels[i * 4], &pixel, 4);
    }
    return image;
}

void Finish(benchmark::State& state)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kPixels));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kPixels) * 4);
}

void BM_Memcpy(benchmark::State& state)
{
    const ImageRecord image = FrameImage(0);
    PixelSurface target(kWidth, kHeight);
    for (auto _ : state) {
        std::memcpy(target.Pixels(), image.pixels.data(), kPixels * 4);
        benchmark::ClobberMemory();
    }
    Finish(state);
}

void Draw(benchmark::State& state, DWORD imageFlags, int drawWidth, int drawHeight, double t)
{
    const ImageRecord image = FrameImage(imageFlags);
    PixelSurface target(kWidth, kHeight);
    // Filled once, outside the timing, so blended runs draw over the result of the iteration
    // before.
    target.Fill(0xFF204060);
    for (auto _ : state) {
        DrawRecord record;
        record.viewX = record.x = kWidth / 2;
        record.viewY = record.y = kHeight / 2;
        record.width = drawWidth;
        record.height = drawHeight;
        DrawImage(target.Desc(), record, image, 0, 0, kWidth, kHeight, t, 0xFF00FF);
        benchmark::ClobberMemory();
    }
    Finish(state);
}

void BM_OpaqueCopy(benchmark::State& state) { Draw(state, 0, kWidth, kHeight, 1.0); }
void BM_KeyBlit(benchmark::State& state) { Draw(state, IMAGE_COLOUR_KEY, kWidth, kHeight, 1.0); }
void BM_AlphaBlit(benchmark::State& state) { Draw(state, IMAGE_ALPHA, kWidth, kHeight, 1.0); }
void BM_TranslucentAlphaBlit(benchmark::State& state) { Draw(state, IMAGE_ALPHA, kWidth, kHeight, 0.5); }
// Drawn from a half-size source stretched to the full frame, as the logical
// screen is stretched to a larger window.
void BM_ScaledBlit(benchmark::State& state)
{
    const ImageRecord image = FrameImage(IMAGE_ALPHA);
    PixelSurface target(kWidth, kHeight);
    for (auto _ : state) {
        DrawRecord record;
        record.viewX = record.x = kWidth / 2;
        record.viewY = record.y = kHeight / 2;
        record.width = kWidth;
        record.height = kHeight;
        // Only the 372 x 355 corner of the full-size image is read, so one source pixel covers 2 x
        // 2 target pixels. Finish still counts the 528,240 target pixels.
        DrawImage(target.Desc(), record, image, 0, 0, kWidth / 2, kHeight / 2, 1.0, 0xFF00FF);
        benchmark::ClobberMemory();
    }
    Finish(state);
}

} // namespace

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_OpaqueCopy);
BENCHMARK(BM_KeyBlit);
BENCHMARK(BM_AlphaBlit);
BENCHMARK(BM_TranslucentAlphaBlit);
BENCHMARK(BM_ScaledBlit);
