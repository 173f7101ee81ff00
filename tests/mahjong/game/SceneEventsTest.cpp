// The scene events: routed by their ranges, the button commands to their
// actions (every one but the hover ending auto-play), the replacement
// draw's typed words.
#include "mahjong/display/DisplayChoice.h"
#include "mahjong/scene/VariantScene.h"
#include "tests/mahjong/game/support/SceneTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace mjscene;
using scene_testing::EngineLogLines;
using scene_testing::SceneTestContext;

namespace {

// Records which handler an event reaches.
class RoutingScene : public CVariantScene {
public:
    // No context is set on this scene, so the routing test relies on the five overrides below
    // answering before any code that would need one.
    RoutingScene()
        : CVariantScene(mjdisplay::TableDisplays())
    {
    }
    // The handlers are replaced whole and ignore the event data, so an empty EventData is enough
    // to test the routing alone.
    int OnTableEvent(LONG type, EventData&, LONG) override { return Reached("table", type); }
    int OnTileEvent(LONG type, EventData&, LONG) override { return Reached("tile", type); }
    int OnButtonEvent(LONG type, EventData&, LONG) override { return Reached("button", type); }
    int OnSceneEvent(LONG type, EventData&, LONG) override { return Reached("scene", type); }
    int OnOtherEvent(LONG type, EventData&, LONG) override { return Reached("other", type); }

    // The last handler reached; the test clears it before each event, so an event that reaches
    // nobody leaves it empty and cannot pass on the name left by the case before.
    std::string reached;

private:
    // The answer is the parity of the type, so the two types on either side of a range's edge
    // answer differently: 210009 gives 1 and 210010 gives 0. A routing that returned a fixed value
    // instead of the handler's answer would fail.
    int Reached(const char* handler, LONG type)
    {
        reached = handler;
        return static_cast<int>(type % 2);
    }
};

// The button actions, recorded instead of run.
class ActionScene : public CVariantScene {
public:
    // Only the actions are overridden here; the base class still routes the command and changes
    // the auto-play state, which is what the test looks at.
    ActionScene()
        : CVariantScene(mjdisplay::TableDisplays())
    {
    }
    void OnStartClicked() override { actions.push_back("start"); }
    void OnPengClicked() override { actions.push_back("peng"); }
    void OnGangClicked() override { actions.push_back("gang"); }
    void OnChiClicked() override { actions.push_back("chi"); }
    void OnHuClicked() override { actions.push_back("hu"); }
    void OnPassClicked() override { actions.push_back("pass"); }
    void AskToWatch() override { actions.push_back("watch"); }
    void ToggleMusic() override { actions.push_back("music"); }
    void ChangeSkin() override { actions.push_back("skin"); }
    void SortAnimated() override { actions.push_back("sort"); }
    // As the toggle is only recorded, the auto-play state seen after its command is the one the
    // dispatch left, not one the toggle would have set.
    void ToggleAutoPlay() override { actions.push_back("autoplay"); }
    void SaveScreenshot() override { actions.push_back("screenshot"); }
    // The sound goes into the same list as the actions, so a command that also played a sound
    // through here would fail the comparison with its single expected entry.
    void PlayAppSound(int soundId, unsigned) override { actions.push_back("sound " + std::to_string(soundId)); }

    // Kept in call order; comparing the whole list also catches an action that runs twice.
    std::vector<std::string> actions;
};

} // namespace

