#include "engine/text/FitCaption.h"

#include "engine/text/MarkupTextRenderer.h"
#include "tests/engine/TextTestSupport.h"
#include "tests/support/GbkPrint.h"

#include <gtest/gtest.h>

namespace {

using namespace text_test;
using testing_support::Gbk;

struct Fit {
    POINT offset;
    std::string caption;
    TextState state;
};

Fit FitIn(int width, int height, std::string caption, int marginX = 0, int marginY = 0, int fixedSize = 0)
{
    Fit fit;
    fit.caption = std::move(caption);
    fit.offset = FitCaption(width, height, fit.caption, fit.state, marginX, marginY, fixedSize);
    return fit;
}

TEST(FitCaption, TwoCharactersInAButton)
{
    const Fit fit = FitIn(80, 30, "确定");
    EXPECT_EQ(fit.offset, (POINT { 10, 5 }));
    EXPECT_EQ(fit.state.size, 20);
    EXPECT_EQ(fit.state.pitch, 10);
    EXPECT_EQ(fit.state.leftMargin, 10);
    EXPECT_EQ(fit.state.rowSpace, 0);
    EXPECT_EQ(Gbk(fit.caption), Gbk("确定"));
}

// One row, two rows, shortened, fixed sizes: offset, size, pitch, row space
// and what is left of the caption.
TEST(FitCaption, BoxesAndCaptions)
{
    struct Case {
        int width, height;
        const char* caption;
        int marginX, marginY, fixedSize;
        POINT offset;
        int size, pitch, rowSpace;
        const char* left;
    } cases[] = {
        { 100, 30, "OK", 0, 0, 0, { 26, 5 }, 20, 28, 0, "OK" },
        { 80, 30, "确", 0, 0, 0, { 30, 5 }, 20, 0, 0, "确" }, // one character: no pitch to share out
        { 40, 30, "a", 0, 0, 0, { 15, 5 }, 20, 0, 0, "a" },
        { 60, 60, "确定取消", 0, 0, 0, { 10, 6 }, 20, 0, 8, "确定取消" }, // two rows of two
        { 40, 20, "确定取消确定", 0, 0, 0, { 6, 4 }, 12, 2, 0, "确.." },
        { 40, 20, "确定取消", 0, 0, 20, { 10, 0 }, 20, 0, 0, "确" },
        { 10, 20, "确定", 0, 0, 20, { 0, 0 }, 20, 0, 0, "" },
        // The fourth byte from the end is a lead byte whose trail is '@':
        // the cut keeps the character whole.
        { 20, 20, "ab\x81@cd", 0, 0, 0, { 4, 7 }, 6, 0, 0, "ab.." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            platform::GbkToUtf8(c.caption) + " in " + std::to_string(c.width) + "x" + std::to_string(c.height));
        const Fit fit = FitIn(c.width, c.height, c.caption, c.marginX, c.marginY, c.fixedSize);
        EXPECT_EQ(Gbk(fit.caption), Gbk(c.left));
        if (fit.caption.empty())
            continue;
        EXPECT_EQ(fit.offset, c.offset);
        EXPECT_EQ(fit.state.size, c.size);
        EXPECT_EQ(fit.state.pitch, c.pitch);
        EXPECT_EQ(fit.state.rowSpace, c.rowSpace);
        EXPECT_EQ(fit.state.leftMargin, c.offset.x);
    }
}

// What FitCaption chose, drawn: the caption sits in the middle of the box.
TEST(FitCaption, TheRendererDrawsTheCaptionCentred)
{
    struct Case {
        int width, height;
        const char* caption;
        Box drawn;
    } cases[] = {
        { 80, 30, "确定", { 10, 5, 70, 25 } },
        { 100, 30, "OK", { 26, 5, 74, 25 } },
        { 60, 60, "确定取消", { 10, 6, 50, 54 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::GbkToUtf8(c.caption));
        auto renderer = BoxRenderer();
        TextState state;
        renderer->GetState(state);
        std::string caption = c.caption;
        const POINT offset = FitCaption(c.width, c.height, caption, state, 0, 0, 0);
        renderer->ApplyState(state);
        PixelSurface box(c.width, c.height);
        renderer->Render(box, offset.x, offset.y, caption);
        EXPECT_EQ(BoundsOf(box), c.drawn);
    }
}

// Short boxes and odd captions: the arithmetic never divides by zero and
// never leaves a split character.
TEST(FitCaption, NoCaptionBreaksIt)
{
    const char* captions[] = { "", "a", "ab", "确", "\x81", "a\x81", "\x81@", "确定", "确定取消", "ab\x81@cd\x81@\x81@",
        "确定取消确定取消确定取消确定取消" };
    for (const char* caption : captions) {
        for (int width : { 0, 1, 7, 40, 300 }) {
            for (int height : { 0, 1, 9, 40 }) {
                for (int fixed : { 0, 12, 400 }) {
                    std::string text = caption;
                    TextState state;
                    FitCaption(width, height, text, state, 0, 0, fixed);
                    FitCaption(width, height, text, state, 3, 2, fixed);
                    // What is left is a prefix of whole characters, then maybe "..".
                    std::string kept
                        = text.size() >= 2 && text.ends_with("..") ? text.substr(0, text.size() - 2) : text;
                    const std::string original = caption;
                    ASSERT_EQ(original.compare(0, kept.size(), kept), 0) << platform::GbkToUtf8(text);
                    std::size_t pos = 0;
                    while (pos < kept.size())
                        pos += static_cast<unsigned char>(kept[pos]) >= 0x81 && pos + 1 < original.size() ? 2 : 1;
                    EXPECT_EQ(pos, kept.size()) << platform::GbkToUtf8(text);
                }
            }
        }
    }
}

} // namespace
