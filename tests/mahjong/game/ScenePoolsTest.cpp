// The tile pools on the real engine with the made skins: which events a
// bound tile control raises, the bindings' checks, a pool that runs out, and
// the own-tile events reaching their handlers only with everything in place.
#include "engine/input/MouseState.h"
#include "engine/objects/EngineControl.h"
#include "engine/scene/ImageEntity.h"
#include "tests/mahjong/game/support/SceneTestSupport.h"

#include <gtest/gtest.h>

using namespace mjscene;
using scene_testing::EngineLogLines;
using scene_testing::SceneRig;

namespace {

// Each test gets its own rig, as GoogleTest builds a new fixture for every test; bindings, claim
// state and recorded calls never carry over from one test to the next.
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rig is started before the table is entered, and the log is switched on because
        // several tests look for the lines it writes.
        rig.Start();
        rig.Enter();
        rig.scene.SetLogOn(true);
    }

    // Binding b shows own standing tile `slot` through tile control c.
    void BindOwnTile(int b, int c, int slot, std::int32_t tile)
    {
        // The record and the binding are filled to agree on position, slot, face and tile, since
        // ValidateBindings drops a binding that no longer matches its record. The tests then spoil
        // one side to see what happens.
        TileRecord& record = rig.scene.Hand(kOwnPosition, slot);
        record = TileRecord {};
        record.nTile = tile;
        record.nFace = 1;
        record.bInHand = 1;
        record.bPresent = 1;
        record.nPosition = kOwnPosition;
        // The link runs both ways: the record names its binding here, and the binding names the
        // record by position and slot below.
        record.nObject = b;
        TileBinding& binding = rig.scene.Binding(b);
        binding.nKind = kBindStanding;
        binding.nPosition = kOwnPosition;
        binding.nIndex = slot;
        binding.nFace = 1;
        binding.nTile = tile;
        binding.bLocked = 0;
        binding.bRaised = 0;
        // The control is attached last, when the binding already describes its tile. A failed
        // ASSERT in a helper only leaves the helper, so the calling test would go on.
        ASSERT_EQ(rig.scene.AttachTileControl(b, c), 1);
    }
    // Answers 0 when the input has no handler, which is how the tests below write "no event".
    LONG Command(int control, int input) const
    {
        const HandlerEntry* entry = rig.scene.GetTileControl(control)->GetHandler(input);
        return entry ? entry->command : 0;
    }
    // The mouse state carries the engine's id of the control, not its number in the pool, so the
    // scene has to find its way back from that id to the binding.
    EventData MouseOn(int control) const
    {
        MouseState state;
        state.hoveredControl = rig.scene.GetTileControl(control)->GetId();
        return EventData::MakeBlock<MouseState>(state);
    }

    SceneRig rig;
};

} // namespace

TEST_F(PoolTest, TheSceneHasItsPoolsOfTileEntitiesAndControls)
{
    CVariantScene& scene = rig.scene;
    // Binding 0 has an entity too and counts as free, although it is not handed out.
    for (int b = 0; b < kBindings; ++b) {
        const TileBinding& binding = scene.Binding(b);
        ASSERT_NE(binding.pEntity, nullptr) << b;
        EXPECT_EQ(binding.nKind, kBindFree) << b;
        EXPECT_EQ(binding.pEntity->GetWidth(), 54) << b;
        EXPECT_EQ(binding.pEntity->GetHeight(), 77) << b;
        EXPECT_FALSE(binding.pEntity->IsVisible()) << b;
    }
    EXPECT_EQ(scene.GetTileControl(0), nullptr);
    // Numbers 0 and 32 both give a null pointer, so a caller must check the result before using
    // it.
    EXPECT_EQ(scene.GetTileControl(32), nullptr);
    for (int c = 1; c < kTileControls; ++c) {
        ASSERT_NE(scene.GetTileControl(c), nullptr) << c;
        EXPECT_EQ(scene.GetTileControl(c)->GetEntityId(), 0) << c;
    }
    // The search answers 1 though binding 0 is free as well: 0 means "none" here, as it does in a
    // record's nObject and a binding's nControl.
    EXPECT_EQ(scene.FindFreeEntity(), 1);
    EXPECT_EQ(scene.FindFreeControl(), 1);
    EXPECT_NE(scene.SpareTileEntity(), 0);
}

