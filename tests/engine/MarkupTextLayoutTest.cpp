// The renderer's layout and tags, on glyphs that fill their cells.
#include "engine/core/EngineHostHooks.h"
#include "engine/text/MarkupTextRenderer.h"
#include "tests/engine/PixelColours.h"
#include "tests/engine/TextTestSupport.h"
#include "tests/support/GbkPrint.h"

#include <gtest/gtest.h>

namespace {

using namespace text_test;
using engine_testing::kBluePixel;
using engine_testing::kGreenPixel;
using engine_testing::kRedPixel;
using testing_support::Gbk;

// A COLORREF keeps red in its lowest byte and blue in the third, so 255 is red and blue is 255 *
// 65536 = 16711680. The tags below write colours as these decimal numbers.
constexpr COLORREF kGreenColour = RGB(0, 255, 0);
constexpr COLORREF kRedColour = 255;
constexpr COLORREF kBlueColour = RGB(0, 0, 255);
static_assert(kGreenPixel == PixelFromColour(kGreenColour) && kRedPixel == PixelFromColour(kRedColour)
    && kBluePixel == PixelFromColour(kBlueColour));

class MarkupLayout : public ::testing::Test {
protected:
    MarkupLayout()
        : renderer(BoxRenderer(&rendered))
        , surface(200, 100)
    {
        renderer->SetColour(kGreenColour);
    }
    void Draw(std::string_view text, int x = 0, int y = 0) { renderer->Render(surface, x, y, text); }