TEST(SceneEvents, EachRangeReachesItsHandlerAtBothEdges)
{
    RoutingScene scene;
    // The first and last type of each range, with the neighbours outside: table 210001 to 210009,
    // tile 210010 to 210022, button 210023 to 210038, scene 210039 to 210061. The types tried
    // outside these go to the other handler.
    const std::pair<LONG, const char*> cases[] = {
        { 210000, "other" },
        { 210001, "table" },
        { 210009, "table" },
        { 210010, "tile" },
        { 210022, "tile" },
        { 210023, "button" },
        { 210038, "button" },
        { 210039, "scene" },
        { 210061, "scene" },
        { 210062, "other" },
        { 210067, "other" },
        { 5, "other" },
    };
    for (const auto& [type, handler] : cases) {
        EventData data;
        scene.reached.clear();
        // The handler's answer (may the engine let go of the data) is the routing's.
        EXPECT_EQ(scene.OnEngineEvent(type, data, 0), static_cast<int>(type % 2)) << type;
        EXPECT_EQ(scene.reached, handler) << type;
    }
}

TEST(SceneEvents, EveryButtonCommandButTheHoverEndsAutoPlayBeforeItsAction)
{
    ActionScene scene;
    SceneTestContext context;
    scene.SetContext(context);
    // The type 210038 is the last of the button range and has no action, marked by the null
    // pointer; it must still be answered with 1 and end auto-play.
    const std::pair<LONG, const char*> cases[] = {
        { EV_BTN_START, "start" },
        { EV_BTN_ASK_WATCH, "watch" },
        { EV_BTN_CHI, "chi" },
        { EV_BTN_PENG, "peng" },
        { EV_BTN_GANG, "gang" },
        { EV_BTN_HU, "hu" },
        { EV_BTN_PASS, "pass" },
        { EV_BTN_MUSIC, "music" },
        { EV_BTN_SKIN, "skin" },
        { EV_BTN_SORT, "sort" },
        { EV_BTN_AUTOPLAY, "autoplay" },
        { EV_AUTOPLAY_CLICK, "autoplay" },
        { EV_AUTOPLAY_RIGHT, "autoplay" },
        { EV_BTN_SCREENSHOT, "screenshot" },
        { 210038, nullptr },
    };
    for (const auto& [type, action] : cases) {
        scene.actions.clear();
        // Set again for each command, because the one before has cleared it; without this only the
        // first case would prove anything.
        scene.SetAutoPlayState(3);
        EventData data;
        EXPECT_EQ(scene.OnEngineEvent(type, data, 0), 1) << type;
        EXPECT_EQ(scene.AutoPlayState(), 0u) << type;
        if (action != nullptr)
            EXPECT_EQ(scene.actions, std::vector<std::string> { action }) << type;
        else
            EXPECT_TRUE(scene.actions.empty()) << type;
    }
    // The pointer entering an icon button leaves auto-play on and only sounds.
    scene.actions.clear();
    // The loop leaves the state at 0, so it needs a value other than 0 here to show that the hover
    // does not touch it.
    scene.SetAutoPlayState(3);
    EventData data;
    EXPECT_EQ(scene.OnEngineEvent(EV_BTN_HOVER, data, 0), 1);
    EXPECT_EQ(scene.AutoPlayState(), 3u);
    EXPECT_EQ(scene.actions, std::vector<std::string> { "sound 29011" });
}

namespace {

// Records the redraws and button updates that follow a replacement draw, while the base class
// still changes the wall and hand records for real. The tests can therefore check both the records
// and the order of the calls.
class ReplacementScene : public CVariantScene {
public:
    ReplacementScene()
        : CVariantScene(mjdisplay::TableDisplays())
    {
    }
    void LayoutWall() override { calls.push_back("wall"); }
    void RefreshHand(int position) override { calls.push_back("hand " + std::to_string(position)); }
    void MarkFlowers() override { calls.push_back("flowers"); }
    void UpdateOwnGangButton() override { calls.push_back("gang button"); }
    // The bits are written into the text so that the test can see the event's fourth word arrive
    // unchanged.
    void UpdateSelfHuButton(std::int32_t bits) override { calls.push_back("hu button " + std::to_string(bits)); }
    std::vector<std::string> calls;
};

// Builds the event's eight words: the tile is word 1, the wall place word 2 and the claim bits
// word 3, the others zero. Draw(17, 40, 8) gives 0, 17, 40, 8 and four zeros.
EventData Draw(std::int32_t tile, std::int32_t wallIndex, std::int32_t bits)
{
    ReplacementDraw draw;
    draw.words = { 0, tile, wallIndex, bits, 0, 0, 0, 0 };
    return EventData::MakeBlock<ReplacementDraw>(draw);
}

} // namespace