TEST_F(PoolTest, ATileControlClicksForTheTurnAndTheClaimInProgress)
{
    // One state of the table and the commands expected on the control after it is bound again. A
    // clock target of 6 is the own turn here, and currentTile says whether the own place 0 holds a
    // tile.
    struct Case {
        int lookOn;
        std::int32_t clockTarget;
        std::int32_t claim;
        int currentTile;
        LONG click; // 0: no click
        LONG enter;
    };
    // Each case starts from a control whose click throws (the own turn with a drawn tile).
    const Case cases[] = {
        { 0, 6, CLAIM_NONE, 1, EV_TILE_CLICK_TURN, EV_TILE_ENTER },
        { 0, 6, CLAIM_CHI, 1, EV_TILE_CLICK_CHI, EV_TILE_ENTER },
        { 0, 6, CLAIM_PENG, 0, EV_TILE_CLICK_PENG, EV_TILE_ENTER },
        { 0, 6, CLAIM_GANG, 1, EV_TILE_CLICK_GANG, EV_TILE_ENTER },
        { 0, 6, CLAIM_HU, 1, EV_TILE_CLICK_TURN, EV_TILE_ENTER }, // keeps what it had
        { 0, 6, CLAIM_NONE, 0, EV_TILE_CLICK_TURN, EV_TILE_ENTER }, // keeps what it had
        { 0, 4, CLAIM_NONE, 1, 0, EV_TILE_ENTER }, // another chair's turn: no click
        { 0, 0, CLAIM_CHI, 1, 0, EV_TILE_ENTER }, { 1, 6, CLAIM_NONE, 1, 0, 0 }, // a looker-on's tiles answer nothing
    };
    BindOwnTile(5, 3, 2, 11);
    for (const Case& c : cases) {
        // Some cases keep the click the control had before, so each one starts from the same known
        // binding; otherwise the result would depend on the order of the cases.
        rig.context.lookOn = 0;
        rig.scene.StateBlock().nClockTarget = 6;
        rig.scene.StateBlock().nClaimState = CLAIM_NONE;
        rig.scene.Hand(kOwnPosition, 0).bPresent = 1;
        rig.scene.BindTileControl(5);
        // Proves the starting point. Without it, a case that expects the turn's click could pass
        // or fail for the wrong reason.
        ASSERT_EQ(Command(3, kInputClick), EV_TILE_CLICK_TURN);

        rig.context.lookOn = c.lookOn;
        rig.scene.StateBlock().nClockTarget = c.clockTarget;
        rig.scene.StateBlock().nClaimState = c.claim;
        rig.scene.Hand(kOwnPosition, 0).bPresent = c.currentTile;
        // Changing the state alone is not what is tested here: the handlers are chosen when the
        // control is bound, so it is bound again after the four values are set.
        rig.scene.BindTileControl(5);
        const std::string what = "look-on " + std::to_string(c.lookOn) + " clock " + std::to_string(c.clockTarget)
            + " claim " + std::to_string(c.claim) + " current " + std::to_string(c.currentTile);
        EXPECT_EQ(Command(3, kInputClick), c.click) << what;
        EXPECT_EQ(Command(3, kInputEnter), c.enter) << what;
        // Leaving and the three right-button inputs come and go with entering, whatever the click
        // does: on another chair's turn the tile can still be hovered and dragged, but not
        // clicked.
        EXPECT_EQ(Command(3, kInputLeave), c.enter != 0 ? EV_TILE_LEAVE : 0) << what;
        EXPECT_EQ(Command(3, kInputRightDown), c.enter != 0 ? EV_TILE_RIGHT_DOWN : 0) << what;
        EXPECT_EQ(Command(3, kInputRightUp), c.enter != 0 ? EV_TILE_RIGHT_UP : 0) << what;
        EXPECT_EQ(Command(3, kInputRightDrag), c.enter != 0 ? EV_TILE_RIGHT_DRAG : 0) << what;
    }
}

