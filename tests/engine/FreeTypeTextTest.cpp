// The renderer on FreeType glyphs: where the coverage lands, how it is
// blended, the synthetic styles, the glyph cache, and a sample picture.
#include "engine/text/FitCaption.h"
#include "engine/text/FreeTypeRasterizer.h"
#include "engine/text/MarkupTextRenderer.h"
#include "tests/engine/PngFile.h"
#include "tests/engine/TextTestSupport.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using namespace text_test;

// Builds a new renderer for each call, so settings made by one test do not reach another. It uses
// EXPECT because ASSERT cannot return from a function with a result.
std::unique_ptr<CMarkupTextRenderer> FreeTypeRenderer()
{
    auto renderer = std::make_unique<CMarkupTextRenderer>();
    EXPECT_EQ(renderer->Init(), 1);
    ApplyDefaultFont(*renderer);
    return renderer;
}

// Counts the pixels with any alpha in the box; the right and bottom edges are not part of it.
int CountIn(const PixelSurface& s, const Box& box)
{
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            count += (s.At(x, y) >> 24) != 0;
    return count;
}

int MaxAlpha(const PixelSurface& s)
{
    DWORD most = 0;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            most = std::max(most, s.At(x, y) >> 24);
    return static_cast<int>(most);
}

TEST(FreeTypeText, CoverageStaysInsideTheTwoCells)
{
    auto renderer = FreeTypeRenderer();
    renderer->SetColour(RGB(200, 100, 50));
    PixelSurface target(60, 30);
    renderer->Render(target, 5, 3, "确定");
    const Box all = BoundsOf(target);
    // Two cells of 20 x 20 from (5, 3) end at x = 45 and y = 23, so no coverage may lie beyond
    // them.
    EXPECT_GE(all.left, 5);
    EXPECT_GE(all.top, 3);
    EXPECT_LE(all.right, 45);
    EXPECT_LE(all.bottom, 23);
    // Both cells carry a real character: many pixels, some fully covered.
    EXPECT_GT(CountIn(target, { 5, 3, 25, 23 }), 60);
    EXPECT_GT(CountIn(target, { 25, 3, 45, 23 }), 60);
    EXPECT_GE(MaxAlpha(target), 250);
    // Grey levels, not a bitmap of on and off.
    std::set<DWORD> levels;
    for (int y = 0; y < target.Height(); ++y)
        for (int x = 0; x < target.Width(); ++x)
            levels.insert(target.At(x, y) >> 24);
    EXPECT_GT(levels.size(), 8u);
}

TEST(FreeTypeText, BlendOnTransparentAndOpaqueTargets)
{
    auto renderer = FreeTypeRenderer();
    const COLORREF colour = RGB(200, 100, 50);
    renderer->SetColour(colour | 0xAB000000); // the top byte is not drawn
    PixelSurface transparent(60, 30);
    renderer->Render(transparent, 0, 0, "确定");
    PixelSurface opaque(60, 30);
    const DWORD back = PixelFromColour(RGB(10, 220, 90), 128);
    opaque.Fill(back);
    renderer->Render(opaque, 0, 0, "确定");
    const DWORD source = PixelFromColour(colour, 0);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 60; ++x) {
            // On a transparent target the alpha is the coverage itself, so this first picture
            // gives the coverage used to work out the second.
            const DWORD c = transparent.At(x, y) >> 24;
            // A transparent pixel takes the colour and the coverage as its alpha.
            EXPECT_EQ(transparent.At(x, y), c == 0 ? 0u : source | c << 24) << x << "," << y;
            DWORD expected = back;
            // An uncovered pixel has to stay as it was: the formula below would turn a 10 into 10
            // x 255 >> 8 = 9.
            if (c != 0) {
                // The alpha never drops below the target's own 128; heavier coverage raises it.
                expected = std::max<DWORD>(128, c) << 24;
                for (int shift : { 0, 8, 16 }) {
                    const DWORD s = source >> shift & 0xFF;
                    const DWORD d = back >> shift & 0xFF;
                    // Shifting by 8 divides by 256, not 255, so even full coverage falls a little
                    // short: 200 over 10 at 255 gives 51000 >> 8 = 199. At coverage 128 it is
                    // 26870 >> 8 = 104.
                    expected |= ((s * c + d * (255 - c)) >> 8) << shift;
                }
            }
            EXPECT_EQ(opaque.At(x, y), expected) << x << "," << y;
        }
    }
}

TEST(FreeTypeText, BoldItalicAndUnderlineChangeTheGlyph)
{
    auto renderer = FreeTypeRenderer();
    const auto draw = [&](const char* text) {
        PixelSurface target(40, 30);
        renderer->Render(target, 0, 0, text);
        return target;
    };
    const PixelSurface plain = draw("确a");
    const PixelSurface bold = draw("<bold>确a");
    const PixelSurface italic = draw("<italic>确a");
    const PixelSurface underline = draw("<underline>确a");
    EXPECT_GT(CountDrawn(bold), CountDrawn(plain) * 11 / 10);
    EXPECT_NE(CountDrawn(italic), 0);
    EXPECT_NE(std::vector<DWORD>(italic.Pixels(), italic.Pixels() + 1200),
        std::vector<DWORD>(plain.Pixels(), plain.Pixels() + 1200));
    // The underline is a full row across both cells, inside them.
    int fullRows = 0;
    // The first 20 rows and 30 columns are the two cells: 20 wide for the Chinese character and 10
    // for the Latin one.
    for (int y = 0; y < 20; ++y) {
        bool full = true;
        for (int x = 0; x < 30; ++x)
            full = full && (underline.At(x, y) >> 24) == 255;
        fullRows += full;
    }
    EXPECT_GE(fullRows, 1);
    EXPECT_EQ(BoundsOf(underline).bottom <= 20, true);
}

