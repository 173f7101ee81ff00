// The classic table's own-hand mouse on the real game object in the classic
// layout of an 800 x 600 view: hovering lifts one tile at a time with one
// sound, the right button drags a lifted tile before the tile it is dropped
// on, clicks throw or pick for a chi or a gang, the joker indicator click,
// and a looker-on whose mouse changes nothing but the enlargement.
#include "tests/mahjong/classic/ClassicMouseRig.h"

#include <gtest/gtest.h>

using namespace mjscene;
using classic_testing::MouseRig;

namespace {

constexpr UINT kRight = CClassicHandInput::MK_RBUTTON;

int RaisedSlot(MouseRig& rig)
{
    return rig.input.GetChosenSlot(3);
}

} // namespace

TEST(ClassicHandInputTest, TheOwnHandLiesWhereTheClassicLayoutPutsIt)
{
    MouseRig rig;
    const RECT hand = rig.table.OwnHandRect();
    EXPECT_EQ(hand.left, 100);
    EXPECT_EQ(hand.top, 526);
    EXPECT_EQ(hand.right, 700);
    EXPECT_EQ(hand.bottom, 596);
    EXPECT_EQ(rig.scene.Hand(3, 0).x, 558);
    EXPECT_EQ(rig.scene.Hand(3, 1).x, 504);
    EXPECT_EQ(rig.scene.Hand(3, 13).x, 0);
}

TEST(ClassicHandInputTest, HoveringLiftsOneTileAtATimeWithOneSound)
{
    MouseRig rig;
    rig.DealOwnHand(false);
    const POINT five = rig.At(5);
    EXPECT_EQ(rig.input.OnHandMouseMove(0, five.x, five.y), CClassicHandInput::kHand);
    EXPECT_EQ(RaisedSlot(rig), 5);
    EXPECT_EQ(rig.PlaceSounds(), 1);
    EXPECT_EQ(rig.table.refreshes, 1);

    // Moving over the same tile changes nothing.
    EXPECT_EQ(rig.input.OnHandMouseMove(0, five.x + 3, five.y - 2), CClassicHandInput::kHand);
    EXPECT_EQ(rig.PlaceSounds(), 1);
    EXPECT_EQ(rig.table.refreshes, 1);

    // To the next tile: the first comes down, the second goes up, one sound.
    const POINT four = rig.At(4);
    rig.input.OnHandMouseMove(0, four.x, four.y);
    EXPECT_EQ(rig.scene.Hand(3, 5).bRaised, 0);
    EXPECT_EQ(RaisedSlot(rig), 4);
    EXPECT_EQ(rig.PlaceSounds(), 2);
    EXPECT_EQ(rig.table.refreshes, 2);

    // Off the hand the lifted tile comes down.
    EXPECT_EQ(rig.input.OnHandMouseMove(0, 400, 300), CClassicHandInput::kArrow);
    EXPECT_EQ(RaisedSlot(rig), -1);
    EXPECT_EQ(rig.PlaceSounds(), 3);
    // Nothing to lower: no sound.
    rig.input.OnHandMouseMove(0, 400, 300);
    EXPECT_EQ(rig.PlaceSounds(), 3);
}

TEST(ClassicHandInputTest, RectanglesHoldTheirLeftAndTopEdgesOnly)
{
    MouseRig rig;
    rig.DealOwnHand(true);
    rig.scene.Hand(3, 7).bLocked = 1;
    struct Case {
        const char* what;
        LONG x;
        LONG y;
        int slot; // hit by the hover, -1 none
    };
    const Case cases[] = {
        { "the hand's left edge is slot 13's", 100, 566, 13 },
        { "slot 13's right edge is slot 12's left", 142, 566, 12 },
        { "slot 13's last column", 141, 566, 13 },
        { "the current tile's left edge", 658, 566, 0 },
        { "the current tile's last column", 699, 566, 0 },
        { "the gap before the current tile", 650, 566, -1 },
        { "the hand's right edge is outside", 700, 566, -1 },
        { "a tile's top edge, 10 below the hand's", 121, 536, 13 },
        { "above the tiles in the hand", 121, 535, -1 },
        { "the hand's bottom edge is outside", 121, 596, -1 },
        { "a locked tile cannot be lifted", 100 + 252 + 21, 566, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rig.input.HitTestOwnHand(c.x, c.y), c.slot);
        rig.input.OnHandMouseMove(0, c.x, c.y);
        EXPECT_EQ(RaisedSlot(rig), c.slot);
    }
    // Only slots 0-17 count: a present standing record beyond them is never hit.
    MouseRig wide;
    wide.DealOwnHand(false);
    TileRecord& beyond = wide.scene.Hand(3, 20);
    beyond = wide.scene.Hand(3, 13);
    beyond.x = 0;
    wide.scene.Hand(3, 13).bPresent = 0;
    EXPECT_EQ(wide.input.HitTestOwnHand(110, 566), -1);
}

