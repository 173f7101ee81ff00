// Auto-play on the game object on the real engine: the toggle with its
// banner, chat lines and toolbar button, the time-outs that switch it, and
// the step's order of claims and throws on the clock's ticks.
#include "engine/objects/EngineControl.h"
#include "engine/objects/ObjectManager.h"
#include "rules/TableRecords.h"
#include "tests/mahjong/result/SceneRig.h"
#include "tests/mahjong/result/TileIds.h"
#include "tests/support/GbkPrint.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace {

using namespace result_testing;
using namespace mjscene;
using testing_support::Gbk;

class AutoPlay : public testing::Test {
protected:
    AutoPlay()
    {
        // The table image is raw bytes read as a snapshot record. With -1 in all three fields no
        // tile of the hands below is meant to be a joker or the indicator, so the discard choice
        // rests on runs, pairs and lone tiles.
        auto& image = *reinterpret_cast<rules::TableSnapshotRecord*>(rig.context.desc.GetTableImage().data());
        image.header.nJokerTile = image.header.nJokerTile2 = -1;
        image.header.nIndicatorTile = -1;
    }

    // The own hand from slot 0 (the drawn tile first); the rest emptied.
    void OwnHand(std::initializer_list<std::int32_t> tiles)
    {
        // Whole records are replaced, so lock flags and meld kinds left by an earlier layout go
        // too, not just the tiles. The list must not be longer than kHandPlaces, as the fill below
        // does not check it.
        for (int slot = 0; slot < kHandPlaces; ++slot)
            scene().Hand(kOwnPosition, slot) = TileRecord {};
        int slot = 0;
        for (const std::int32_t tile : tiles) {
            TileRecord& r = scene().Hand(kOwnPosition, slot++);
            r.nTile = tile;
            r.bPresent = 1;
            r.bInHand = 1;
        }
    }
    // Adds to the buttons already showing and hides none; a test that needs a fresh set hides the
    // operation bar first.
    void Offer(std::initializer_list<VariantButton> buttons)
    {
        for (const VariantButton which : buttons)
            scene().ShowImageButton(*scene().Button(which), 1);
    }
    void OwnTurn() { scene().StateBlock().nClockTarget = kOwnClockTarget; }
    // Two ticks: the step acts on the second.
    std::vector<std::string> TwoTicks()
    {
        // Two matches the Interval() the toggle test expects. The actions must be empty and the
        // tick count at zero on entry, or the check after the first step fails.
        scene().AutoPlayStep();
        EXPECT_TRUE(scene().actions.empty()) << "the first tick only counts";
        scene().AutoPlayStep();
        return scene().actions;
    }
    bool BannerShown() const { return rig.Visible(rig.scene.AutoPlayBanner()); }
    // What the table-wide mouse control posts for an input event.
    LONG MouseCommand(int n)
    {
        // Zero stands both for a missing global control and for an event without a handler, so a
        // test reads it as "nothing is posted".
        CObjectManager& objects = scene().GetObjectManager();
        const CEngineControl* global = objects.FindControl(objects.GetGlobalMouseControl());
        const HandlerEntry* entry = global != nullptr ? global->GetHandler(n) : nullptr;
        return entry != nullptr ? entry->command : 0;
    }
    ActingScene& scene() { return rig.scene; }

    result_testing::SceneRig rig;
};

TEST_F(AutoPlay, TheToggleShowsTheBannerSaysSoAndTakesOverTheToolbarButton)
{
    ASSERT_NE(scene().AutoPlayBanner(), 0);
    EXPECT_FALSE(BannerShown());
    EXPECT_EQ(scene().Interval(), 2);
    CImageButton& button = *scene().Button(VB_AUTOPLAY);
    EXPECT_EQ(button.GetClickEntry().command, EV_BTN_AUTOPLAY);

    scene().ToggleAutoPlay();
    EXPECT_TRUE(BannerShown());
    // One number holds both the time-out count and the switch: 0 to 2 count time-outs, 3 means on.
    // The toggle goes straight to 3.
    EXPECT_EQ(scene().AutoPlayState(), 3u);
    // If the button kept its own command, one click on it would count twice, once for the table
    // and once for the button, and could switch auto-play off and on again.
    EXPECT_EQ(button.GetClickEntry().command, 0) << "a click on the table switches it off, the button's too";
    EXPECT_EQ(MouseCommand(kInputClick), EV_AUTOPLAY_CLICK);
    EXPECT_EQ(MouseCommand(kInputRightDown), EV_AUTOPLAY_RIGHT);
    ASSERT_EQ(rig.context.chat.size(), 1u);
    EXPECT_EQ(Gbk(rig.context.chat[0]), Gbk("<c=255>[系统]<c=4953725>游戏已进入系统托管状态，点击鼠标左键解除!\r\n"));

    scene().ToggleAutoPlay();
    EXPECT_FALSE(BannerShown());
    EXPECT_EQ(scene().AutoPlayState(), 0u);
    EXPECT_EQ(button.GetClickEntry().command, EV_BTN_AUTOPLAY);
    // The table's handlers must go with the banner, or ordinary clicks would go on posting the
    // auto-play commands.
    EXPECT_EQ(MouseCommand(kInputClick), 0);
    EXPECT_EQ(MouseCommand(kInputRightDown), 0);
    ASSERT_EQ(rig.context.chat.size(), 2u);
    EXPECT_EQ(Gbk(rig.context.chat[1]), Gbk("<c=255>[系统]<c=4953725>系统托管终止!\r\n"));
}

