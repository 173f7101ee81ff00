// A frame drawn with changed areas only must show the very pixels a full
// redraw of the same scene shows: translucent sprites over one another,
// changed rectangles that overlap, sprites cut by the screen's edges, items
// hidden and shown, a turned sprite, a canvas, and whole-screen redraws. The
// frame is composed a band of rows at a time: sprites across the bands' edges
// at every column of the wide rows, with see-through edges, at full and at
// partial strength over a background with clear pixels, must show what
// drawing each of them over the whole picture in turn shows.
#include "engine/scene/CanvasEntity.h"
#include "engine/render/DrawImage.h"
#include "engine/scene/DirtyRects.h"
#include "tests/engine/SceneTestSupport.h"
#include "tests/support/RectPrint.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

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

// An opaque picture whose left and right three columns fade out and whose
// corners are clear.
WriterImage FadingEdges(int width, int height, DWORD seed)
{
    WriterImage image = Gradient(width, height, seed, 0xFF);
    const BYTE fade[] = { 0x40, 0x80, 0xC0 };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int fromSide = std::min(x, width - 1 - x);
            const bool corner = fromSide < 2 && (y < 2 || y >= height - 2);
            DWORD& p = image.colours[static_cast<std::size_t>(y) * width + x];
            if (corner)
                p &= 0x00FFFFFFu;
            else if (fromSide < 3)
                p = (p & 0x00FFFFFFu) | (DWORD { fade[fromSide] } << 24);
        }
    }
    return image;
}

// The scene of bands and blocks over an opaque cloth, where opaque pixels are
// written without the target being read, or over one with a clear stripe.
class BandsTest : public DirtyFrameTest {
protected:
    void Check(bool clearStripe);
};

TEST_F(BandsTest, BandsOfRowsShowWhatEachSpriteDrawnWholeInTurnShows)
{
    {
        SCOPED_TRACE("opaque cloth");
        Check(false);
    }
    entities.clear();
    SCOPED_TRACE("cloth with a clear stripe");
    Check(true);
}