TEST_F(PoolTest, BindingAControlNeedsABindingWithAControl)
{
    EngineLogLines log;
    // Binding 0 stands for no binding, so this is refused with a different message from that of a
    // real binding that lacks a control.
    rig.scene.BindTileControl(0);
    EXPECT_TRUE(log.Has("麻将牌控件设置错误，一个为空的麻将结构!"));
    rig.scene.BindTileControl(7); // a binding without control
    EXPECT_TRUE(log.Has("麻将牌控件设置错误，麻将控件未绑定!"));
}

TEST_F(PoolTest, AChangedClaimStateRebindsTheClickOfEveryControlInUse)
{
    BindOwnTile(5, 3, 2, 11);
    BindOwnTile(6, 4, 3, 12);
    // The turn and the drawn tile are set first, because the click chosen depends on them as well
    // as on the claim.
    rig.scene.StateBlock().nClockTarget = 6;
    rig.scene.Hand(kOwnPosition, 0).bPresent = 1;
    // No BindTileControl call follows: SetClaimState must itself renew the clicks of both
    // controls, which show different tiles.
    rig.scene.SetClaimState(CLAIM_GANG);
    EXPECT_EQ(Command(3, kInputClick), EV_TILE_CLICK_GANG);
    EXPECT_EQ(Command(4, kInputClick), EV_TILE_CLICK_GANG);
    rig.scene.SetClaimState(CLAIM_NONE);
    EXPECT_EQ(Command(3, kInputClick), EV_TILE_CLICK_TURN);
    EXPECT_EQ(Command(4, kInputClick), EV_TILE_CLICK_TURN);
}

TEST_F(PoolTest, ValidationKeepsOnlyBindingsThatStillShowTheirRecord)
{
    struct Case {
        const char* what;
        // Applied after record and binding have been made to agree, so a case differs from a valid
        // binding only by what it changes. Lambdas without captures convert to this plain function
        // pointer.
        void (*change)(TileRecord& record, TileBinding& binding);
        bool kept;
    };
    const Case cases[] = {
        { "unchanged", [](TileRecord&, TileBinding&) {}, true },
        { "no tile any more", [](TileRecord& r, TileBinding&) { r.bPresent = 0; }, false },
        { "another tile", [](TileRecord& r, TileBinding&) { r.nTile = 30; }, false },
        { "turned face down", [](TileRecord& r, TileBinding&) { r.nFace = 0; }, false },
        { "locked since", [](TileRecord& r, TileBinding&) { r.bLocked = 1; }, false },
        { "raised since", [](TileRecord& r, TileBinding&) { r.bRaised = 1; }, false },
        { "turned to another side", [](TileRecord& r, TileBinding&) { r.nSide = 2; }, false },
        { "now in a meld", [](TileRecord& r, TileBinding&) { r.nMeldKind = kMeldPeng; }, false },
        { "laid down", [](TileRecord& r, TileBinding&) { r.bInHand = 0; }, false },
        { "a lying binding of a standing tile", [](TileRecord&, TileBinding& b) { b.nKind = kBindLying; }, false },
        { "a lying binding of a meld tile",
            [](TileRecord& r, TileBinding& b) {
                // Changing both sides together keeps them in agreement: a lying binding fits a
                // record that belongs to a meld. The case before changes only the binding and
                // loses it.
                b.nKind = kBindLying;
                r.nMeldKind = kMeldChi;
            },
            true },
    };
    for (const Case& c : cases) {
        BindOwnTile(5, 3, 2, 11);
        TileRecord& record = rig.scene.Hand(kOwnPosition, 2);
        c.change(record, rig.scene.Binding(5));
        rig.scene.ValidateBindings();
        const TileBinding& binding = rig.scene.Binding(5);
        if (c.kept) {
            EXPECT_NE(binding.nKind, kBindFree) << c.what;
            EXPECT_EQ(record.nObject, 5) << c.what;
            EXPECT_EQ(binding.nControl, 3) << c.what;
        } else {
            // A release must undo all the links: the binding is free and without a tile, the
            // record names no binding, the control shows no entity, and the picture is hidden. A
            // link left behind would keep a control in use or lead a click to the wrong tile.
            EXPECT_EQ(binding.nKind, kBindFree) << c.what;
            EXPECT_EQ(binding.nTile, kNoTile) << c.what;
            EXPECT_EQ(record.nObject, 0) << c.what;
            EXPECT_EQ(binding.nControl, 0) << c.what;
            EXPECT_EQ(rig.scene.GetTileControl(3)->GetEntityId(), 0) << c.what;
            EXPECT_FALSE(binding.pEntity->IsVisible()) << c.what;
        }
        // The kept cases still hold binding 5 and control 3 at this point; they are given back so
        // that the next case can attach them again.
        rig.scene.UnbindAllTiles();
    }
}