TEST(SceneEvents, AReplacementTileTakesItsWallPlaceAndOffersTheOwnClaims)
{
    // The context and the table description are declared before the scene, so they are destroyed
    // after it and the addresses it was given stay valid for its whole life.
    SceneTestContext context;
    CVariantTableDesc desc;
    context.desc = &desc;
    ReplacementScene scene;
    scene.SetContext(context);
    for (const LONG type : { EV_GANG_REPLACEMENT, EV_OWN_REPLACEMENT, EV_GANG_A_REPLACEMENT }) {
        scene.calls.clear();
        // Each pass changes these records, so the current-tile place is emptied and wall place 40
        // filled again before the next type; otherwise the checks could pass on the last round's
        // values.
        scene.Hand(kOwnPosition, 0) = TileRecord {};
        scene.Wall(40).bPresent = 1;
        scene.Wall(40).nTile = 17;
        // The event names the same tile and place as the wall record above: tile 17 at place 40.
        EventData data = Draw(17, 40, 8);
        EXPECT_EQ(scene.OnEngineEvent(type, data, 0), 1) << type;
        EXPECT_EQ(scene.Wall(40).bPresent, 0) << type;
        EXPECT_EQ(scene.Hand(kOwnPosition, 0).bPresent, 1) << type;
        // Only the own turn's replacement puts its tile into the current-tile place.
        EXPECT_EQ(scene.Hand(kOwnPosition, 0).nTile, type == EV_OWN_REPLACEMENT ? 17 : 0) << type;
        // After the other two types the place is marked present, but its tile number and in-hand
        // flag keep the zeros of the fresh record.
        EXPECT_EQ(scene.Hand(kOwnPosition, 0).bInHand, type == EV_OWN_REPLACEMENT ? 1 : 0) << type;
        // The order counts as well as the calls: the wall is laid out first and the hand refreshed
        // last, and the 8 is the bits word given to Draw.
        const std::vector<std::string> expected { "wall", "flowers", "gang button", "hu button 8", "hand 3" };
        EXPECT_EQ(scene.calls, expected) << type;
    }
}

// Data that is empty, a plain number or a block of another type must be refused before any record
// is changed. The event is still answered with 1.
TEST(SceneEvents, AReplacementEventWithoutItsWordsIsLoggedAndIgnored)
{
    ReplacementScene scene;
    SceneTestContext context;
    scene.SetContext(context);
    scene.SetLogOn(true);
    EngineLogLines log;
    for (const LONG type : { EV_GANG_REPLACEMENT, EV_OWN_REPLACEMENT, EV_GANG_A_REPLACEMENT }) {
        EventData none;
        EventData number = EventData::FromNumber(40);
        // The text reads like a wall index, but the block's type is not ReplacementDraw, so it
        // must not be read as the eight words.
        EventData wrongBlock = EventData::MakeBlock<std::string>("40");
        for (EventData* data : { &none, &number, &wrongBlock })
            EXPECT_EQ(scene.OnEngineEvent(type, *data, 0), 1) << type;
    }
    EXPECT_TRUE(scene.calls.empty());
    EXPECT_EQ(scene.Hand(kOwnPosition, 0).bPresent, 0);
    // Three types with three kinds of wrong data make nine refusals.
    EXPECT_EQ(log.Count("replacement tile without its words"), 1); // one line, its repeats counted
}