TEST(FreeTypeText, AFaceWithoutChineseStillDrawsChineseAndTheSystemFaceIsTheStandIn)
{
    auto renderer = FreeTypeRenderer();
    PixelSurface target(40, 30);
    renderer->Render(target, 0, 0, "<fontname=\"DejaVu Sans\">确a");
    EXPECT_GT(CountIn(target, { 0, 0, 20, 20 }), 60);
    EXPECT_GT(CountIn(target, { 20, 0, 30, 20 }), 10);
}

TEST(FreeTypeText, TheGlyphCacheChangesNoPixel)
{
    // The same characters come back under other styles and sizes, such as 确 first plain at 16 and
    // later styled at 30. A cache that confused two of them would draw a wrong glyph.
    const std::string text = "<size=16>确定取消<bold>确定<size=30;italic>Ab<underline>g确</bold>OK,.";
    auto uncached = FreeTypeRenderer();
    uncached->SetGlyphCacheEnabled(false);
    auto cached = FreeTypeRenderer();
    PixelSurface expected(300, 60);
    uncached->Render(expected, 0, 0, text);
    for (int pass = 0; pass < 2; ++pass) { // cold, then warm
        SCOPED_TRACE(pass);
        PixelSurface target(300, 60);
        // Gives both passes the same start size, whatever the size tags left behind.
        cached->SetSize(20);
        cached->Render(target, 0, 0, text);
        EXPECT_TRUE(std::equal(target.Pixels(), target.Pixels() + 300 * 60, expected.Pixels()));
        uncached->SetSize(20);
    }
}

// A picture to look at: fitted captions, mixed sizes and colours, a wrapped paragraph.
TEST(FreeTypeText, SampleWrittenToPng)
{
    auto renderer = FreeTypeRenderer();
    PixelSurface sample(360, 240);
    sample.Fill(PixelFromColour(RGB(250, 248, 236)));
    // Draws one button: fills its box, fits the caption, renders it on a surface of its own and
    // copies it over. That surface is as large as the button, which keeps the caption inside it.
    const auto button = [&](int left, int top, int width, int height, const char* caption) {
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                sample.At(x, y) = PixelFromColour(RGB(70, 110, 170));
        TextState state;
        renderer->GetState(state);
        std::string text = caption;
        const POINT offset = FitCaption(width, height, text, state, 0, 0, 0);
        renderer->ApplyState(state);
        renderer->SetColour(RGB(255, 255, 255));
        PixelSurface face(width, height);
        renderer->Render(face, offset.x, offset.y, text);
        // Only pixels with coverage are copied, so the button's fill shows between the strokes,
        // and their alpha is made full so that the picture stays opaque.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (face.At(x, y) >> 24)
                    sample.At(left + x, top + y) = face.At(x, y) | 0xFF000000u;
        // The fitted size, pitch and margin are in the renderer by now; the next drawing must not
        // inherit them.
        ApplyDefaultFont(*renderer);
    };
    button(10, 10, 80, 30, "确定");
    button(100, 10, 80, 30, "取消");
    button(190, 10, 60, 60, "开始游戏");
    button(260, 10, 90, 24, "自动托管设置");
    renderer->SetColour(RGB(30, 30, 30));
    renderer->Render(sample, 10, 80,
        "<size=16>普通<size=24;color=255>红色大字<size=16;rgb=0,128,0>绿色</color> <bold>粗体</bold> "
        "<italic>斜体</italic> <underline>下划线</underline>");
    TextState state;
    renderer->GetState(state);
    // Margins of 10 on each side of the 360 wide picture leave 340 for the wrapped text, from x =
    // 10 to 350.
    state.leftMargin = 10;
    state.rightMargin = 10;
    state.rowSpace = 4;
    renderer->ApplyState(state);
    renderer->SetColour(RGB(20, 40, 120));
    renderer->Render(sample, 10, 120,
        "<size=16>麻将是一种四人游戏，每人轮流摸牌和打牌。Wild tiles stand in for any tile; "
        "谁先和牌谁就赢得这一局。");
    EXPECT_GT(CountIn(sample, { 10, 120, 350, 140 }), 0);
    // A relative name, so the picture lands in the working directory, and it is left there after
    // the test.
    const std::string path = "markup-text-sample.png";
    ASSERT_TRUE(WritePng(path, sample));
    PixelSurface back;
    ASSERT_TRUE(ReadPng(path, back));
    ASSERT_EQ(back.Width(), sample.Width());
    // The file has to read back to the very same 360 x 240 pixels, so a value lost in writing or
    // reading would show.
    EXPECT_TRUE(std::equal(back.Pixels(), back.Pixels() + 360 * 240, sample.Pixels()));
}

} // namespace