TEST_F(PoolTest, ASecondBindingOfOneRecordIsLoggedAndTheRecordKeepsItsOwn)
{
    EngineLogLines log;
    BindOwnTile(5, 3, 2, 11);
    // Binding 9 becomes a second claim on the same hand slot, while the record's nObject goes on
    // naming 5. That field decides which of the two is the record's own.
    TileBinding& twin = rig.scene.Binding(9);
    twin = rig.scene.Binding(5);
    twin.pEntity = rig.scene.Binding(9).pEntity;
    // Control 3 stays with binding 5 alone, so the two do not also compete for a control.
    twin.nControl = 0;
    rig.scene.ValidateBindings();
    EXPECT_TRUE(log.Has("麻将实体绑定错误，一个重复的可用绑定:mj->nObject:5,i:9"));
    EXPECT_EQ(rig.scene.Hand(kOwnPosition, 2).nObject, 5);
    EXPECT_NE(rig.scene.Binding(5).nKind, kBindFree);
    // A stale twin goes, and the record stays with the binding that shows it.
    rig.scene.Binding(9).nTile = 30;
    // Freeing the twin must not clear the record's nObject, because that names binding 5 and not
    // the one being freed.
    rig.scene.ValidateBindings();
    EXPECT_EQ(rig.scene.Binding(9).nKind, kBindFree);
    EXPECT_EQ(rig.scene.Hand(kOwnPosition, 2).nObject, 5);
    EXPECT_NE(rig.scene.Binding(5).nKind, kBindFree);
}

TEST_F(PoolTest, WithEveryTileEntityInUseOneMoreRecordStaysHidden)
{
    EngineLogLines log;
    // The kind alone marks a binding as used, so the pool can be filled without any tiles behind
    // it. The loop starts at 1, as 0 is the answer for "none left".
    for (int b = 1; b < kBindings; ++b)
        rig.scene.Binding(b).nKind = kBindWall;
    EXPECT_EQ(rig.scene.FindFreeEntity(), 0);
    EXPECT_TRUE(log.Has("实体请求错误，已无空闲实体!"));
    EXPECT_EQ(rig.scene.Wall(0).nObject, 0);
    // One binding freed deep in the pool is found again, so an exhausted pool recovers as soon as
    // anything is released.
    rig.scene.Binding(200).nKind = kBindFree;
    EXPECT_EQ(rig.scene.FindFreeEntity(), 200);

    // Controls run out separately from entities; control c goes to binding c, which uses up each
    // of them once.
    for (int c = 1; c < kTileControls; ++c)
        ASSERT_EQ(rig.scene.AttachTileControl(c, c), 1);
    EXPECT_EQ(rig.scene.FindFreeControl(), 0);
    EXPECT_TRUE(log.Has("控件请求错误，已无空闲实体!"));
}