TEST_F(AutoPlay, AClickOnTheTableSwitchesItOff)
{
    scene().ToggleAutoPlay();
    ASSERT_TRUE(BannerShown());
    EventData none;
    scene().OnButtonEvent(EV_AUTOPLAY_CLICK, none, 0);
    EXPECT_FALSE(BannerShown());
    EXPECT_EQ(scene().AutoPlayState(), 0u);
    scene().ToggleAutoPlay();
    scene().OnButtonEvent(EV_AUTOPLAY_RIGHT, none, 0);
    EXPECT_FALSE(BannerShown());
}

TEST_F(AutoPlay, ALookerOnHasNone)
{
    rig.context.lookOn = 1;
    scene().ToggleAutoPlay();
    EXPECT_FALSE(BannerShown());
    EXPECT_TRUE(rig.context.chat.empty());
    // An own turn with a tile in the drawn slot would make a seated player throw on the second
    // tick, so the empty list shows that it is the looker-on state that stops the step.
    OwnTurn();
    OwnHand({ Tile(1) });
    scene().AutoPlayStep();
    scene().AutoPlayStep();
    EXPECT_TRUE(scene().actions.empty());
}

TEST_F(AutoPlay, TheThirdTimeOutInARowSwitchesItOnAndOneMoreSwitchesItOff)
{
    scene().CountTimeOutThrow();
    scene().CountTimeOutThrow();
    EXPECT_FALSE(BannerShown());
    EXPECT_EQ(scene().AutoPlayState(), 2u);
    scene().CountTimeOutThrow();
    EXPECT_TRUE(BannerShown());
    EXPECT_EQ(scene().AutoPlayState(), 3u);
    // The fourth time-out does not count on to 4: from 3 the state falls back to 0, and the next
    // run of time-outs starts afresh.
    scene().CountTimeOutThrow();
    EXPECT_FALSE(BannerShown()) << "a time-out while on switches it off";
    EXPECT_EQ(scene().AutoPlayState(), 0u);
}

TEST_F(AutoPlay, AGameStartClearsTheCountButNotAutoPlayAndAHandEndSwitchesItOff)
{
    scene().CountTimeOutThrow();
    scene().CountTimeOutThrow();
    // The start reset treats the two meanings of the state differently: a count of 2 falls to 0
    // here, while the 3 of a switched-on auto-play survives the same call below and only the tick
    // count is cleared.
    scene().ResetAutoPlayForStart();
    EXPECT_EQ(scene().AutoPlayState(), 0u);
    scene().StopAutoPlay();
    EXPECT_TRUE(rig.context.chat.empty()) << "nothing to switch off";

    scene().ToggleAutoPlay();
    OwnTurn();
    OwnHand({ Tile(1) });
    scene().AutoPlayStep();
    EXPECT_EQ(scene().Tick(), 1);
    scene().ResetAutoPlayForStart();
    EXPECT_EQ(scene().Tick(), 0);
    EXPECT_EQ(scene().AutoPlayState(), 3u) << "auto-play stays on";
    scene().StopAutoPlay();
    EXPECT_FALSE(BannerShown());
    EXPECT_EQ(scene().AutoPlayState(), 0u);
}

TEST_F(AutoPlay, AButtonClickBetweenTimeOutsStartsTheCountAgain)
{
    scene().CountTimeOutThrow();
    scene().CountTimeOutThrow();
    EventData none;
    // The music button has nothing to do with auto-play, yet its click clears the count: 2 falls
    // to 0, and the time-out after it makes 1 instead of switching auto-play on.
    scene().OnButtonEvent(EV_BTN_MUSIC, none, 0);
    scene().CountTimeOutThrow();
    EXPECT_FALSE(BannerShown());
    EXPECT_EQ(scene().AutoPlayState(), 1u);
}

