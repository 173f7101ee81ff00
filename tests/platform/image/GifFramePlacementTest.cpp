// Animated GIFs whose frames do not cover the logical screen: a frame
// placed partly or wholly off the screen is drawn and, when its disposal
// asks, cleared only where it lies on the screen, in both of the reader's
// layouts (one colour table: indices; tables of their own: true colour).
#include "platform/image/Picture.h"
#include "tests/platform/image/ImageFuzzInput.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::ImageFormat;
using platform::Picture;
using platform::RgbQuad;

constexpr int kScreenWidth = 4, kScreenHeight = 2;
constexpr int kEntries = 16;

// Entry i of the file's global table; a frame's own table holds entry
// (i + 8) % 16 of it at i, so a frame drawn from it shows other colours.
GifColorType GlobalColour(int i)
{
    return GifColorType { static_cast<GifByteType>(i * 16), static_cast<GifByteType>(255 - i * 16),
        static_cast<GifByteType>(i * 5) };
}

// One image of the file, all of one index.
struct PlacedFrame {
    int left, top, width, height;
    GifByteType index;
    int disposal = DISPOSE_DO_NOT;
    bool ownTable = false;
    int transIndex = NO_TRANSPARENT_COLOR;
};

struct MapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

int Append(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    return length;
}

std::string WritePlacedGif(const std::vector<PlacedFrame>& frames)
{
    std::unique_ptr<ColorMapObject, MapFree> global(GifMakeMapObject(kEntries, nullptr));
    std::unique_ptr<ColorMapObject, MapFree> own(GifMakeMapObject(kEntries, nullptr));
    for (int i = 0; i < kEntries; ++i) {
        global->Colors[i] = GlobalColour(i);
        own->Colors[i] = GlobalColour((i + 8) % kEntries);
    }
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, Append, &error);
    if (gif == nullptr)
        return {};
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, kScreenWidth, kScreenHeight, 8, 0, global.get()) == GIF_OK;
    for (const PlacedFrame& frame : frames) {
        GraphicsControlBlock control {};
        control.DisposalMode = frame.disposal;
        control.TransparentColor = frame.transIndex;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK
            && EGifPutImageDesc(
                   gif, frame.left, frame.top, frame.width, frame.height, false, frame.ownTable ? own.get() : nullptr)
                == GIF_OK;
        std::vector<GifPixelType> line(static_cast<std::size_t>(frame.width), frame.index);
        for (int y = 0; ok && y < frame.height; ++y)
            ok = EGifPutLine(gif, line.data(), frame.width) == GIF_OK;
        // The library keeps a copy of a frame's own table, which a frame
        // after it without one, or closing the file, would leak.
        GifFreeMapObject(gif->Image.ColorMap);
        gif->Image.ColorMap = nullptr;
    }
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    return ok ? out : std::string {};
}

struct PlacementCase {
    const char* name;
    PlacedFrame placed; // drawn over a screen of index 1, then cleared to the background (index 0)
    bool indexed;
    // Each frame as shown, rows top-down, "/" between rows: one hex digit a
    // pixel, the entry of the global table whose colour it shows.
    const char* shown[3];
};

class GifFramePlacement : public ::testing::TestWithParam<PlacementCase> { };