TEST_F(PoolTest, OwnTileEventsNeedTheirControlBindingAndRecord)
{
    BindOwnTile(5, 3, 2, 11);
    rig.scene.calls.clear();
    // No mouse state, a control that is no tile control, a control without binding.
    EventData none;
    // Events that cannot be matched to a tile are still answered with 1; only the missing calls
    // show that they were dropped.
    EXPECT_EQ(rig.scene.OnEngineEvent(EV_TILE_CLICK_TURN, none, 0), 1);
    MouseState stranger;
    stranger.hoveredControl = 999999;
    EventData strangerData = EventData::MakeBlock<MouseState>(stranger);
    EXPECT_EQ(rig.scene.OnEngineEvent(EV_TILE_CLICK_TURN, strangerData, 0), 1);
    // Control 4 belongs to the pool but is attached to no binding, unlike the stranger above,
    // whose id is not a tile control's at all.
    EventData unbound = MouseOn(4);
    EXPECT_EQ(rig.scene.OnEngineEvent(EV_TILE_CLICK_TURN, unbound, 0), 1);
    // A binding whose record went away.
    rig.scene.Binding(5).nIndex = 99;
    // Control 3 still leads to binding 5, but slot 99 leads to no record, so the chain breaks at
    // its last link.
    EventData lost = MouseOn(3);
    EXPECT_EQ(rig.scene.OnEngineEvent(EV_TILE_CLICK_TURN, lost, 0), 1);
    EXPECT_TRUE(rig.scene.calls.empty());

    // The right slot is put back, so the peng click below is dropped for its command and not for a
    // broken binding.
    rig.scene.Binding(5).nIndex = 2;
    // A click while a peng is pending does nothing.
    EventData peng = MouseOn(3);
    rig.scene.OnEngineEvent(EV_TILE_CLICK_PENG, peng, 0);
    EXPECT_TRUE(rig.scene.calls.empty());
    // The turn's click throws the tile of its slot, or replaces a flower; auto-play ends.
    rig.scene.SetAutoPlayState(3);
    EventData turn = MouseOn(3);
    rig.scene.OnEngineEvent(EV_TILE_CLICK_TURN, turn, 0);
    // The call carries the slot, 2, and not the tile number, 11.
    EXPECT_EQ(rig.scene.calls, std::vector<std::string> { "ThrowTile 2" });
    EXPECT_EQ(rig.scene.AutoPlayState(), 0u);
    rig.scene.calls.clear();
    // Tile 140 is handled as a flower. It is written to the record and the binding alike, since a
    // difference between them would stop the click before the kind of tile matters.
    rig.scene.Hand(kOwnPosition, 2).nTile = 140;
    rig.scene.Binding(5).nTile = 140;
    EventData flower = MouseOn(3);
    rig.scene.OnEngineEvent(EV_TILE_CLICK_TURN, flower, 0);
    EXPECT_EQ(rig.scene.calls, std::vector<std::string> { "ReplaceFlower 2" });
    // A slot that took another tile since its picture was drawn throws
    // nothing; a locked tile is neither thrown nor lifted; a looker-on's
    // events do nothing.
    rig.scene.calls.clear();
    // Only the record changes, so the binding still shows 140 while the slot now holds 12.
    // Throwing by slot would then give away a tile the player did not see.
    rig.scene.Hand(kOwnPosition, 2).nTile = 12;
    EventData stale = MouseOn(3);
    rig.scene.OnEngineEvent(EV_TILE_CLICK_TURN, stale, 0);
    // Only a throw is ruled out here; other calls are allowed after the stale click, which is why
    // the list is cleared again below.
    for (const std::string& call : rig.scene.calls)
        EXPECT_EQ(call.find("Throw"), std::string::npos) << "the picture shows another tile: " << call;
    // Makes the record agree with the binding again, so that the next two clicks are refused for
    // the lock and for looking on, not as stale.
    rig.scene.Hand(kOwnPosition, 2).nTile = 140;
    rig.scene.calls.clear();
    rig.scene.Hand(kOwnPosition, 2).bLocked = 1;
    EventData locked = MouseOn(3);
    rig.scene.OnEngineEvent(EV_TILE_CLICK_TURN, locked, 0);
    // The lock is taken off before looking on is tested, so each refusal has a single cause.
    rig.scene.Hand(kOwnPosition, 2).bLocked = 0;
    rig.context.lookOn = 1;
    EventData watching = MouseOn(3);
    rig.scene.OnEngineEvent(EV_TILE_CLICK_TURN, watching, 0);
    EXPECT_TRUE(rig.scene.calls.empty());
}