void BandsTest::Check(bool clearStripe)
{
    // Three bands and part of a fourth; the sprites' widths are odd.
    constexpr int kWidth = 98;
    constexpr int kHeight = 3 * kComposeBandRows + 22;
    screen.Init(kWidth, kHeight);
    screen.SetFullRedraw(false);
    target.Resize(kWidth, kHeight);
    // Where the stripe is clear a sprite's pixels are copied, not blended.
    WriterImage cloth = Gradient(kWidth, kHeight, 9, 0xFF);
    for (int y = 0; y < kHeight && clearStripe; ++y) {
        for (int x = 30; x < 41; ++x)
            cloth.colours[static_cast<std::size_t>(y) * kWidth + x] &= 0x00FFFFFFu;
    }
    const std::string name = clearStripe ? "striped" : "opaque";
    const std::int32_t clothId = AddPng(name + "-cloth", cloth);
    screen.SetBackgroundImage(clothId, 0, 0, kWidth, kHeight, BACKGROUND_PRERENDERED);
    struct Sprite {
        std::int32_t picture;
        int width, height;
    };
    const Sprite kinds[] = {
        { AddPng(name + "-edges", FadingEdges(21, 19, 4)), 21, 19 }, // odd sizes
        { AddPng(name + "-opaque", Gradient(16, 12, 5, 0xFF)), 16, 12 }, // two whole blocks of eight
        { AddPng(name + "-narrow", FadingEdges(13, 70, 6)), 13, 70 }, // taller than a band
    };
    // One sprite of each kind at each of the eight columns of a block, its
    // middle on or next to a band's edge; a second row of them at partial strength.
    std::vector<CImageEntity*> sprites;
    for (int column = 0; column < 8; ++column) {
        for (int k = 0; k < 3; ++k) {
            const Sprite& kind = kinds[k];
            const LONG x = column * 11 + kind.width / 2 + 1 - (column == 0 ? 6 : 0);
            const LONG y = kComposeBandRows * (1 + (column + k) % 3) + (column % 3) - 1;
            CImageEntity& e = Image(1 + k % 2, kind.picture, x, y, kind.width, kind.height, column);
            if (column % 2 == 1)
                e.SetBrightness(0.6);
            e.Refresh();
            sprites.push_back(&e);
        }
    }
    // Cut by the right and bottom edges.
    Image(2, kinds[0].picture, kWidth - 4, kHeight - 3, 21, 19, 9).Refresh();

    // Each visible sprite drawn over the whole picture, by layer, depth and id.
    const auto drawEachInTurn = [&] {
        // The cloth as the screen lays it on a clear picture: its clear pixels stay 0.
        PixelSurface whole(kWidth, kHeight);
        const ImageRecord& clothImage = *files.manager.GetImage(clothId);
        std::memcpy(whole.Pixels(), clothImage.pixels.data(), static_cast<std::size_t>(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (PixelAlpha(whole.At(x, y)) == 0)
                    whole.At(x, y) = 0;
            }
        }
        std::vector<CEntity*> order;
        for (const auto& e : entities)
            order.push_back(e.get());
        std::stable_sort(order.begin(), order.end(), [](const CEntity* a, const CEntity* b) {
            if (a->GetLayer() != b->GetLayer())
                return a->GetLayer() < b->GetLayer();
            return a->GetZ() != b->GetZ() ? a->GetZ() < b->GetZ() : a->GetId() < b->GetId();
        });
        for (CEntity* e : order) {
            auto& image = static_cast<CImageEntity&>(*e);
            DrawRecord record = e->GetDrawRecord();
            const ImageState& state = *static_cast<const ImageState*>(e->GetKindData()->payload);
            DrawImage(whole.Desc(), record, *files.manager.GetImage(state.imageId), 0, 0, image.GetWidth(),
                image.GetHeight(), e->GetBrightness(), kNoBackColour);
        }
        return whole;
    };
    const auto expectSame = [&](const char* step) {
        ASSERT_EQ(Frame(), 0) << step;
        const PixelSurface whole = drawEachInTurn();
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (target.At(x, y) != whole.At(x, y) && ++wrong <= 3)
                    ADD_FAILURE() << step << ": at " << x << ", " << y << " " << std::hex << target.At(x, y)
                                  << " for " << whole.At(x, y);
            }
        }
        EXPECT_EQ(wrong, 0) << step;
    };
    expectSame("first frame");
    // Steps down across the bands' edges and along the block's columns.
    for (int step = 0; step < 5; ++step) {
        for (std::size_t i = 0; i < sprites.size(); i += 2) {
            sprites[i]->MoveBy(step % 2 == 0 ? 3 : -1, step + 1);
            sprites[i]->Refresh();
        }
        expectSame("moved");
    }
    screen.SetFullRedraw(true);
    sprites[1]->MoveBy(1, 1);
    sprites[1]->Refresh();
    expectSame("full redraw");
}

// The composer's knowledge that no pixel of its regions is clear, which lets
// an opaque sprite's pixels be written without the target being read: a
// blend and a keyed copy keep it, a plain copy (which may bring clear pixels)
// ends it, and a draw that meets none of the regions leaves it as it was.
TEST_F(DirtyFrameTest, WhatADrawLeavesOfTheKnowledgeThatNoPixelIsClear)
{
    const ImageRecord& blended = *files.manager.GetImage(AddPng("blended", Gradient(12, 12, 3, 0xC0)));
    const ImageRecord& copied = *files.manager.GetImage(AddPng("copied", Solid(12, 12, kGreen)));
    ASSERT_TRUE(blended.HasAlpha());
    ASSERT_FALSE(copied.HasAlpha());
    target.Fill(kWhite);
    const RECT region { 10, 10, 40, 30 };
    struct Case {
        const char* name;
        const ImageRecord& image;
        double t;
        LONG x;
        bool kept;
    };
    const Case cases[] = {
        { "blended", blended, 1.0, 20, true },
        { "blended at partial strength", blended, 0.5, 20, true },
        { "copied", copied, 1.0, 20, false },
        { "copied at partial strength, keyed", copied, 0.5, 20, true },
        { "copied outside the region", copied, 1.0, 58, true },
    };
    for (const Case& c : cases) {
        DrawRecord record;
        record.viewX = c.x;
        record.viewY = 20;
        record.width = 12;
        record.height = 12;
        TargetKnowledge knowledge { true };
        DrawImage(target.Desc(), record, c.image, 0, 0, 12, 12, c.t, kNoBackColour, { &region, 1 }, &knowledge);
        EXPECT_EQ(knowledge.noClearPixel, c.kept) << c.name;
    }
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
