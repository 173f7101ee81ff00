// The screen on real surfaces: pictures decoded from files by the resource
// manager, drawn through the layers into the target, and only within the
// changed areas.
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/LinkEntity.h"
#include "tests/engine/PngFile.h"
#include "tests/engine/SceneTestSupport.h"
#include "tests/support/RectPrint.h"

#include <filesystem>

namespace {

using namespace scene_test;

// Adds one measuring tool to the shared scene. The tests fill the target with the sentinel, run a
// frame, and read from what is no longer sentinel which area the screen copied.
class GameScreenTest : public SceneFixture {
protected:
    // The pixels of the target that differ from the sentinel.
    RECT Touched() const
    {
        // The box starts inside out, so the first differing pixel sets all four edges. If no pixel
        // differs it comes back as it is, and right == -1 is how a caller sees that nothing was
        // copied. The start of 1000 assumes a target smaller than that.
        RECT box { 1000, 1000, -1, -1 };
        for (int y = 0; y < target.Height(); ++y) {
            for (int x = 0; x < target.Width(); ++x) {
                // Only the bounding box is kept, so two separate areas come back as one rectangle
                // around both. A pixel drawn in the sentinel's own colour would count as
                // untouched.
                if (target.At(x, y) != kSentinel) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    // Right and bottom are one past the last pixel, as in a RECT, so the result
                    // compares directly with the rectangles the tests ask for.
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
            }
        }
        return box;
    }
};

TEST_F(GameScreenTest, FirstFrameDrawsEverythingThenNothingUntilSomethingChanges)
{
    const std::int32_t red = AddPng("red", Solid(8, 6, kRed));
    Image(1, red, 20, 20, 8, 6);
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(target.At(0, 0), 0xFF000000u) << "the black colour background";
    // Items are placed by their centre: 8 x 6 at (20, 20) covers x 16 to 23 and y 17 to 22. The
    // checks take the first and last pixel and the column just past them.
    EXPECT_EQ(target.At(16, 17), kRed);
    EXPECT_EQ(target.At(23, 22), kRed);
    EXPECT_EQ(target.At(24, 22), 0xFF000000u);
    // Drawing does not reset the changed state; it stays set until ClearChanged is called.
    EXPECT_TRUE(screen.IsChanged());

    screen.ClearChanged();
    target.Fill(kSentinel);
    // Frame gives 0 when it drew and -1 when there was nothing to do. The sentinel fill before it
    // proves that the target was left alone.
    EXPECT_EQ(Frame(), -1);
    EXPECT_EQ(Touched().right, -1) << "nothing copied";
    EXPECT_FALSE(screen.IsChanged());
}

TEST_F(GameScreenTest, SuccessiveFramesCopyOnlyTheChangedAreas)
{
    const std::int32_t red = AddPng("red", Solid(8, 6, kRed));
    const std::int32_t blue = AddPng("blue", Solid(10, 10, kBlue));
    CImageEntity& mover = Image(2, red, 10, 10, 8, 6);
    CImageEntity& still = Image(1, blue, 40, 30, 10, 10);
    // The first frame draws the whole view. It has to be out of the way before the sentinel fill,
    // or the copied area would not show the later change alone.
    Frame();

    target.Fill(kSentinel);
    mover.MoveTo(12, 10);
    mover.Refresh();
    ASSERT_EQ(Frame(), 0);
    // Old and new place share their top and bottom: one rectangle.
    ASSERT_EQ(screen.GetDirtyRects().size(), 1u);
    // The mover covered x 6 to 13 and now covers 8 to 15, with y 7 to 12 both times. Joined, that
    // is { 6, 7, 16, 13 }.
    EXPECT_EQ(screen.GetDirtyRects()[0], (RECT { 6, 7, 16, 13 }));
    EXPECT_EQ(Touched(), (RECT { 6, 7, 16, 13 }));
    // Columns 6 and 7 belong to the old place only, so they must be background again; column 8 is
    // the first of the new place.
    EXPECT_EQ(target.At(6, 7), 0xFF000000u) << "the background where it was";
    EXPECT_EQ(target.At(8, 7), kRed);

    // A brightness change alone redraws the item's area.
    target.Fill(kSentinel);
    still.SetBrightness(0.0);
    still.Refresh();
    ASSERT_EQ(Frame(), 0);
    // 10 x 10 about (40, 30). The area is redrawn although the item itself no longer shows, which
    // is what removes its old pixels.
    EXPECT_EQ(Touched(), (RECT { 35, 25, 45, 35 }));
    EXPECT_EQ(target.At(40, 30), 0xFF000000u) << "brightness 0 is not drawn";

    // Full redraw copies the whole view.
    target.Fill(kSentinel);
    screen.SetFullRedraw(true);
    // A single pixel is invalidated on purpose: with full redraw on, even that must bring the
    // whole 64 x 48 view.
    screen.InvalidateRect(0, 0, 1, 1);
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(Touched(), (RECT { 0, 0, 64, 48 }));
    EXPECT_EQ(target.At(9, 8), kRed);
}

TEST_F(GameScreenTest, AnInvalidatedRectangleOfAnySizeIsCopiedWhole)
{
    // Uses up the full first frame, so that each case below copies its own rectangle and nothing
    // else.
    Frame();
    // Odd and even sizes, odd and even corners: the copied area is exactly the
    // rectangle asked for, no column or row lost or shifted.
    const RECT cases[] = { { 0, 0, 5, 3 }, { 7, 9, 12, 10 }, { 3, 4, 11, 12 }, { 10, 1, 11, 2 } };
    for (const RECT& r : cases) {
        target.Fill(kSentinel);
        screen.InvalidateRect(r.left, r.top, r.right, r.bottom);
        ASSERT_EQ(Frame(), 0);
        // The comparison is exact on all four edges, so a column too many fails just as a lost one
        // does. The last case is a single pixel.
        EXPECT_EQ(Touched(), r);
    }
}

TEST_F(GameScreenTest, ItemsOverlappingAChangeAreRedrawnInDepthOrder)
{
    const std::int32_t red = AddPng("red", Solid(20, 20, kRed));
    const std::int32_t green = AddPng("green", Solid(6, 6, kGreen));
    // The last argument is the depth: green at 2 lies over red at 1. Red covers 10 to 29 both
    // ways, so green is still over it after moving to x 23 to 28.
    Image(1, red, 20, 20, 20, 20, 1);
    CImageEntity& top = Image(1, green, 20, 20, 6, 6, 2);
    Frame();
    top.MoveTo(26, 20);
    top.Refresh();
    Frame();
    // Red did not change itself. It is drawn again because it overlaps the area green left;
    // otherwise the background would show here.
    EXPECT_EQ(target.At(20, 20), kRed) << "the one below fills the hole";
    EXPECT_EQ(target.At(26, 20), kGreen);
}

TEST_F(GameScreenTest, BackgroundImageNarrowedToTheImageAndRefusedBeyondIt)
{
    WriterImage halves = Solid(32, 24, kRed);
    for (int y = 0; y < 24; ++y) {
        for (int x = 16; x < 32; ++x)
            halves.colours[y * 32 + x] = kGreen;
    }
    const std::int32_t id = AddPng("halves", halves);
    // The image is 32 wide, so a left edge at 40 has nothing to cut from. Refusal is the result 0,
    // as for the negative left edge below.
    EXPECT_EQ(screen.SetBackgroundImage(id, 40, 0, 8, 8, 0), 0) << "beyond the right edge";
    EXPECT_EQ(screen.SetBackgroundImage(id, -1, 0, 8, 8, 0), 0);
    // A rectangle wider than the image is narrowed to it: both halves show.
    EXPECT_EQ(screen.SetBackgroundImage(id, 0, 0, 500, 24, BACKGROUND_PRERENDERED), 999999);
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(target.At(0, 0), kRed);
    EXPECT_EQ(target.At(63, 47), kGreen);
    // The narrowed 32 x 24 cut is stretched to 64 x 48, so the seam at image column 16 lands at
    // view column 32. Without the narrowing it would lie elsewhere.
    EXPECT_EQ(target.At(31, 10), kRed);
    EXPECT_EQ(target.At(32, 10), kGreen);

    // Plain colour and the tile path (one tile at the world's origin).
    screen.SetBackgroundMode(3);
    // In this mode the image is drawn at its own size: the seam is back at column 16 and the
    // picture ends at (32, 24).
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(target.At(15, 0), kRed);
    EXPECT_EQ(target.At(16, 0), kGreen);
    // Zero, not the opaque black of the colour background: outside the tile this mode leaves no
    // colour at all.
    EXPECT_EQ(target.At(40, 30), 0u) << "beyond the tile";
    screen.SetBackgroundMode(BACKGROUND_COLOUR);
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(target.At(63, 47), 0xFF000000u);
}

// A background is cut from the image's first frame: its height is one
// frame's, so a rectangle reaching below the first frame is narrowed to it
// and one starting below it is refused, however many frames lie under it.
TEST_F(GameScreenTest, BackgroundImageIsClippedToTheFirstFrame)
{
    const std::int32_t id = AddFrames("two", 32, 24, { kRed, kGreen }, {});
    struct Case {
        const char* name;
        LONG y, height;
        LONG result;
    } cases[] = {
        { "the whole first frame", 0, 24, 999999 },
        { "reaching into the second frame", 16, 24, 999999 },
        { "the first frame's last row", 23, 24, 999999 },
        { "at the first frame's bottom: nothing left", 24, 24, 999999 },
        { "below the first frame", 30, 8, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Going back to the plain colour wipes the previous case's picture, so a red left over
        // from it cannot satisfy the checks below.
        screen.SetBackgroundMode(BACKGROUND_COLOUR);
        ASSERT_EQ(Frame(), 0);
        ASSERT_EQ(screen.SetBackgroundImage(id, 0, c.y, 32, c.height, BACKGROUND_PRERENDERED), c.result);
        // A refused rectangle shows nothing new, and one starting at row 24 is accepted but has no
        // rows left, so there is no red to look for.
        if (c.result == 0 || c.y >= 24)
            continue;
        ASSERT_EQ(Frame(), 0);
        // The rows shown, stretched over the view, are all the first frame's.
        EXPECT_EQ(target.At(0, 0), kRed);
        // The bottom corner is the telling one. From row 16, a cut of 24 rows not narrowed to 8
        // would run into the green frame and show it here.
        EXPECT_EQ(target.At(63, 47), kRed);
    }
}

TEST_F(GameScreenTest, APictureLargerThanItsCellShowsItsOwnArtInTheMarginsAndCarriesOnPastIt)
{
    // 80 x 48: a white first and last column, blue and green beside the
    // 64-wide red cell in its middle.
    WriterImage picture = Solid(80, 48, kRed);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 80; ++x) {
            DWORD& c = picture.colours[static_cast<std::size_t>(y * 80 + x)];
            // By column: 0 white, 1 to 7 blue, 8 to 71 red, 72 to 78 green, 79 white. Each colour
            // thus tells which part of the picture a target pixel came from.
            c = x == 0 || x == 79 ? kWhite : x < 8 ? kBlue : x >= 72 ? kGreen : kRed;
        }
    const std::int32_t id = AddPng("wide", picture);
    screen.SetViewMargin(10, 4);
    // The 64 x 48 view plus a margin of 10 on both sides and 4 above and below.
    target.Resize(84, 56);
    ASSERT_EQ(screen.SetBackgroundImage(id, 8, 0, 64, 48, BACKGROUND_PRERENDERED), 999999);
    ASSERT_EQ(Frame(), 0);
    // The view: the cell.
    EXPECT_EQ(target.At(10, 4), kRed);
    // The last pixel of the view: 10 + 64 - 1 across and 4 + 48 - 1 down.
    EXPECT_EQ(target.At(73, 51), kRed);
    // The margins: the picture around the cell, as far as it goes.
    EXPECT_EQ(target.At(3, 20), kBlue);
    // Picture column 8 sits at target column 10, so target x shows picture column x - 2: here 7,
    // the last blue one.
    EXPECT_EQ(target.At(9, 20), kBlue);
    EXPECT_EQ(target.At(74, 20), kGreen);
    EXPECT_EQ(target.At(80, 20), kGreen);
    // Past the picture its edges carry on: across and up and down.
    EXPECT_EQ(target.At(0, 20), kWhite);
    // Target column 2 is picture column 0 itself; columns 0 and 1 lie left of the picture and
    // repeat it.
    EXPECT_EQ(target.At(2, 20), kWhite);
    EXPECT_EQ(target.At(81, 20), kWhite);
    EXPECT_EQ(target.At(83, 20), kWhite);
    // Target row 0 is four rows above the picture, so column 3 of its first row is carried
    // upwards.
    EXPECT_EQ(target.At(5, 0), kBlue);
    EXPECT_EQ(target.At(40, 55), kRed);
    EXPECT_EQ(target.At(83, 55), kWhite);

    // A cell stretched over the view would not line up with what lies
    // around it: the margins carry its own edges on.
    ASSERT_EQ(screen.SetBackgroundImage(id, 8, 0, 32, 24, BACKGROUND_PRERENDERED), 999999);
    ASSERT_EQ(Frame(), 0);
    // The cut now holds only red columns 8 to 39. Picture art in the margins would give blue here
    // and green at 80.
    EXPECT_EQ(target.At(5, 20), kRed);
    EXPECT_EQ(target.At(80, 20), kRed);
}

TEST_F(GameScreenTest, WindowBackgroundReadsTheTargetsLastFrame)
{
    const std::int32_t red = AddPng("red", Solid(4, 4, kRed));
    CImageEntity& e = Image(1, red, 10, 10, 4, 4);
    Frame();
    screen.SetBackgroundMode(BACKGROUND_WINDOW);
    // Painting the target after the mode is set stands in for a window whose content the screen
    // did not draw.
    target.Fill(kWhite);
    e.MoveTo(30, 10);
    e.Refresh();
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(target.At(10, 10), kWhite) << "what the window held, not black";
    EXPECT_EQ(target.At(30, 10), kRed);
}

TEST_F(GameScreenTest, ScrollingClampsToTheWorldAndMovesOnlyTheLowerLayers)
{
    screen.SetWorldSize(200, 100);
    screen.ScrollTo(1000, 1000, 1);
    ViewportRecord v;
    screen.GetViewport(v);
    // The view is 64 x 48, so its centre must stay half a view, 32 and 24, from the world's edges:
    // x from 32 to 168, y from 24 to 76.
    EXPECT_EQ(v.centreX, 200 - 32);
    EXPECT_EQ(v.centreY, 100 - 24);
    screen.ScrollTo(-50, 5, 1);
    screen.GetViewport(v);
    EXPECT_EQ(v.centreX, 32);
    EXPECT_EQ(v.centreY, 24);
    screen.ScrollBy(100, 10);
    screen.GetViewport(v);
    // The centre (132, 34) puts the view's top left corner at world (100, 10), the offset behind
    // the numbers in the rest of this test.
    EXPECT_EQ(v.centreX, 132);
    EXPECT_EQ(v.centreY, 34);

    for (int layer = 0; layer < kLayerCount; ++layer) {
        const POINT w = screen.ScreenToWorld(layer, POINT { 0, 0 });
        SCOPED_TRACE(layer);
        // Layers from kFirstFixedLayer up ignore the scroll position, so their world and view
        // coordinates are the same.
        EXPECT_EQ(w.x, layer >= kFirstFixedLayer ? 0 : 100);
        EXPECT_EQ(w.y, layer >= kFirstFixedLayer ? 0 : 10);
    }
    RECT r { 90, 0, 110, 20 };
    // The call also rewrites its rectangle, from world to view and clipped: { 90, 0, 110, 20 }
    // less (100, 10) is { -10, -10, 10, 10 }, cut to { 0, 0, 10, 10 }.
    EXPECT_EQ(screen.LayerIntersects(1, r), 1);
    EXPECT_EQ(r, (RECT { 0, 0, 10, 10 }));
    RECT away { 0, 0, 50, 5 };
    EXPECT_EQ(screen.LayerIntersects(1, away), 0);

    // An item at world (110, 20) shows at view (10, 10); on layer 3 at (110, 20), off the view.
    const std::int32_t red = AddPng("red", Solid(4, 4, kRed));
    Image(1, red, 110, 20, 4, 4);
    Image(3, red, 20, 20, 4, 4);
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(target.At(10, 10), kRed);
    EXPECT_EQ(target.At(20, 20), kRed);
    EXPECT_EQ(screen.HitTest(10, 10), 0) << "not hit-testable";
}

TEST_F(GameScreenTest, HitTestAsksTheTopLayersFirstAndNeverLayerZero)
{
    const std::int32_t red = AddPng("red", Solid(10, 10, kRed));
    // Depth 9 here against 1 on layer 4: the layer decides first, and depth does not lift an item
    // over a higher layer.
    CImageEntity& below = Image(1, red, 20, 20, 10, 10, 9);
    CImageEntity& above = Image(4, red, 20, 20, 10, 10, 1);
    CImageEntity& hidden = Image(0, red, 40, 20, 10, 10, 1);
    for (CImageEntity* e : { &below, &above, &hidden })
        e->SetHitTest(1);
    // No frame has run yet, so the answer does not depend on anything having been drawn.
    EXPECT_EQ(screen.HitTest(20, 20), above.GetId());
    above.Hide();
    above.Refresh();
    EXPECT_EQ(screen.HitTest(20, 20), below.GetId());
    EXPECT_EQ(screen.HitTest(40, 20), 0);
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(target.At(40, 20), 0xFF000000u) << "layer 0 is never drawn";

    // The focus of layer 4.
    above.Show();
    above.Refresh();
    screen.SetFocusItem(above.GetDisplayItem());
    EXPECT_EQ(screen.GetFocusEntity(), above.GetId());
    screen.ClearFocusItem(above.GetDisplayItem());
    EXPECT_EQ(screen.GetFocusEntity(), 0);
}

TEST_F(GameScreenTest, PixelExactHitsOnAlphaPaletteKeyAndCanvas)
{
    // A true-colour image whose left half is transparent.
    WriterImage half = Solid(10, 10, kRed, true);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 5; ++x)
            half.colours[y * 10 + x] = 0x00000000u;
    }
    CImageEntity& alpha = Image(1, AddPng("half", half), 20, 20, 10, 10);
    // A palette sprite whose left half is the key index 3.
    PpsSprite sprite;
    sprite.flags = IMAGE_INLINE_PALETTE | IMAGE_COLOUR_KEY;
    sprite.width = 10;
    sprite.height = 10;
    sprite.colourKey = 3;
    sprite.palette = { 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 0, 255 };
    PpsFrame frame;
    // i % 10 is the column: 0 to 4 get the key index and 5 to 9 the opaque index 1.
    for (int i = 0; i < 100; ++i)
        frame.pixels.push_back(i % 10 < 5 ? 3 : 1);
    sprite.frames.push_back(frame);
    CImageEntity& keyed = Image(1, AddFile("keyed.pps", WritePps(sprite)), 50, 20, 10, 10);
    // A canvas drawn transparent but for its right half.
    auto canvas = std::make_unique<CCanvasEntity>(&files.manager);
    canvas->SetId(nextId++);
    canvas->InitGeometry("", 20, 40, 10, 10, 0.0, 1, true, 1.0);
    canvas->Create(10, 10, 0, 0xFF00FF);
    for (int y = 0; y < 10; ++y) {
        for (int x = 5; x < 10; ++x)
            canvas->PutPixel(x, y, RGB(0, 0, 255));
    }
    canvas->AttachToLayer(&screen, 1);
    // Ownership passes to the fixture here, so from now on the canvas is reached through the
    // returned reference.
    CCanvasEntity& plane = Keep(std::move(canvas));

    for (CEntity* e : { static_cast<CEntity*>(&alpha), static_cast<CEntity*>(&keyed), static_cast<CEntity*>(&plane) }) {
        e->SetHitTest(1);
        // With this flag a hit needs an opaque pixel under the point, not just a point inside the
        // rectangle.
        e->SetDrawFlags(DRAW_HIT_OPAQUE);
        e->Refresh();
    }
    struct Case {
        LONG x, y;
        LONG hit;
    } cases[] = {
        { 17, 20, 0 },
        { 23, 20, alpha.GetId() }, // (x - 15): column 2 clear, 8 opaque
        { 47, 20, 0 },
        { 53, 20, keyed.GetId() },
        { 17, 40, 0 },
        { 23, 40, plane.GetId() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(screen.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;

    // Without the flag the whole rectangle hits.
    alpha.SetDrawFlags(0);
    alpha.Refresh();
    EXPECT_EQ(screen.HitTest(17, 20), alpha.GetId());
}

TEST_F(GameScreenTest, LinkShowsItsTargetsPictureAtItsOwnPlaceAndRefusesLinks)
{
    const std::int32_t red = AddPng("red", Solid(6, 6, kRed));
    CImageEntity& original = Image(1, red, 10, 10, 6, 6);
    auto link = std::make_unique<CLinkEntity>();
    link->SetId(nextId++);
    link->InitGeometry("", 40, 30, 2, 2, 0.0, 1, true, 1.0);
    // The link takes over the target's 6 x 6 in place of its own 2 x 2 but keeps its centre, so
    // the picture appears at (40, 30).
    link->SetData(&original, true);
    EXPECT_EQ(link->GetWidth(), 6) << "size copied";
    EXPECT_EQ(link->GetX(), 40) << "place kept";
    ASSERT_NE(link->AttachToLayer(&screen, 2), 0u);
    CLinkEntity& shown = Keep(std::move(link));

    auto second = std::make_unique<CLinkEntity>();
    second->SetData(&shown, true);
    EXPECT_FALSE(second->HasKindData()) << "a link to a link is refused";
    second->SetData(nullptr, true);
    EXPECT_FALSE(second->HasKindData());

    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(target.At(40, 30), kRed);
    EXPECT_EQ(target.At(10, 10), kRed);

    // The target gone, the link draws nothing.
    original.DetachFromLayer();
    // The move makes the link's area redraw. (40, 30) lies in both the old place, x 37 to 42, and
    // the new, 39 to 44, so black there means nothing was drawn, not that the link moved away.
    shown.MoveTo(42, 30);
    shown.Refresh();
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(target.At(40, 30), 0xFF000000u);
}

TEST_F(GameScreenTest, TargetOfAnotherSizeResizesTheViewAndRedrawsAll)
{
    const std::int32_t red = AddPng("red", Solid(4, 4, kRed));
    Image(3, red, 10, 10, 4, 4);
    Frame();
    target.Resize(80, 60);
    target.Fill(kSentinel);
    // Only one pixel is asked for; the whole 80 x 60 is copied because the target's size no longer
    // matches the view.
    screen.InvalidateRect(0, 0, 1, 1);
    ASSERT_EQ(Frame(), 0);
    ViewportRecord v;
    screen.GetViewport(v);
    EXPECT_EQ(v.viewWidth, 80);
    EXPECT_EQ(Touched(), (RECT { 0, 0, 80, 60 }));
    EXPECT_EQ(target.At(10, 10), kRed);

    // An empty side and a huge size both give 0, and the view keeps the 80 it took from the
    // target.
    EXPECT_EQ(screen.SetViewSize(0, 10), 0);
    EXPECT_EQ(screen.SetViewSize(100000, 100000), 0);
    screen.GetViewport(v);
    EXPECT_EQ(v.viewWidth, 80) << "refused sizes change nothing";
}

TEST_F(GameScreenTest, FillRectAndPresets)
{
    PixelSurface s(10, 10);
    DrawRecord r;
    r.x = 1;
    r.y = 1;
    r.width = 4;
    r.height = 4;
    CGameScreen::FillRect(s.Desc(), r, RGB(255, 0, 0));
    EXPECT_EQ(s.At(0, 0), kRed);
    EXPECT_EQ(s.At(2, 2), kRed);
    // The rectangle runs from -1 to 2 both ways and is cut at the surface's edge, so column 3 is
    // the first one left out.
    EXPECT_EQ(s.At(3, 0), 0u) << "left = 1 - 2, width 4";
    r.angle = 30.0;
    r.x = 9;
    r.radius = 3;
    // Any turn switches from width and height to the radius: 3 about (9, 1) is x 6 to 11, y -2 to
    // 3, cut to x 6 to 9, y 0 to 3. The filled corner at (6, 3) shows that the square itself is
    // not turned.
    CGameScreen::FillRect(s.Desc(), r, RGB(0, 0, 255));
    EXPECT_EQ(s.At(6, 3), kBlue) << "the square of the radius, cut at the edge";
    EXPECT_EQ(s.At(9, 0), kBlue);
    EXPECT_EQ(s.At(5, 3), 0u);
    EXPECT_EQ(s.At(6, 4), 0u);

    EXPECT_EQ(screen.GetPreset(), (std::array<LONG, 3> { 2, 512, 2 }));
    screen.SelectPreset(4096);
    EXPECT_EQ(screen.GetPreset(), (std::array<LONG, 3> { 1, 256, 8 }));
    screen.SelectPreset(3);
    EXPECT_EQ(screen.GetPreset(), (std::array<LONG, 3> { 1, 256, 8 }));
}

TEST_F(GameScreenTest, MovingSceneWritesItsFramesToPngFiles)
{
    const std::int32_t red = AddPng("red", Solid(8, 8, kRed));
    const std::int32_t green = AddPng("green", Solid(64, 48, 0xFF205020u));
    ASSERT_EQ(screen.SetBackgroundImage(green, 0, 0, 64, 48, BACKGROUND_PRERENDERED), 999999);
    CImageEntity& ball = Image(2, red, 8, 24, 8, 8);
    const std::filesystem::path folder = std::filesystem::path(files.folder.Path()) / "frames";
    std::filesystem::create_directories(folder);
    for (int frame = 0; frame < 6; ++frame) {
        ASSERT_EQ(Frame(1000 + frame * 30), 0);
        const std::string file = (folder / ("frame" + std::to_string(frame) + ".png")).string();
        ASSERT_TRUE(text_test::WritePng(file, target));
        // The checks read the file back into a fresh surface, so they cover writing and reading as
        // well as drawing.
        PixelSurface back;
        ASSERT_TRUE(text_test::ReadPng(file, back));
        EXPECT_EQ(back.At(ball.GetX(), 24), kRed) << frame;
        // The ball is 8 wide and moves 9 a frame, so x - 6 is the last column it covered one frame
        // earlier. In the first frame it is simply background beside the ball.
        EXPECT_EQ(back.At(ball.GetX() - 6, 24), 0xFF205020u) << "the trail is cleared";
        ball.MoveBy(9, 0);
        ball.Refresh();
    }
}

} // namespace