struct StepCase {
    const char* what;
    std::vector<VariantButton> offered;
    bool ownTurn;
    std::vector<std::string> actions;
};

TEST_F(AutoPlay, TheStepClaimsInItsOrderAndNeverChi)
{
    const std::vector<StepCase> cases = {
        { "hu before peng", { VB_HU, VB_PENG, VB_PASS }, false, { "hu" } },
        { "a gang on a discard before peng", { VB_GANG, VB_PENG, VB_PASS }, false, { "gang" } },
        { "peng", { VB_PENG, VB_CHI, VB_PASS }, false, { "peng" } },
        { "chi is passed", { VB_CHI, VB_PASS }, false, { "pass" } },
        { "hu on the own turn", { VB_HU }, true, { "hu" } },
    };
    // The cases share one scene, so actions, buttons, clock target and hand are set anew each
    // time. The empty hand leaves nothing to throw, and each case also relies on the step before
    // having put the tick count back to zero.
    for (const StepCase& c : cases) {
        scene().actions.clear();
        scene().ShowOperationBar(0);
        scene().StateBlock().nClockTarget = c.ownTurn ? kOwnClockTarget : 0;
        OwnHand({});
        for (const VariantButton which : c.offered)
            scene().ShowImageButton(*scene().Button(which), 1);
        EXPECT_EQ(TwoTicks(), c.actions) << c.what;
    }
}

TEST_F(AutoPlay, OffTheOwnTurnWithoutAPassToTakeNothingHappensAndNoTickCounts)
{
    OwnHand({ Tile(1) });
    // Hu alone is enough on the own turn, as the last case of the order test shows; off it, the
    // step waits for the pass button before it even counts a tick.
    Offer({ VB_HU });
    scene().AutoPlayStep();
    scene().AutoPlayStep();
    EXPECT_TRUE(scene().actions.empty());
    EXPECT_EQ(scene().Tick(), 0);
}

TEST_F(AutoPlay, AnOfferThatIsNotEnabledIsNoOffer)
{
    Offer({ VB_HU, VB_PASS });
    // The button stays shown but disabled, so the step must look at more than visibility; it skips
    // hu and takes the pass.
    scene().Button(VB_HU)->Enable(0);
    EXPECT_EQ(TwoTicks(), (std::vector<std::string> { "pass" }));
}

TEST_F(AutoPlay, OnTheOwnTurnItThrowsTheChosenTile)
{
    OwnTurn();
    // 5p drawn beside a run and a pair; the lone 东 goes.
    OwnHand({ Tile(15), Tile(1), Tile(2), Tile(3), Tile(15, 1), Tile(31) });
    // The number is a hand slot, not a tile id. Slots 1 to 3 form the run, slots 0 and 4 are two
    // copies of one tile, and slot 5 is left over.
    EXPECT_EQ(TwoTicks(), (std::vector<std::string> { "throw 5" }));
    EXPECT_EQ(scene().ChooseDiscard(), 5);
}

TEST_F(AutoPlay, WithoutADrawnTileNothingIsThrown)
{
    OwnTurn();
    OwnHand({ Tile(15), Tile(1), Tile(2) });
    // Slot 0 is the drawn tile's place. The tiles in slots 1 and 2 still stand, but without it the
    // step has no throw to make.
    scene().Hand(kOwnPosition, 0).bPresent = 0;
    EXPECT_TRUE(TwoTicks().empty());
}

TEST_F(AutoPlay, WhileAnotherChairIsOnAJokerRunTheDrawnTileGoes)
{
    OwnTurn();
    // The drawn 3 would complete the run 1, 2, 3, so a normal choice keeps it and throws the lone
    // tile in slot 3. Throwing slot 0 therefore shows the joker-run rule at work.
    OwnHand({ Tile(3), Tile(1), Tile(2), Tile(31), Tile(5) });
    scene().JokerRun()[2] = 1;
    EXPECT_EQ(TwoTicks(), (std::vector<std::string> { "throw 0" }));

    // The own joker run does not count.
    scene().actions.clear();
    scene().JokerRun()[2] = 0;
    scene().JokerRun()[static_cast<std::size_t>(rig.context.myChair)] = 2;
    EXPECT_EQ(TwoTicks(), (std::vector<std::string> { "throw 3" }));
}