TEST(SceneEvents, AfterAGangTheVariantLocksForAJokerRunAndTheLiabilityShapes)
{
    SceneTestContext context;
    // The own chair is 1, so entry 1 of the joker runs below is the own one.
    context.myChair = 1;
    CVariantTableDesc desc;
    context.desc = &desc;
    ReplacementScene scene;
    scene.SetContext(context);
    // Standing tiles in slots 1-4: 1 dot, 2 dots, 3 dots and another 1 dot (ids 0, 1, 2, 9).
    const std::int32_t hand[] = { 0, 1, 2, 9 };
    // Slot 0 is left out, as it is the place of the current tile and is checked separately.
    for (int slot = 1; slot <= 4; ++slot) {
        TileRecord& record = scene.Hand(kOwnPosition, slot);
        record = TileRecord {};
        record.nTile = hand[slot - 1];
        record.bPresent = 1;
        record.bInHand = 1;
    }
    // The own chair's joker run does not count; another chair's does.
    scene.JokerRun() = { 0, 2, 0, 0 };
    EventData first = Draw(20, 10, 0);
    scene.OnEngineEvent(EV_GANG_REPLACEMENT, first, 0);
    for (int slot = 1; slot <= 4; ++slot)
        EXPECT_EQ(scene.Hand(kOwnPosition, slot).bLocked, 0) << slot;
    // A run of 1 at chair 3 is already enough to lock all four standing tiles.
    scene.JokerRun() = { 0, 0, 0, 1 };
    EventData second = Draw(20, 11, 0);
    scene.OnEngineEvent(EV_GANG_REPLACEMENT, second, 0);
    for (int slot = 1; slot <= 4; ++slot)
        EXPECT_EQ(scene.Hand(kOwnPosition, slot).bLocked, 1) << slot;
    // The current-tile place stays unlocked, which leaves a tile that can still be thrown.
    EXPECT_EQ(scene.Hand(kOwnPosition, 0).bLocked, 0);

    // Liability on 1 dot and 3 dots; the replacement is a 3 dots, so only 1 dot stays liable.
    scene.JokerRun() = {};
    // The locks of the second draw stay in the records until they are cleared by hand here; they
    // would hide which slots the liability locks.
    for (int slot = 0; slot <= 4; ++slot)
        scene.Hand(kOwnPosition, slot).bLocked = 0;
    // These are shapes, not tile ids. Equal shapes lie nine ids apart here: 0 and 9 are both 1
    // dot, and 2 and 20 are both 3 dots, so the replacement 20 matches the liability on 3.
    scene.LiabilityShape() = { 1, 3 };
    EventData third = Draw(20, 12, 0);
    scene.OnEngineEvent(EV_GANG_REPLACEMENT, third, 0);
    EXPECT_EQ(scene.LiabilityShape()[0], 1);
    EXPECT_EQ(scene.LiabilityShape()[1], 0);
    // Slots 1 and 4 hold ids 0 and 9, both 1 dot. Slot 3 holds a 3 dots and stays free, because
    // that liability was dropped before the locks were set.
    const int locked[] = { 1, 0, 0, 1 };
    for (int slot = 1; slot <= 4; ++slot)
        EXPECT_EQ(scene.Hand(kOwnPosition, slot).bLocked, locked[slot - 1]) << slot;
    // The other replacements bring none of these locks.
    scene.JokerRun() = { 0, 0, 3, 0 };
    for (int slot = 0; slot <= 4; ++slot)
        scene.Hand(kOwnPosition, slot).bLocked = 0;
    // Both causes are in place for this draw, the joker run of chair 2 and the liability on 1 dot
    // left from the third draw, so only the event's type can keep the slots unlocked.
    EventData fourth = Draw(20, 13, 0);
    scene.OnEngineEvent(EV_GANG_A_REPLACEMENT, fourth, 0);
    for (int slot = 1; slot <= 4; ++slot)
        EXPECT_EQ(scene.Hand(kOwnPosition, slot).bLocked, 0) << slot;
}