TEST_F(PoolTest, ThePointerLiftsAnOwnTileAndLowersItAgain)
{
    BindOwnTile(5, 3, 2, 11);
    CImageEntity* entity = rig.scene.Binding(5).pEntity;
    // Puts the picture at its resting height first, as the lift is measured against GetTileY().
    entity->MoveTo(300, rig.scene.GetTileY());
    EventData enter = MouseOn(3);
    rig.scene.OnEngineEvent(EV_TILE_ENTER, enter, 0);
    // Screen y grows downwards, so 10 less is 10 higher; the x stays as it was.
    EXPECT_EQ(entity->GetY(), rig.scene.GetTileY() - 10);
    EXPECT_EQ(entity->GetX(), 300);
    EventData leave = MouseOn(3);
    rig.scene.OnEngineEvent(EV_TILE_LEAVE, leave, 0);
    EXPECT_EQ(entity->GetY(), rig.scene.GetTileY());
    // A locked tile is not lifted.
    rig.scene.Hand(kOwnPosition, 2).bLocked = 1;
    EventData lockedEnter = MouseOn(3);
    rig.scene.OnEngineEvent(EV_TILE_ENTER, lockedEnter, 0);
    EXPECT_EQ(entity->GetY(), rig.scene.GetTileY());
    // Counted over the whole test, in which three pointer events were sent: an enter, a leave and
    // an enter on the locked tile. Refusing the lift does not lower the expected count.
    const auto hoverSounds
        = std::count(rig.context.sounds.begin(), rig.context.sounds.end(), std::pair<int, unsigned> { 29100, 17 });
    EXPECT_EQ(hoverSounds, 3);
}

namespace {

// Like the fixture's MouseOn, but with a pointer position, which the drag needs for its grab and
// for noticing that the pointer has left the hand.
EventData MouseAt(const CVariantScene& scene, int control, LONG x, LONG y)
{
    MouseState state;
    state.hoveredControl = scene.GetTileControl(control)->GetId();
    state.x = x;
    state.y = y;
    return EventData::MakeBlock<MouseState>(state);
}

} // namespace