TEST_P(GifFramePlacement, DrawsAndClearsOnlyWhereTheFrameMeetsTheScreen)
{
    const PlacementCase& c = GetParam();
    PlacedFrame cleared = c.placed;
    cleared.disposal = DISPOSE_BACKGROUND;
    const std::string file = WritePlacedGif({
        { 0, 0, kScreenWidth, kScreenHeight, 1 }, cleared,
        { 0, 0, 1, 1, 3 }, // marks that the frame after the cleared one still draws
    });
    ASSERT_FALSE(file.empty());
    const auto* bytes = reinterpret_cast<const BYTE*>(file.data());
    Picture picture;
    ASSERT_TRUE(picture.Decode(bytes, file.size(), ImageFormat::Gif));
    ASSERT_EQ(picture.GetNumFrames(), 3);
    for (long f = 0; f < 3; ++f) {
        picture.SetFrame(f);
        ASSERT_EQ(picture.GetWidth(), static_cast<DWORD>(kScreenWidth));
        ASSERT_EQ(picture.GetHeight(), static_cast<DWORD>(kScreenHeight));
        ASSERT_EQ(picture.GetPaletteSize(), c.indexed ? kEntries * 4u : 0u);
        const std::string shown = c.shown[f];
        for (int row = 0; row < kScreenHeight; ++row) {
            for (int x = 0; x < kScreenWidth; ++x) {
                const char digit = shown[static_cast<std::size_t>(row * (kScreenWidth + 1) + x)];
                const int entry = digit <= '9' ? digit - '0' : digit - 'a' + 10;
                const long y = kScreenHeight - 1 - row;
                if (c.indexed) {
                    EXPECT_EQ(picture.GetPixelIndex(x, y), entry) << "frame " << f << " at " << x << "," << row;
                }
                const GifColorType want = GlobalColour(entry);
                EXPECT_EQ(picture.GetPixelColor(x, y), (RgbQuad { want.Blue, want.Green, want.Red, 0 }))
                    << "frame " << f << " at " << x << "," << row;
            }
        }
    }
    FeedImageReader(ImageFormat::Gif, bytes, file.size()); // the fuzzing's own checks of every frame
}

INSTANTIATE_TEST_SUITE_P(GifReader, GifFramePlacement,
    ::testing::Values(
        PlacementCase { "PastTheRightEdge", { 1024, 0, 4, 2, 2 }, true, { "1111/1111", "1111/1111", "3111/1111" } },
        PlacementCase { "BelowTheScreen", { 0, 1024, 4, 2, 2 }, true, { "1111/1111", "1111/1111", "3111/1111" } },
        PlacementCase { "AcrossTheCorner", { 2, 1, 4, 2, 2 }, true, { "1111/1111", "1111/1122", "3111/1100" } },
        PlacementCase { "PastTheRightEdgeOwnTable", { 1024, 0, 4, 2, 2, DISPOSE_DO_NOT, true }, false,
            { "1111/1111", "1111/1111", "3111/1111" } },
        PlacementCase { "AcrossTheCornerOwnTable", { 2, 1, 4, 2, 2, DISPOSE_DO_NOT, true }, false,
            { "1111/1111", "1111/11aa", "3111/1100" } }),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST(GifReader, AClearIndexPastTheTableLeavesEveryPixelInTheTable)
{
    // Frames smaller than the screen, so the canvas shows where they are not.
    const std::string file = WritePlacedGif({
        { 0, 0, 1, 1, 5, DISPOSE_DO_NOT, false, 255 },
        { 1, 1, 2, 1, 6, DISPOSE_BACKGROUND, false, 255 },
        { 3, 0, 1, 2, 7, DISPOSE_DO_NOT, false, 200 },
    });
    ASSERT_FALSE(file.empty());
    const auto* bytes = reinterpret_cast<const BYTE*>(file.data());
    Picture picture;
    ASSERT_TRUE(picture.Decode(bytes, file.size(), ImageFormat::Gif));
    ASSERT_EQ(picture.GetNumFrames(), 3);
    const char* shown[3] = { "5000/0000", "5000/0660", "5007/0007" };
    for (long f = 0; f < 3; ++f) {
        picture.SetFrame(f);
        EXPECT_EQ(picture.GetTransIndex(), -1) << "frame " << f; // names no entry of the table
        for (int row = 0; row < kScreenHeight; ++row) {
            for (int x = 0; x < kScreenWidth; ++x)
                EXPECT_EQ(
                    picture.GetPixelIndex(x, kScreenHeight - 1 - row), shown[f][row * (kScreenWidth + 1) + x] - '0')
                    << "frame " << f << " at " << x << "," << row;
        }
    }
    FeedImageReader(ImageFormat::Gif, bytes, file.size());
}

} // namespace