    std::vector<RenderedGlyph> rendered;
    std::unique_ptr<CMarkupTextRenderer> renderer;
    PixelSurface surface;
};

TEST_F(MarkupLayout, ColourTagAndItsCloser)
{
    Draw("<color=255>A</color>B");
    // Boxes are left, top, right, bottom, with the last two exclusive. At size 20 a narrow
    // character is 10 wide and 20 high, so A fills columns 0 to 9 and B 10 to 19.
    EXPECT_EQ(BoundsOf(surface, kRedPixel), (Box { 0, 0, 10, 20 }));
    EXPECT_EQ(BoundsOf(surface, kGreenPixel), (Box { 10, 0, 20, 20 }));
    EXPECT_EQ(Characters(rendered), "AB");
}

// Which characters a text draws: tags that are no tags are text.
TEST_F(MarkupLayout, WhatIsATag)
{
    // The colour item with its semicolon has 10 characters, so 245 more semicolons bring the body
    // to 255, the longest that still counts as a tag. One more makes 256, and the whole is drawn
    // as text. The added semicolons are empty items and have no effect.
    const std::string padding(255 - 10, ';'); // "color=255;" and the rest: a body of 255
    struct Case {
        std::string text;
        std::string drawn;
    } cases[] = {
        { "<foo>x", "<foo>x" },
        { "<>x", "<>x" },
        { "<" + std::string(300, 'a'), "<" + std::string(300, 'a') },
        { "<color=255;" + padding + ">x", "x" },
        { "<color=255;" + padding + ";>x", "<color=255;" + padding + ";>x" }, // a body of 256
        { "<rgb=1,2>x", "<rgb=1,2>x" },
        { "<rgb=1,2,3>x", "x" },
        { "<script:foo>x", "x" },
        { "<script>x", "x" },
        { "<//:a note>x", "x" },
        { "<// note>x", "<// note>x" },
        { "<;;>x", "x" },
        { "<color=255;foo>x", "x" },
        { "<SIZE=30>x", "x" },
        { "<size=10", "<size=10" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        rendered.clear();
        // A renderer of its own for each case, since a size or colour that a case leaves open
        // would carry over. The longest text, 301 narrow characters, takes 3010 of the 4000
        // columns and so stays on one line.
        auto wide = BoxRenderer(&rendered);
        PixelSurface target(4000, 40);
        wide->Render(target, 0, 0, c.text);
        EXPECT_EQ(Characters(rendered), c.drawn);
    }
}

TEST_F(MarkupLayout, ItemsBeforeAnUnknownOneStayApplied)
{
    Draw("<bold;foo>x<rgb=10,20,30>y");
    ASSERT_EQ(rendered.size(), 2u);
    EXPECT_EQ(rendered[0].font.weight, 700);
    EXPECT_EQ(BoundsOf(surface, PixelFromColour(RGB(10, 20, 30))), (Box { 10, 0, 20, 20 }));
}

TEST_F(MarkupLayout, NamesAreReadWithoutCaseAndFontItemsResetItalicAndUnderline)
{
    // Setting bold to 650 drops the italic and underline of b, so c has the weight alone. The face
    // name comes back in lower case. Closing bold returns e to weight 400, and closing fontname
    // gives f the default face again.
    Draw("<SIZE=30>a<italic;underline>b<bold=650>c<fontname=\"SimHei\">d</bold>e</fontname>f");
    ASSERT_EQ(rendered.size(), 6u);
    EXPECT_EQ(rendered[0].font.size, 30);
    EXPECT_TRUE(rendered[1].font.italic && rendered[1].font.underline);
    EXPECT_EQ(rendered[2].font.weight, 650);
    EXPECT_FALSE(rendered[2].font.italic || rendered[2].font.underline);
    EXPECT_EQ(Gbk(rendered[3].font.face), Gbk("simhei"));
    EXPECT_EQ(rendered[4].font.weight, 400);
    EXPECT_EQ(Gbk(rendered[5].font.face), Gbk("宋体"));
}

TEST_F(MarkupLayout, SizeIsClampedAndThenNothingDraws)
{
    Draw("<size=400>");
    EXPECT_EQ(renderer->State().size, 300);
    // The size left at 300 is taller than the 100 rows of the surface. x and y share one line, so
    // y is lost too, although it would fit by itself.
    Draw("x<size=20>y");
    EXPECT_EQ(CountDrawn(surface), 0);
    renderer->SetSize(20);
    Draw("x");
    EXPECT_EQ(BoundsOf(surface), (Box { 0, 0, 10, 20 }));
}

TEST_F(MarkupLayout, GridAdvancesAndPitch)
{
    Draw("a确b");
    // A double-byte character is as wide as the size and a narrow one half of it: 10 + 20 + 10 =
    // 40.
    EXPECT_EQ(BoundsOf(surface), (Box { 0, 0, 40, 20 }));
    surface.Fill(0);
    // Pitch 2: a narrow character after the first starts 2 pixels later, a double-byte one 4.
    Draw("<pitch=2>确<color=255>定", 0, 30);
    EXPECT_EQ(BoundsOf(surface, kGreenPixel), (Box { 0, 30, 20, 50 }));
    EXPECT_EQ(BoundsOf(surface, kRedPixel), (Box { 24, 30, 44, 50 }));
    surface.Fill(0);
    renderer->SetColour(kGreenColour);
    Draw("<pitch=2>a<color=255>b", 0, 60);
    EXPECT_EQ(BoundsOf(surface, kRedPixel), (Box { 12, 60, 22, 80 }));
}

TEST_F(MarkupLayout, CharactersOfOneLineShareTheBaseline)
{
    // The size 30 character sets the line's height, and the two of size 20 start at row 30 - 20 =
    // 10. Across, the widths 20, 30 and 10 put the right edges at 20, 50 and 60.
    Draw("确<size=30;color=255>定<size=20;color=16711680>x", 0, 0);
    EXPECT_EQ(BoundsOf(surface, kGreenPixel), (Box { 0, 10, 20, 30 }));
    EXPECT_EQ(BoundsOf(surface, kRedPixel), (Box { 20, 0, 50, 30 }));
    EXPECT_EQ(BoundsOf(surface, kBluePixel), (Box { 50, 10, 60, 30 }));
}

TEST_F(MarkupLayout, WrappingAndLinesThatDoNotFit)
{
    PixelSurface narrow(50, 100);
    renderer->Render(narrow, 0, 0, "abcdefgh");
    EXPECT_EQ(BoundsOf(narrow), (Box { 0, 0, 50, 40 }));
    EXPECT_EQ(narrow.At(30, 30) >> 24, 0u); // "fgh" ends at 30

    // Without wrap a too long line draws nothing at all.
    narrow.Fill(0);
    TextState state;
    renderer->GetState(state);
    state.wrap = 0;
    renderer->ApplyState(state);
    renderer->Render(narrow, 0, 0, "abcdefgh");
    EXPECT_EQ(CountDrawn(narrow), 0);
    // The list still holds just the eight letters of the first call: the line that is too long, 80
    // pixels for 50, adds no glyph.
    EXPECT_EQ(Characters(rendered), "abcdefgh");

    // A second line that does not fit the height: the first is drawn, then nothing.
    state.wrap = 1;
    renderer->ApplyState(state);
    PixelSurface low(50, 30);
    renderer->Render(low, 0, 0, "abcdefgh");
    EXPECT_EQ(BoundsOf(low), (Box { 0, 0, 50, 20 }));
    // A first line taller than the target draws nothing.
    low.Fill(0);
    // Row 11 plus a height of 20 ends at 31, one row past the target.
    renderer->Render(low, 0, 11, "a");
    EXPECT_EQ(CountDrawn(low), 0);
}

TEST_F(MarkupLayout, BreaksEndLinesAndTwoLeaveAnEmptyLine)
{
    TextState state;
    renderer->GetState(state);
    state.wrap = 0;
    renderer->ApplyState(state);
    Draw("a<break><color=255>b<break><break><color=16711680>c");
    EXPECT_EQ(BoundsOf(surface, kGreenPixel), (Box { 0, 0, 10, 20 }));
    EXPECT_EQ(BoundsOf(surface, kRedPixel), (Box { 0, 20, 10, 40 }));
    // The empty line is as high as the size.
    EXPECT_EQ(BoundsOf(surface, kBluePixel), (Box { 0, 60, 10, 80 }));

    // Measuring, an empty line is 1 pixel high: b's line ends at 40, then
    // 1 pixel, then c's baseline 20 lower.
    int width = 0;
    int height = 0;
    renderer->Measure(0, 0, "a<break>b<break><break>c", width, height);
    EXPECT_EQ(height, 61);
    EXPECT_EQ(width, 10);
}

TEST_F(MarkupLayout, MeasureGivesTheWidestLineAndTheLastBaseline)
{
    // Heights add up the lines and the row space between them, as in 20 + 3 + 20 = 43. Widths take
    // the widest line and include the right margin, as in 20 + 5 = 25. A line of mixed sizes is as
    // high as its largest: 10 + 15 wide and 30 high. The empty text still counts as one line of 1
    // pixel.
    struct Case {
        const char* text;
        int width;
        int height;
    } cases[] = {
        { "abc", 30, 20 },
        { "确定<break>a", 40, 40 },
        { "<rightmargin=5>ab", 25, 20 },
        { "<rowspace=3>a<break>b", 10, 43 },
        { "a<size=30>b", 25, 30 },
        { "", 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto fresh = BoxRenderer();
        int width = -1;
        int height = -1;
        fresh->Measure(0, 0, c.text, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
    std::vector<RenderedGlyph> none;
    auto counting = BoxRenderer(&none);
    int width = 0;
    int height = 0;
    counting->Measure(0, 0, "abc", width, height);
    EXPECT_TRUE(none.empty()); // measuring renders no glyph
}

TEST_F(MarkupLayout, AnUnclosedColourCarriesOverToTheNextText)
{
    Draw("<color=255>a");
    Draw("b", 20, 0);
    EXPECT_EQ(BoundsOf(surface, kRedPixel), (Box { 0, 0, 30, 20 }));
    EXPECT_EQ(renderer->State().colour, kRedColour);
}

TEST_F(MarkupLayout, AnOverflowRestoresTheStateTheTextStartedWith)
{
    PixelSurface small(30, 20);
    // At size 10 a letter is 5 wide, so 30 columns take 6 letters and 20 rows take two lines. The
    // 16 letters need a third line; that overflow undoes colour and size, unlike the unclosed
    // colour of a text that fits.
    renderer->Render(small, 0, 0, "<color=255;size=10>a<color=16711680>bcdefghijklmnop");
    EXPECT_EQ(renderer->State().colour, kGreenColour);
    EXPECT_EQ(renderer->State().size, 20);
}

TEST_F(MarkupLayout, LeftMarginStartsTheLinesAndTheFirstLineAtTheLarger)
{
    PixelSurface narrow(60, 100);
    // The start column is the larger of x = 5 and the margin of 20. From there to column 60 is
    // room for four letters, and the other two fill columns 20 to 39 of the second line.
    renderer->Render(narrow, 5, 0, "<leftmargin=20>abcdef");
    // The first line starts at the margin, the second too.
    EXPECT_EQ(BoundsOf(narrow), (Box { 20, 0, 60, 40 }));
    EXPECT_EQ(narrow.At(39, 30) >> 24, 255u); // "ef" on the second line
    EXPECT_EQ(narrow.At(40, 30) >> 24, 0u);
}

TEST_F(MarkupLayout, ScriptItemsAreKeptOnceAndBounded)
{
    Draw("a<script:one>b");
    ASSERT_EQ(renderer->ScriptItems().size(), 1u);
    EXPECT_EQ(renderer->ScriptItems().front(), "script:one");
    // Together with script:one these are 11 items more than the limit. Newer ones push out earlier
    // ones, so the count stays at the limit and the last item is number limit + 9.
    for (std::size_t i = 0; i < CMarkupTextRenderer::kScriptItemLimit + 10; ++i)
        Draw("<script:" + std::to_string(i) + ">");
    EXPECT_EQ(renderer->ScriptItems().size(), CMarkupTextRenderer::kScriptItemLimit);
    EXPECT_EQ(renderer->ScriptItems().back(), "script:" + std::to_string(CMarkupTextRenderer::kScriptItemLimit + 9));
    renderer->Init();
    EXPECT_TRUE(renderer->ScriptItems().empty());
}

TEST_F(MarkupLayout, ALeadByteAtTheEndDrawsNothing)
{
    // 0x81 opens a two-byte GBK character; with no second byte after it, it is dropped without
    // taking up a column.
    Draw("ab\x81");
    EXPECT_EQ(Characters(rendered), "ab");
    EXPECT_EQ(BoundsOf(surface), (Box { 0, 0, 20, 20 }));
}

// Whatever the text, the tags and the margins, every pixel written lies
// inside the target, and the layout ends.
TEST_F(MarkupLayout, GlyphsStayInsideTheTarget)
{
    // The extreme numbers are the ends of the int range, where adding a margin or pitch to a
    // column could overflow. The others push margins, size and row spacing below zero or cut a
    // character short.
    const char* texts[] = {
        "<leftmargin=-10>abc",
        "<rightmargin=-25>abcdefgh",
        "<rightmargin=-2147483648>abc",
        "<rightmargin=2147483647>abc",
        "<pitch=2147483647>abc确定",
        "<pitch=-2147483648>abc确定",
        "<rowspace=-2147483648>abcdefghijklmn",
        "<rowspace=-100>abcdefghijklmnopqrstuvwxyz",
        "<leftmargin=2147483647>ab",
        "<size=-5>abc<size=299>d",
        "<break><break><break><break><break>x",
        "<size=1>abc<size=2>def",
        "\x81\x81\x81",
    };
    constexpr int kWidth = 45;
    constexpr int kHeight = 40;
    constexpr DWORD kCanary = 0x12345678;
    for (const char* text : texts) {
        for (const int x : { -5, 0, 30 }) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(x));
            // The target lies between two guard rows.
            std::vector<DWORD> memory(static_cast<std::size_t>(kWidth) * (kHeight + 2), kCanary);
            // One guard row of 45 pixels lies on each side of the 45 x 40 target, so a write up to
            // a row too far changes a canary.
            DWORD* pixels = memory.data() + kWidth;
            std::fill(pixels, pixels + kWidth * kHeight, 0);
            auto fresh = BoxRenderer();
            TextState state;
            fresh->GetState(state);
            // With the margin at -10 the start column -5 is the larger of the two and stays
            // negative, so the left edge has something to clip.
            state.leftMargin = -10;
            fresh->ApplyState(state);
            fresh->Render(pixels, kWidth, kHeight, x, 0, text);
            for (int i = 0; i < kWidth; ++i) {
                EXPECT_EQ(memory[i], kCanary);
                EXPECT_EQ(memory[memory.size() - 1 - i], kCanary);
            }
            int width = 0;
            int height = 0;
            fresh->Measure(x, 0, text, width, height);
        }
    }
}

TEST_F(MarkupLayout, NegativeColumnsAreNotDrawn)
{
    TextState state;
    renderer->GetState(state);
    state.leftMargin = -10;
    renderer->ApplyState(state);
    PixelSurface target(40, 30);
    // The glyph covers columns -5 to 4. Unclipped, its first pixel in row 1 would land at index 1
    // * 40 - 5 = 35, which is in row 0, and the box would start at the top.
    renderer->Render(target, -5, 1, "a");
    // Columns 0..4 of the glyph's rows; nothing wraps round into the row above.
    EXPECT_EQ(BoundsOf(target), (Box { 0, 1, 5, 21 }));
}

TEST(MarkupRenderer, InitFailureIsLoggedAndShownAndNothingDraws)
{
    std::vector<std::string> boxes;
    SetMessageBoxHandler([&](std::string_view text, std::string_view) { boxes.emplace_back(text); });
    CMarkupTextRenderer renderer(std::make_unique<BoxGlyphRasterizer>(nullptr, false));
    EXPECT_EQ(renderer.Init(), 0);
    // The handler refers to the local list boxes, so it is taken out before the test ends.
    SetMessageBoxHandler(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Gbk(boxes[0].substr(0, 8)), Gbk("字体创建"));
    ApplyDefaultFont(renderer);
    PixelSurface target(40, 30);
    renderer.Render(target, 0, 0, "a");
    EXPECT_EQ(CountDrawn(target), 0);
}

TEST(MarkupRenderer, DefaultsAndStateCopies)
{
    CMarkupTextRenderer renderer(std::make_unique<BoxGlyphRasterizer>());
    renderer.Init();
    EXPECT_EQ(renderer.State().colour, CMarkupTextRenderer::kDefaultColour);
    ApplyDefaultFont(renderer);
    TextState state;
    renderer.GetState(state);
    EXPECT_EQ(state.size, 20);
    EXPECT_EQ(state.wideAdvance, 20);
    EXPECT_EQ(state.weight, 400);
    EXPECT_EQ(state.wrap, 1);
    EXPECT_EQ(Gbk(state.face), Gbk("宋体"));
    state.size = 1000;
    state.pitch = 7;
    renderer.ApplyState(state);
    EXPECT_EQ(renderer.State().size, 300);
    // The wide advance is 20 in the copy passed in, yet comes out as 300: it follows the clamped
    // size. The pitch is taken over as given.
    EXPECT_EQ(renderer.State().wideAdvance, 300);
    EXPECT_EQ(renderer.State().pitch, 7);
}

} // namespace