TEST(ClassicHandInputTest, ADroppedTileLandsBeforeTheTileItWasDroppedOn)
{
    struct Case {
        const char* what;
        int from;
        LONG releaseX; // with the right button: -1 drop by moving out to the right of the hand
        std::vector<std::int32_t> slots1to6;
    };
    // The ids are 40 + slot; own slots run from right to left on the screen.
    const Case cases[] = {
        // Dragged so that its left edge lies in slot 5's column: it lands in 4, slots 3 and 4 move to 2 and 3.
        { "2 onto 5", 2, 100 + 346 + 21, { 41, 43, 44, 42, 45, 46 } },
        // The other way: it lands in 2, slots 2-4 move to 3-5.
        { "5 onto 2", 5, 100 + 470 + 21, { 41, 45, 42, 43, 44, 46 } },
        // Out to the right of the hand without a current tile: slot 0 becomes slot 1.
        { "3 past the hand's right", 3, -1, { 43, 41, 42, 44, 45, 46 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MouseRig rig;
        rig.DealOwnHand(false);
        const POINT from = rig.At(c.from);
        rig.input.OnHandMouseMove(0, from.x, from.y);
        ASSERT_EQ(RaisedSlot(rig), c.from);
        EXPECT_EQ(rig.input.OnHandRightDown(kRight, from.x, from.y), CClassicHandInput::kDrag);
        const int soundsBefore = rig.PlaceSounds();
        if (c.releaseX >= 0) {
            rig.input.OnHandMouseMove(kRight, c.releaseX, from.y);
            EXPECT_EQ(rig.scene.Hand(3, c.from).bDrag, 1);
            EXPECT_EQ(rig.scene.Drag().bDragging, 1);
            rig.input.FinishDragAt(0, c.releaseX, from.y);
            EXPECT_EQ(rig.scene.Drag().bEnded, 1);
        } else {
            rig.input.OnHandMouseMove(kRight, from.x + 20, from.y);
            rig.input.OnHandMouseMove(kRight, 720, from.y);
        }
        EXPECT_EQ(rig.OwnIds(1, 6), c.slots1to6);
        EXPECT_EQ(rig.PlaceSounds(), soundsBefore + 1);
        EXPECT_EQ(rig.scene.Drag().nSource, -1);
        for (int slot = 0; slot < 14; ++slot) {
            EXPECT_EQ(rig.scene.Hand(3, slot).bDrag, 0);
            EXPECT_EQ(rig.scene.Hand(3, slot).bRaised, 0);
        }
        // The dragged record is back at its place; the capture taken is let go.
        EXPECT_EQ(rig.scene.Hand(3, c.from).x, 546 - 42 * c.from);
        ASSERT_FALSE(rig.captures.empty());
        EXPECT_TRUE(rig.captures.front());
        EXPECT_FALSE(rig.captures.back());
    }
}

TEST(ClassicHandInputTest, TheTileJustDroppedIsNotLiftedAtOnce)
{
    MouseRig rig;
    rig.DealOwnHand(false);
    const POINT two = rig.At(2);
    rig.input.OnHandMouseMove(0, two.x, two.y);
    rig.input.OnHandRightDown(kRight, two.x, two.y);
    rig.input.OnHandMouseMove(kRight, two.x + 5, two.y);
    rig.input.FinishDragAt(0, two.x + 5, two.y);
    const int sounds = rig.PlaceSounds();
    rig.input.OnHandMouseMove(0, two.x + 5, two.y);
    EXPECT_EQ(RaisedSlot(rig), -1);
    EXPECT_EQ(rig.PlaceSounds(), sounds);
    // The next move lifts it.
    rig.input.OnHandMouseMove(0, two.x + 6, two.y);
    EXPECT_EQ(RaisedSlot(rig), 2);
    // A right press on a tile that is not lifted starts no drag; a release without a drag lets the mouse go.
    EXPECT_EQ(rig.input.OnHandRightDown(kRight, rig.At(6).x, rig.At(6).y), CClassicHandInput::kArrow);
    EXPECT_EQ(rig.scene.Drag().nSource, -1);
    rig.captures.clear();
    rig.input.FinishDragAt(0, 0, 0);
    EXPECT_EQ(rig.captures, std::vector<bool> { false });
}

TEST(ClassicHandInputTest, AClickThrowsTheTileUnderThePointerOnTheOwnTurnOnly)
{
    MouseRig rig;
    rig.DealOwnHand(true);
    rig.scene.StateBlock().nClockTarget = kOwnClockTarget;
    const POINT four = rig.At(4);
    rig.input.OnHandMouseMove(0, four.x, four.y);
    rig.input.OnHandLeftDown(CClassicHandInput::MK_LBUTTON, four.x, four.y);
    EXPECT_EQ(rig.scene.calls, std::vector<std::string> { "ThrowTile 4" });
    // Another tile lifted, the pointer over this one: the click is on this one.
    rig.scene.calls.clear();
    rig.scene.Hand(3, 4).bRaised = 0;
    rig.scene.Hand(3, 7).bRaised = 1;
    rig.input.OnHandLeftDown(CClassicHandInput::MK_LBUTTON, four.x, four.y);
    EXPECT_EQ(rig.scene.calls, std::vector<std::string> { "ThrowTile 4" });
    // A locked tile is no target: the click falls through.
    rig.scene.calls.clear();
    rig.scene.Hand(3, 4).bLocked = 1;
    rig.input.OnHandLeftDown(CClassicHandInput::MK_LBUTTON, four.x, four.y);
    EXPECT_TRUE(rig.scene.calls.empty());
    rig.scene.Hand(3, 4).bLocked = 0;

    // Another chair's turn, or no current tile: nothing is thrown.
    rig.scene.calls.clear();
    rig.scene.StateBlock().nClockTarget = 2;
    rig.input.OnHandLeftDown(CClassicHandInput::MK_LBUTTON, four.x, four.y);
    rig.scene.StateBlock().nClockTarget = kOwnClockTarget;
    rig.scene.Hand(3, 0).bPresent = 0;
    rig.input.OnHandLeftDown(CClassicHandInput::MK_LBUTTON, four.x, four.y);
    EXPECT_TRUE(rig.scene.calls.empty());
}

// The player keeps the pointer on his row and only clicks, turn after
// turn: each throw's end lays the row flat again, and no mouse move lifts
// the tile under the pointer before the next click.
TEST(ClassicHandInputTest, EveryClickWithAStillMouseThrowsTheTileUnderIt)
{
    MouseRig rig;
    rig.DealOwnHand(true);
    rig.scene.StateBlock().nClockTarget = kOwnClockTarget;
    const POINT five = rig.At(5);
    rig.input.OnHandMouseMove(0, five.x, five.y);
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        rig.scene.calls.clear();
        rig.input.OnHandLeftDown(CClassicHandInput::MK_LBUTTON, five.x, five.y);
        EXPECT_EQ(rig.scene.calls, std::vector<std::string> { "ThrowTile 5" });
        // The throw's end clears the marks; the next catch fills slot 0 again.
        rig.scene.ClearOwnMarks();
        ASSERT_EQ(RaisedSlot(rig), -1);
    }
}

// The second tile of the pair sends the chi at once, whoever else may still
// take the tile and however much of the window is left: the server holds it
// when it must, and a chi kept back to the window's end reached a server
// whose window had just closed.
TEST(ClassicHandInputTest, AChiChoiceIsSentAtTheSecondTileWhileAnotherChairMayStillTakeTheTile)
{
    struct Case {
        const char* what;
        int othersMayClaim;
        std::int32_t countdownAtPress; // the claim time is 10 s
        std::int32_t countdownAtChoice;
    };
    const Case cases[] = {
        { "another chair may take it, pressed at once", 1, 10, 9 },
        { "another chair may take it, pressed late", 1, 7, 9 },
        { "another chair may take it, the window nearly over", 1, 7, 1 },
        { "nobody else may take it", 0, 7, 9 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MouseRig rig;
        rig.Image().header.nClaimWait = 10;
        rig.DealOwnHand(false);
        rig.scene.StateBlock().nClockTarget = kOwnClockTarget;
        rig.scene.Operation(3).bOthersMayClaim = c.othersMayClaim;
        rig.scene.SetCountdown(c.countdownAtPress);
        rig.input.StartChiChoice();
        EXPECT_EQ(rig.scene.GetCountdown(), 10); // the claim time starts again
        rig.scene.StateBlock().nClaimState = CLAIM_CHI;
        rig.scene.SetCountdown(c.countdownAtChoice);
        rig.input.OnHandLeftDown(0, rig.At(2).x, rig.At(2).y);
        EXPECT_EQ(rig.scene.Hand(3, 2).bRaised, 1);
        EXPECT_TRUE(rig.scene.calls.empty()); // one tile chosen
        rig.input.OnHandLeftDown(0, rig.At(3).x, rig.At(3).y);
        EXPECT_EQ(rig.scene.calls, std::vector<std::string> { "ExecuteChi" });
        EXPECT_EQ(rig.scene.GetCountdown(), c.countdownAtChoice);
        EXPECT_EQ(rig.scene.IsClaimPending(), 0); // nothing waits to be sent
    }
}

TEST(ClassicHandInputTest, AGangChoiceFindsTheOtherCopiesInTheHandOrInAPeng)
{
    // Ids 0, 9, 18 and 27 are the four copies of one tile.
    MouseRig concealed;
    concealed.DealOwnHand(true);
    const std::int32_t copies[] = { 0, 9, 18, 27 };
    for (int k = 0; k < 4; ++k)
        concealed.scene.Hand(3, 1 + k).nTile = copies[k];
    concealed.scene.Operation(2).nCandidates.fill(-1);
    concealed.scene.Operation(2).nCandidates[0] = 0;
    concealed.input.MarkGangCandidates();
    for (int slot = 0; slot < 14; ++slot)
        EXPECT_EQ(concealed.scene.Hand(3, slot).bLocked, slot == 1 ? 0 : 1) << slot;
    concealed.scene.StateBlock().nClockTarget = kOwnClockTarget;
    concealed.scene.StateBlock().nClaimState = CLAIM_GANG;
    // A locked tile cannot be picked.
    concealed.input.OnHandLeftDown(0, concealed.At(2).x, concealed.At(2).y);
    EXPECT_EQ(concealed.scene.Hand(3, 2).bRaised, 0);
    concealed.input.OnHandLeftDown(0, concealed.At(1).x, concealed.At(1).y);
    EXPECT_EQ(concealed.scene.calls, std::vector<std::string> { "ExecuteGangB 0" });

    MouseRig added;
    added.DealOwnHand(true);
    added.scene.Hand(3, 1).nTile = 0;
    for (int k = 0; k < 3; ++k) {
        TileRecord& meld = added.scene.Hand(3, 17 - k);
        meld.nTile = copies[k + 1];
        meld.bPresent = 1;
        meld.bInHand = 0;
        meld.nMeldKind = kMeldPeng;
    }
    added.scene.StateBlock().nClockTarget = kOwnClockTarget;
    added.scene.StateBlock().nClaimState = CLAIM_GANG;
    added.input.OnHandLeftDown(0, added.At(1).x, added.At(1).y);
    EXPECT_EQ(added.scene.calls, std::vector<std::string> { "ExecuteGangC 0" });
}

TEST(ClassicHandInputTest, TheIndicatorClickShowsItEnlargedForASecondForAnyone)
{
    for (const int lookOn : { 0, 1 }) {
        SCOPED_TRACE(lookOn);
        MouseRig rig;
        rig.context.lookOn = lookOn;
        rig.Image().header.nIndicatorTile = 5;
        rig.table.indicator = RECT { 300, 200, 322, 213 };
        rig.input.OnHandLeftDown(0, 321, 212);
        EXPECT_EQ(rig.context.timers.at(CClassicHandInput::TIMER_ZOOM), 1000u);
        EXPECT_EQ(rig.table.zooms, 1);
        // The right and bottom edges are outside.
        rig.input.OnHandLeftDown(0, 322, 205);
        rig.input.OnHandLeftDown(0, 310, 213);
        EXPECT_EQ(rig.table.zooms, 1);
        // Without an indicator nothing is enlarged.
        rig.Image().header.nIndicatorTile = -1;
        rig.input.OnHandLeftDown(0, 310, 205);
        EXPECT_EQ(rig.table.zooms, 1);
    }
}

TEST(ClassicHandInputTest, ALookerOnsMouseChangesNothingOfTheHand)
{
    MouseRig rig;
    rig.context.lookOn = 1;
    rig.DealOwnHand(true);
    rig.scene.StateBlock().nClockTarget = kOwnClockTarget;
    rig.scene.Hand(3, 4).bRaised = 1;
    const POINT four = rig.At(4);
    const POINT five = rig.At(5);
    EXPECT_EQ(rig.input.OnHandMouseMove(0, five.x, five.y), CClassicHandInput::kArrow);
    EXPECT_EQ(rig.input.OnHandMouseMove(0, 10, 10), CClassicHandInput::kArrow);
    EXPECT_EQ(rig.input.OnHandRightDown(kRight, four.x, four.y), CClassicHandInput::kArrow);
    rig.input.OnHandMouseMove(kRight, 720, four.y);
    rig.input.OnHandLeftDown(0, four.x, four.y);
    EXPECT_EQ(RaisedSlot(rig), 4);
    EXPECT_EQ(
        rig.OwnIds(0, 13), (std::vector<std::int32_t> { 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53 }));
    EXPECT_TRUE(rig.scene.calls.empty());
    EXPECT_TRUE(rig.context.sounds.empty());
    EXPECT_EQ(rig.table.refreshes, 0);
    // A pending claim keeps a seated player's hover and drag still as well.
    rig.context.lookOn = 0;
    rig.scene.StateBlock().nClaimState = CLAIM_PENG;
    rig.input.OnHandMouseMove(0, five.x, five.y);
    EXPECT_EQ(RaisedSlot(rig), 4);
    EXPECT_EQ(rig.input.OnHandRightDown(kRight, four.x, four.y), CClassicHandInput::kArrow);
}
