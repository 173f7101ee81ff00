// The classic table painted on real pictures of the made skin: each kind of
// record shows its picture's cell at its classic place, the top position is
// left out at a table of three, the score panel only while a hand is played,
// a hu-flagged thrown tile, lifted and dragged own tiles, the clock's digits,
// the enlarged indicator, and a picture the skin lacks.
#include "tests/mahjong/classic/ClassicRig.h"
#include "tests/mahjong/table/LogLines.h"

#include <gtest/gtest.h>

namespace {

using classic_testing::ClassicRig;
using classic_testing::kAnyGround;
using classic_testing::kCloth;
using classic_testing::Mismatches;
using classic_testing::PaintedPixels;
using P = ClassicPicture;

void Deal(ClassicRig& rig)
{
    for (int p = 0; p < 4; ++p)
        rig.hands.DealHand(p, p == 3);
    for (int j = 0; j < 14; ++j)
        rig.hands.Record(3, j).nTile = 4 * j; // faces of every kind along the row
}

TEST(ClassicPaintingTest, EachRecordShowsItsPictureCellAtItsPlace)
{
    ClassicRig rig;
    rig.Reset();
    Deal(rig);
    rig.discards.AppendDiscard(0, 20);
    rig.discards.AppendDiscard(3, 21);
    rig.discards.AppendDiscard(3, 22);
    rig.flowers.AppendFlower(2, 137);
    rig.discards.Thrown(1).bPresent = 1;
    rig.discards.Thrown(1).nTile = 77;
    rig.state.bClockShown = 1;
    rig.state.nClockTarget = 4;
    CClassicGeometry& g = rig.classic.Geometry();
    const QImage image = rig.Painted();
    const RECT own = g.GetHandRect(3), left = g.GetHandRect(0), top = g.GetHandRect(1), right = g.GetHandRect(2);
    const RECT d0 = g.GetDiscardAreaRect(0), d3 = g.GetDiscardAreaRect(3), f2 = g.GetFlowerAreaRect(2);
    const RECT bottomWall = g.GetWallSideRect(3), leftWall = g.GetWallSideRect(0);
    const RECT thrown = g.GetThrownTileRect(1), clock = g.GetClockRect();
    struct Case {
        const char* what;
        P picture;
        int cell;
        LONG x, y;
    };
    const Case cases[] = {
        // Own slot 0 stands apart at the right end; slot 13 at the left (drawn last of the row).
        { "own current tile", P::kLarge1, ImageOfTile(0), own.left + 558, own.top + 10 },
        { "own slot 13", P::kLarge1, ImageOfTile(52), own.left + 0, own.top + 10 },
        // The left hand is drawn from slot 17 down, so that slot 1 lies over slot 2.
        { "left back, slot 1", P::kSide0, 0, left.left, left.top + 339 },
        { "top back, slot 13", P::kSide1, 0, top.left + 348, top.top },
        { "right back, slot 13", P::kSide2, 0, right.left + 30, right.top + 350 },
        { "left discard", P::kMiddle0, ImageOfTile(20), d0.left + 33, d0.top },
        { "own second discard", P::kMiddle3, ImageOfTile(22), d3.left + 26, d3.top },
        { "right flower", P::kMiddle2, ImageOfTile(137), f2.left, f2.top + 147 },
        { "top thrown tile", P::kLarge1, ImageOfTile(77), thrown.left, thrown.top },
        // The upper tile of the bottom wall's first stack, at the side's right end.
        { "bottom wall", P::kSmallBack1, 0, bottomWall.right - 17, bottomWall.top },
        // The left wall runs from its top down: the upper tile of the stack nearest the bottom lies in front.
        { "left wall, front stack", P::kSmallBack0, 0, leftWall.left, leftWall.top + 208 },
        { "clock", P::kClock, 0, clock.left, clock.top },
    };
    for (const Case& c : cases) {
        if (c.picture == P::kClock)
            continue;
        EXPECT_EQ(Mismatches(image, c.x, c.y, c.picture, c.cell, kAnyGround), 0) << c.what;
    }
    // The clock's hand (cell of target 4) over its face, 4 pixels in; green is clear on both.
    QImage face(image.size(), QImage::Format_RGB32);
    face.fill(kCloth);
    {
        platform::ui::DrawContext dc(face);
        rig.classic.Pictures().Blit(dc, P::kClock, 0, clock.left, clock.top);
    }
    EXPECT_EQ(Mismatches(image, clock.left + 4, clock.top + 4, P::kClockHand, 4, 0, &face), 0);
    EXPECT_EQ(Mismatches(face, clock.left, clock.top, P::kClock, 0), 0);
}

TEST(ClassicPaintingTest, TheTopPositionIsLeftOutAtATableOfThree)
{
    ClassicRig rig;
    rig.Reset();
    Deal(rig);
    rig.discards.AppendDiscard(1, 5);
    rig.discards.Thrown(1).bPresent = 1;
    rig.discards.Thrown(1).nTile = 6;
    CClassicGeometry& g = rig.classic.Geometry();
    const RECT areas[] = { g.GetHandRect(1), g.GetDiscardAreaRect(1), g.GetThrownTileRect(1) };
    const QImage four = rig.Painted();
    for (const RECT& a : areas)
        EXPECT_GT(PaintedPixels(four, a), 100);
    rig.players = 3;
    const QImage three = rig.Painted();
    for (const RECT& a : areas)
        EXPECT_EQ(PaintedPixels(three, a), 0);
    // The others still stand.
    EXPECT_EQ(Mismatches(three, g.GetHandRect(0).left, g.GetHandRect(0).top + 339, P::kSide0, 0, kAnyGround), 0);
}

TEST(ClassicPaintingTest, TheScorePanelShowsOnlyWhileAHandIsPlayed)
{
    ClassicRig rig;
    rig.Reset();
    const RECT stake = rig.classic.Geometry().GetStakeRect();
    rig.image.header.nState = 0;
    rig.Keep();
    EXPECT_EQ(PaintedPixels(rig.Painted(), stake), 0) << "between hands";
    rig.image.header.nState = CVariantTableDesc::kStatePlaying;
    rig.Keep();
    const QImage playing = rig.Painted();
    int yellow = 0;
    for (LONG y = stake.top; y < stake.bottom; ++y)
        for (LONG x = stake.left; x < stake.right; ++x)
            yellow += (playing.pixel(x, y) | 0xFF000000) == 0xFFFFFF00 ? 1 : 0;
    EXPECT_GT(yellow, 30) << "the dealer and the stake in yellow";
    // Its two lines lie from a third of the way down.
    const LONG h = (stake.bottom - stake.top) / 3;
    EXPECT_EQ(PaintedPixels(playing, RECT { stake.left, stake.top, stake.right, stake.top + h }), 0);
}

TEST(ClassicPaintingTest, AHuFlaggedThrownTileShowsTheHuPicture)
{
    ClassicRig rig;
    rig.Reset();
    for (const int tile : { 0, 77, 135 }) {
        rig.discards.Thrown(3).bPresent = 1;
        rig.discards.Thrown(3).nTile = tile;
        rig.discards.Thrown(3).bHu = 1;
        const RECT r = rig.classic.Geometry().GetThrownTileRect(3);
        EXPECT_EQ(Mismatches(rig.Painted(), r.left, r.top, P::kHu, 0), 0) << tile;
    }
}

TEST(ClassicPaintingTest, ALiftedTileStandsTenHigherAndADraggedOneIsDrawnLastAtTheTopEdge)
{
    ClassicRig rig;
    rig.Reset();
    Deal(rig);
    const RECT own = rig.classic.Geometry().GetHandRect(3);
    TileRecord& lifted = rig.hands.Record(3, 2);
    lifted.bRaised = 1;
    TileRecord& locked = rig.hands.Record(3, 6);
    locked.bLocked = 1;
    // The dragged tile follows the pointer halfway over slot 4, which is drawn after it in the loop.
    TileRecord& dragged = rig.hands.Record(3, 5);
    dragged.bRaised = 1;
    dragged.bDrag = 1;
    dragged.x = rig.hands.Record(3, 4).x - 21;
    const QImage image = rig.Painted();
    EXPECT_EQ(Mismatches(image, own.left + lifted.x, own.top, P::kLarge1, ImageOfTile(lifted.nTile)), 0);
    EXPECT_EQ(Mismatches(image, own.left + dragged.x, own.top, P::kLarge1, ImageOfTile(dragged.nTile), kAnyGround), 0);
    EXPECT_EQ(Mismatches(image, own.left + locked.x, own.top + 10, P::kLarge2, ImageOfTile(locked.nTile)), 0);
    // Not raised, the same tile is not drawn over its right neighbour.
    dragged.bDrag = 0;
    EXPECT_GT(Mismatches(rig.Painted(), own.left + dragged.x, own.top, P::kLarge1, ImageOfTile(dragged.nTile)), 0);
    // A joker-marked tile shows the joker picture.
    rig.hands.Record(3, 7).nSort = 1;
    EXPECT_EQ(Mismatches(rig.Painted(), own.left + rig.hands.Record(3, 7).x, own.top + 10, P::kJoker, 0), 0);
}

TEST(ClassicPaintingTest, TheCountdownShowsTwoDigitsAndANegativeOneShowsNoughts)
{
    struct Case {
        int countdown;
        int tens, units;
    };
    for (const Case& c : { Case { 7, 0, 7 }, Case { 15, 1, 5 }, Case { -3, 0, 0 }, Case { 0, 0, 0 } }) {
        ClassicRig rig;
        rig.Reset();
        rig.state.bClockShown = 1;
        rig.state.bClockStarted = 1;
        rig.state.nCountdown = c.countdown;
        const RECT clock = rig.classic.Geometry().GetClockRect();
        // The digits lie over the clock's face and hand.
        QImage under(rig.view.screen.size(), QImage::Format_RGB32);
        under.fill(kCloth);
        {
            platform::ui::DrawContext dc(under);
            rig.classic.Pictures().Blit(dc, P::kClock, 0, clock.left, clock.top);
            rig.classic.Pictures().Blit(dc, P::kClockHand, 0, clock.left + 4, clock.top + 4);
        }
        const QImage image = rig.Painted();
        const LONG x = clock.left + 24, y = clock.top + 25;
        EXPECT_EQ(Mismatches(image, x, y, P::kClockDigit, c.tens, 0, &under), 0) << c.countdown;
        EXPECT_EQ(Mismatches(image, x + 9, y, P::kClockDigit, c.units, 0, &under), 0) << c.countdown;
    }
    // Not started: no digits; not shown: no clock at all.
    ClassicRig rig;
    rig.Reset();
    const RECT clock = rig.classic.Geometry().GetClockRect();
    EXPECT_EQ(PaintedPixels(rig.Painted(), clock), 0);
}

TEST(ClassicPaintingTest, TheIndicatorIsDrawnEnlargedWhileZoomed)
{
    ClassicRig rig;
    rig.image.header.nJokerPos = 50; // the top wall's middle, clear of the left wall's end
    rig.image.header.nIndicatorTile = 77;
    rig.Keep();
    rig.Reset();
    ASSERT_TRUE(rig.wall.DrawOffWall());
    CClassicGeometry& g = rig.classic.Geometry();
    const RECT tile = g.GetIndicatorRect();
    EXPECT_EQ(Mismatches(rig.Painted(), tile.left, tile.top, P::kSmall1, ImageOfTile(77), kAnyGround), 0)
        << "face up in the wall";
    rig.classic.ZoomIndicatorAtStart();
    EXPECT_EQ(rig.wall.Record(50).bZoom, 1);
    EXPECT_EQ(rig.context.timers[CClassicTable::kZoomTimer], 2000u);
    const RECT zoom = g.GetZoomRect();
    EXPECT_EQ(Mismatches(rig.Painted(), zoom.left, zoom.top, P::kLarge1, ImageOfTile(77)), 0);
    // The timer ends it and has the view draw the place again.
    EXPECT_TRUE(rig.classic.OnTimer(CClassicTable::kZoomTimer));
    EXPECT_EQ(rig.wall.Record(50).bZoom, 0);
    EXPECT_EQ(rig.context.timers.count(CClassicTable::kZoomTimer), 0u);
    ASSERT_EQ(rig.view.redrawn.size(), 1u);
    EXPECT_EQ(rig.view.redrawn[0], zoom);
    EXPECT_GT(Mismatches(rig.Painted(), zoom.left, zoom.top, P::kLarge1, ImageOfTile(77)), 0);
}

TEST(ClassicPaintingTest, APictureTheSkinLacksDrawsNothingAndIsLoggedOnceByName)
{
    ClassicRig rig;
    table_testing::LogLines log(rig.rig.game);
    rig.classic.LoadClassicBitmaps(
        [](const char* name) { return std::string(name) == "MJ_HU" ? SkinBitmap() : skinppGetBitmapRes(name); });
    EXPECT_EQ(log.Count("MJ_HU"), 1);
    EXPECT_EQ(log.Count("MJ_LARGE1"), 0);
    rig.Reset();
    rig.discards.Thrown(0).bPresent = 1;
    rig.discards.Thrown(0).bHu = 1;
    rig.discards.Thrown(3).bPresent = 1;
    rig.discards.Thrown(3).nTile = 9;
    const QImage image = rig.Painted();
    EXPECT_EQ(PaintedPixels(image, rig.classic.Geometry().GetThrownTileRect(0)), 0);
    const RECT own = rig.classic.Geometry().GetThrownTileRect(3);
    EXPECT_EQ(Mismatches(image, own.left, own.top, P::kLarge1, ImageOfTile(9)), 0) << "the others still draw";
    EXPECT_EQ(log.Count("MJ_HU"), 1) << "not again at each draw";
}

TEST(ClassicPaintingTest, BlitsAreClippedToTheirCellAndToTheImage)
{
    ClassicRig rig;
    QImage image(100, 80, QImage::Format_RGB32);
    image.fill(kCloth);
    {
        platform::ui::DrawContext dc(image);
        // The last face cell of the strip: nothing of the cell before or after it.
        rig.classic.Pictures().Blit(dc, P::kLarge1, 45, 10, 10);
        // Half outside the image.
        rig.classic.Pictures().Blit(dc, P::kLarge1, 3, 80, 50);
        // A cell beyond the strip draws nothing.
        rig.classic.Pictures().Blit(dc, P::kLarge1, 400, 0, 0);
    }
    EXPECT_EQ(Mismatches(image, 10, 10, P::kLarge1, 45), 0);
    EXPECT_EQ(PaintedPixels(image, RECT { 0, 0, 10, 80 }), 0);
    EXPECT_EQ(PaintedPixels(image, RECT { 52, 0, 80, 50 }), 0) << "right of the cell";
    EXPECT_GT(PaintedPixels(image, RECT { 80, 50, 100, 80 }), 100);
}

} // namespace
