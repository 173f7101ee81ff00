// A frame drawn with changed areas only must show the very pixels a full
// redraw of the same scene shows: translucent sprites over one another,
// changed rectangles that overlap, sprites cut by the screen's edges, items
// hidden and shown, a turned sprite, a canvas, and whole-screen redraws.
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/DirtyRects.h"
#include "tests/engine/SceneTestSupport.h"
#include "tests/support/RectPrint.h"

#include <algorithm>
#include <functional>

namespace {

using namespace scene_test;

// A translucent picture whose every pixel differs, so that a misplaced or
// doubled blend shows.
WriterImage Gradient(int width, int height, DWORD seed, BYTE alpha)
{
    WriterImage image = Solid(width, height, 0, true);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const DWORD r = (seed * 37 + static_cast<DWORD>(x) * 11) & 0xFF;
            const DWORD g = (seed * 91 + static_cast<DWORD>(y) * 13) & 0xFF;
            const DWORD b = (seed * 53 + static_cast<DWORD>(x + y) * 7) & 0xFF;
            image.colours[static_cast<std::size_t>(y) * width + x] = (DWORD { alpha } << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return image;
}

bool Meet(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class DirtyFrameTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        reference.Resize(64, 48);
    }

    // The pictures, once for all the cases.
    void AddPictures()
    {
        pictureA = AddPng("a", Gradient(14, 10, 1, 0xC0));
        pictureB = AddPng("b", Gradient(9, 13, 2, 0x80));
        pictureC = AddPng("c", Gradient(11, 11, 3, 0xFF));
    }

    // The scene: translucent sprites on layers 1 and 2 that overlap, a
    // turned one, and a text-like canvas on layer 3.
    void Build()
    {
        low = &Image(1, pictureA, 20, 18, 14, 10, 1);
        high = &Image(2, pictureB, 26, 22, 9, 13, 2);
        edge = &Image(1, pictureC, 5, 40, 11, 11, 3);
        turned = &Image(2, pictureA, 46, 14, 14, 10, 4);
        turned->SetAngle(30.0);
        turned->Refresh();
        auto canvas = std::make_unique<CCanvasEntity>(&files.manager);
        canvas->SetId(nextId++);
        canvas->InitGeometry("", 40, 36, 16, 8, 0.0, 5, true, 1.0);
        canvas->Create(16, 8, 0, 0xFF00FF);
        for (LONG x = 0; x < 16; x += 2)
            canvas->PutPixel(x, x / 2, RGB(250, 240, 10));
        canvas->AttachToLayer(&screen, 3);
        plane = &Keep(std::move(canvas));
    }

    // Draws the frame with changed areas into the target and the same scene
    // whole into a fresh picture; the two must agree pixel for pixel.
    void ExpectSameAsFullRedraw(const char* step)
    {
        ASSERT_EQ(Frame(), 0) << step;
        const bool wasFull = fullRedraw;
        screen.InvalidateAll();
        screen.SetFullRedraw(true);
        reference.Fill(kSentinel);
        ASSERT_EQ(screen.Draw(1000, reference.Desc()), 0) << step;
        screen.SetFullRedraw(wasFull);
        int wrong = 0;
        for (int y = 0; y < target.Height(); ++y) {
            for (int x = 0; x < target.Width(); ++x) {
                if (target.At(x, y) != reference.At(x, y) && ++wrong <= 3)
                    ADD_FAILURE() << step << ": at " << x << ", " << y << " " << std::hex << target.At(x, y) << " for "
                                  << reference.At(x, y);
            }
        }
        EXPECT_EQ(wrong, 0) << step;
    }

    PixelSurface reference;
    std::int32_t pictureA = 0;
    std::int32_t pictureB = 0;
    std::int32_t pictureC = 0;
    CImageEntity* low = nullptr;
    CImageEntity* high = nullptr;
    CImageEntity* edge = nullptr;
    CImageEntity* turned = nullptr;
    CCanvasEntity* plane = nullptr;
    bool fullRedraw = false;
};

TEST_F(DirtyFrameTest, ChangedAreasShowWhatAFullRedrawShows)
{
    struct Background {
        const char* name;
        std::function<void()> set;
    };
    const Background backgrounds[] = {
        { "pre-rendered picture",
            [this] {
                screen.SetBackgroundImage(
                    AddPng("cloth1", Gradient(64, 48, 9, 0xFF)), 0, 0, 64, 48, BACKGROUND_PRERENDERED);
            } },
        { "picture drawn each frame",
            [this] { screen.SetBackgroundImage(AddPng("cloth2", Gradient(32, 24, 5, 0xFF)), 0, 0, 32, 24, 0); } },
        { "colour", [this] { screen.SetBackgroundMode(BACKGROUND_COLOUR); } },
    };
    AddPictures();
    for (const Background& background : backgrounds) {
        SCOPED_TRACE(background.name);
        entities.clear();
        background.set();
        Build();
        ExpectSameAsFullRedraw("first frame");

        // Old and new places share no edge: two changed rectangles that overlap.
        low->MoveBy(3, 2);
        low->Refresh();
        high->MoveBy(-2, 3);
        high->Refresh();
        ASSERT_EQ(Frame(), 0);
        const std::vector<RECT> rects = screen.GetDirtyRects();
        bool overlapping = false;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                overlapping = overlapping || Meet(rects[i], rects[j]);
        }
        EXPECT_TRUE(overlapping) << "the case is made";
        low->MoveBy(3, 2);
        low->Refresh();
        high->MoveBy(-2, 3);
        high->Refresh();
        ExpectSameAsFullRedraw("overlapping rectangles");

        // Cut by the left and bottom edges, then by the right and top ones.
        edge->MoveTo(1, 46);
        edge->Refresh();
        ExpectSameAsFullRedraw("at the left and bottom edges");
        edge->MoveTo(62, 2);
        edge->Refresh();
        ExpectSameAsFullRedraw("at the right and top edges");

        turned->RotateBy(25.0);
        turned->Refresh();
        ExpectSameAsFullRedraw("turned further");

        // A layer's items switched off, then on again where others moved meanwhile.
        low->Hide();
        low->Refresh();
        turned->Hide();
        turned->Refresh();
        ExpectSameAsFullRedraw("items hidden");
        high->MoveBy(4, -1);
        high->Refresh();
        low->Show();
        low->Refresh();
        turned->Show();
        turned->Refresh();
        ExpectSameAsFullRedraw("shown again");

        plane->MoveBy(-5, 1);
        plane->Refresh();
        ExpectSameAsFullRedraw("canvas moved");

        screen.InvalidateAll();
        high->MoveBy(1, 1);
        high->Refresh();
        ExpectSameAsFullRedraw("the whole screen invalidated");

        fullRedraw = true;
        screen.SetFullRedraw(true);
        low->MoveBy(-6, 0);
        low->Refresh();
        ExpectSameAsFullRedraw("full redraw");
        fullRedraw = false;
        screen.SetFullRedraw(false);
        low->MoveBy(2, 5);
        low->Refresh();
        ExpectSameAsFullRedraw("changed areas again");
    }
}