TEST_F(PoolTest, ARightDragMovesAnOwnTileAlongTheHandAndDropsItWhereItLeaves)
{
    BindOwnTile(5, 3, 2, 11);
    // A second tile, needed later as the one the pointer strays onto and as the one that is
    // locked.
    BindOwnTile(6, 4, 3, 12);
    TileRecord& record = rig.scene.Hand(kOwnPosition, 2);
    record.x = 108;
    // An easily recognised depth that must be remembered during the drag and given back
    // afterwards.
    record.z = 7;
    CImageEntity* entity = rig.scene.Binding(5).pEntity;
    // The centre is at 235: the hand's left edge 100, then 108 for two tiles of 54, then half a
    // tile. The left edge is therefore at 208, and a press at 228 grabs the tile 20 in.
    entity->MoveTo(100 + 108 + 27, 598);
    rig.scene.calls.clear();

    // Own hand (100, 560)-(640, 637): the grab is 20 into the tile.
    EventData down = MouseAt(rig.scene, 3, 228, 600);
    rig.scene.OnEngineEvent(EV_TILE_RIGHT_DOWN, down, 0);
    // A reference, so the checks further down read the drag's state as it is after each event.
    const DragState& drag = rig.scene.Drag();
    EXPECT_EQ(drag.bDragging, 1);
    EXPECT_EQ(drag.nSource, 2);
    EXPECT_EQ(drag.nTile, 11);
    EXPECT_EQ(drag.nGrab, 20);
    EXPECT_EQ(drag.nZ, 7);
    // Raised for the drag from its depth of 7, which the drag state keeps.
    EXPECT_EQ(entity->GetZ(), 2900);

    EventData along = MouseAt(rig.scene, 3, 400, 600);
    rig.scene.OnEngineEvent(EV_TILE_RIGHT_DRAG, along, 0);
    // The centre follows the pointer's x, while the height stays 598 although the pointer is at
    // 600: the tile only slides along the hand. No drop is reported while the pointer stays
    // inside.
    EXPECT_EQ(entity->GetX(), 400);
    EXPECT_EQ(entity->GetY(), 598);
    EXPECT_TRUE(rig.scene.calls.empty());

    // Out of the hand: the tile drops at the last place reached, column (400 - 100) / 54.
    EventData out = MouseAt(rig.scene, 3, 400, 500);
    rig.scene.OnEngineEvent(EV_TILE_RIGHT_DRAG, out, 0);
    EXPECT_EQ(rig.scene.calls, std::vector<std::string> { "DropDraggedTile 5" });
    EXPECT_EQ(drag.bDragging, 0);
    EXPECT_EQ(drag.bEnded, 1);
    EXPECT_EQ(entity->GetZ(), 7);

    // A drag reaching another tile puts the hand back; nothing starts while a tile is locked.
    rig.scene.calls.clear();
    EventData again = MouseAt(rig.scene, 3, 228, 600);
    rig.scene.OnEngineEvent(EV_TILE_RIGHT_DOWN, again, 0);
    // The point is still inside the hand, but the hovered control is now 4 while the drag began on
    // 3. This ends the drag without a drop.
    EventData other = MouseAt(rig.scene, 4, 300, 600);
    rig.scene.OnEngineEvent(EV_TILE_RIGHT_DRAG, other, 0);
    EXPECT_EQ(rig.scene.calls, std::vector<std::string> { "RestoreHandPositions" });
    EXPECT_EQ(drag.bDragging, 0);
    // The lock is on slot 3 while the press is on slot 2: one locked tile anywhere in these two
    // slots is enough to prevent the drag.
    rig.scene.Hand(kOwnPosition, 3).bLocked = 1;
    EventData locked = MouseAt(rig.scene, 3, 228, 600);
    rig.scene.OnEngineEvent(EV_TILE_RIGHT_DOWN, locked, 0);
    EXPECT_EQ(drag.bDragging, 0);
}

TEST_F(PoolTest, AMarkedPlateShowsTheDealsDiceAndAnEmptyOneNoIcon)
{
    auto* image = reinterpret_cast<rules::TableSnapshotRecord*>(rig.desc.GetTableImage().data());
    // The dice are written straight into the table image that the description holds, before any
    // mark asks for their pictures.
    image->header.nDice[0] = 3;
    image->header.nDice[1] = 5;
    // A reference, so the marks read below are the current ones after AddSeatMark and ResetRound.
    const SeatPlateObjects& plate = rig.scene.SeatPlateOf(1);
    // The dice alone show nothing: without a mark on the plate its icons stay hidden.
    EXPECT_EQ(rig.scene.RefreshSeatMarks(1), 2);
    for (const LONG id : plate.nIcons)
        EXPECT_FALSE(rig.scene.FindEntity(id)->IsVisible());
    // A single mark brings up two icons, in the first two places, one for each die; the remaining
    // places stay hidden.
    rig.scene.AddSeatMark(1, 1);
    EXPECT_EQ(plate.nMarks[0], 1);
    // The cast is unchecked and relies on the plate's icons being image entities. The pointers are
    // used again after the reset, so the reset must hide the icons and not destroy them.
    auto* first = static_cast<CImageEntity*>(rig.scene.FindEntity(plate.nIcons[0]));
    auto* second = static_cast<CImageEntity*>(rig.scene.FindEntity(plate.nIcons[1]));
    EXPECT_TRUE(first->IsVisible());
    EXPECT_TRUE(second->IsVisible());
    EXPECT_EQ(first->GetWidth(), 40);
    EXPECT_EQ(first->GetDrawRecord().width, 40);
    for (int i = 2; i < kSeatMarks; ++i)
        EXPECT_FALSE(rig.scene.FindEntity(plate.nIcons[static_cast<std::size_t>(i)])->IsVisible()) << i;
    // The hand's reset clears the marks and hides the icons.
    rig.scene.ResetRound();
    EXPECT_EQ(plate.nMarks[0], 0);
    EXPECT_FALSE(first->IsVisible());
}