TEST_F(AutoPlay, AnOwnTurnGangTakesTheTileSelectModeLeftOpen)
{
    OwnTurn();
    // Slot 2 holds 南 whose copy stands in slot 4: a concealed gang; 东's copy lies in a peng.
    OwnHand({ Tile(1), Tile(31), Tile(32), Tile(5), Tile(32, 1) });
    // This single record stands for the laid peng: present, but with bInHand left at 0, which sets
    // it apart from the standing tiles.
    TileRecord& peng = scene().Hand(kOwnPosition, 17);
    peng.nTile = Tile(31, 1);
    peng.bPresent = 1;
    peng.nMeldKind = kMeldPeng;
    Offer({ VB_GANG });
    // Imitates the select mode that follows a gang: slots 0 to 4 are locked except the given one,
    // and the step has to find its tile by that missing lock.
    auto leaveOpen = [this](int open) {
        scene().onGang = [this, open] {
            for (int slot = 0; slot < 5; ++slot)
                scene().Hand(kOwnPosition, slot).bLocked = slot == open ? 0 : 1;
        };
    };
    leaveOpen(2);
    std::vector<std::string> actions = TwoTicks();
    ASSERT_GE(actions.size(), 2u);
    EXPECT_EQ(actions[0], "gang");
    EXPECT_EQ(actions[1], "gang B " + std::to_string(Tile(32)));

    scene().actions.clear();
    // Slot 1 holds a tile whose other copy is in the peng at slot 17, not in the standing hand, so
    // the same button now leads to kind C instead of B.
    leaveOpen(1);
    actions = TwoTicks();
    ASSERT_GE(actions.size(), 2u);
    EXPECT_EQ(actions[1], "gang C " + std::to_string(Tile(31)));

    // A tile without another copy ends the step.
    scene().actions.clear();
    leaveOpen(3);
    EXPECT_EQ(TwoTicks(), (std::vector<std::string> { "gang" }));
}

TEST_F(AutoPlay, TheWeightsComeFromTheGamesSettings)
{
    EXPECT_EQ(scene().AIWeightValues(), (std::array<std::int32_t, 10> { 1, 50, 100, 200, 5, 205, 20, 100, 100, 200 }));
}

TEST_F(AutoPlay, TheBannerLiesBetweenTheOwnThrownTileAndTheOwnHand)
{
    rig.Run(100);
    const PixelSurface& frame = *rig.Frame();
    // The picture before the toggle, stored row by row, so pixel (x, y) is at y * width + x.
    // Whatever differs later counts as the banner, so nothing else in the scene may move
    // meanwhile.
    std::vector<DWORD> before;
    for (LONG y = 0; y < frame.Height(); ++y)
        for (LONG x = 0; x < frame.Width(); ++x)
            before.push_back(frame.At(x, y));
    scene().ToggleAutoPlay();
    ASSERT_TRUE(BannerShown());
    const RECT thrown = scene().Table().Discards().GetThrownTileRect(kOwnPosition);
    RECT hand {};
    ASSERT_TRUE(scene().GetHandRect(kOwnPosition, hand));
    // Every look of the pulse: what the banner changed lies clear of both.
    for (int look = 0; look < 4; ++look) {
        rig.Run(250);
        const PixelSurface& shown = *rig.Frame();
        // Guards the index into the stored picture: a frame of another size would read past its
        // end or compare the wrong pixels.
        ASSERT_EQ(shown.Width() * shown.Height(), static_cast<LONG>(before.size()));
        int changed = 0, onTile = 0, onHand = 0;
        for (LONG y = 0; y < shown.Height(); ++y)
            for (LONG x = 0; x < shown.Width(); ++x) {
                if (shown.At(x, y) == before[static_cast<std::size_t>(y * shown.Width() + x)])
                    continue;
                ++changed;
                // Each comparison adds 0 or 1. The right and bottom edges lie outside the
                // rectangle, so a banner that just touches the tile is not counted.
                onTile += x >= thrown.left && x < thrown.right && y >= thrown.top && y < thrown.bottom;
                onHand += x >= hand.left && x < hand.right && y >= hand.top && y < hand.bottom;
            }
        // Without this lower bound the two zero checks below would also pass if no banner were
        // drawn at all.
        EXPECT_GT(changed, 1000) << "look " << look << ": the banner is drawn";
        EXPECT_EQ(onTile, 0) << "look " << look << ": nothing over the own thrown tile's place " << thrown.left << ","
                             << thrown.top << "-" << thrown.right << "," << thrown.bottom << ", hand top " << hand.top;
        EXPECT_EQ(onHand, 0) << "look " << look << ": nothing over the own hand";
    }
}

} // namespace