TEST_F(DirtyFrameTest, OnlyTheListedRectanglesOfTheTargetChange)
{
    screen.SetBackgroundImage(AddPng("cloth", Gradient(64, 48, 9, 0xFF)), 0, 0, 64, 48, BACKGROUND_PRERENDERED);
    AddPictures();
    Build();
    ASSERT_EQ(Frame(), 0);
    target.Fill(kSentinel);
    low->MoveBy(3, 2);
    low->Refresh();
    edge->MoveTo(62, 46);
    edge->Refresh();
    ASSERT_EQ(Frame(), 0);
    const std::vector<RECT>& rects = screen.GetDirtyRects();
    ASSERT_GE(rects.size(), 2u);
    int wrong = 0;
    for (int y = 0; y < target.Height(); ++y) {
        for (int x = 0; x < target.Width(); ++x) {
            bool listed = false;
            for (const RECT& r : rects)
                listed = listed || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
            if ((target.At(x, y) != kSentinel) != listed && ++wrong <= 3)
                ADD_FAILURE() << x << ", " << y << (listed ? " not drawn" : " drawn outside");
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(DisjointCoverTest, CoversEachPixelOfTheRectanglesOnceWithinTheBounds)
{
    const RECT bounds { 0, 0, 40, 30 };
    struct Case {
        const char* name;
        std::vector<RECT> rects;
        std::size_t pieces;
    };
    const Case cases[] = {
        { "none", {}, 0 },
        { "one", { { 3, 4, 10, 9 } }, 1 },
        { "overlapping", { { 2, 2, 12, 10 }, { 8, 6, 20, 14 } }, 3 },
        { "one inside another", { { 2, 2, 20, 20 }, { 5, 5, 9, 9 } }, 1 },
        { "side by side on the same rows", { { 2, 2, 8, 9 }, { 8, 2, 15, 9 } }, 1 },
        { "a cross", { { 10, 0, 14, 30 }, { 0, 12, 40, 16 } }, 3 },
        { "past every edge", { { -5, -3, 6, 4 }, { 35, 25, 50, 40 }, { -1, 10, 41, 11 } }, 3 },
        { "wholly outside or empty", { { 40, 0, 45, 5 }, { 5, 5, 5, 9 }, { 7, 8, 9, 3 } }, 0 },
        { "three on one spot", { { 4, 4, 9, 9 }, { 4, 4, 9, 9 }, { 6, 6, 12, 12 } }, 3 },
    };
    for (const Case& c : cases) {
        std::vector<RECT> cover { { 1, 1, 2, 2 } };
        DisjointCover(c.rects, bounds, cover);
        EXPECT_EQ(cover.size(), c.pieces) << c.name;
        int wrong = 0;
        for (LONG y = -6; y < 42; ++y) {
            for (LONG x = -6; x < 52; ++x) {
                const auto holds
                    = [&](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
                const bool wanted = holds(bounds) && std::any_of(c.rects.begin(), c.rects.end(), holds);
                const auto times = std::count_if(cover.begin(), cover.end(), holds);
                if (times != (wanted ? 1 : 0) && ++wrong <= 3)
                    ADD_FAILURE() << c.name << ": " << x << ", " << y << " covered " << times << " times";
            }
        }
    }
}

} // namespace
