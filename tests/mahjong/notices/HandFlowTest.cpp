// The hand flow on the real game object (the rig's, on the made skins): a
// start record dealt by the rule engine's table, then throws, catches, a
// replaced hand and the hand's end, each checked on the table's records,
// the state block, the sounds and the voices.
#include "engine/scene/ImageEntity.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "mahjong/table/TileHelpers.h"
#include "rules/TableRecords.h"
#include "rules/TileRules.h"
#include "tests/mahjong/notices/NoticeTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace mjscene;
using notice_testing::CatchNotice;
using notice_testing::NoticeBytes;
using notice_testing::ThrowNotice;

namespace {

// Plays parts of a hand on the real game object by calling its notice operations directly, without
// the dispatcher. Set-up keeps a dealt start record in the table description, runs OnHandStart on
// it and then clears the noted calls, voices and sounds, so a test sees just what its own notices
// cause. Records and marks are addressed by position, while notices carry chairs; with own chair 0
// the chairs 1, 2, 3 and 0 are at positions 0, 1, 2 and 3. Slot 0 of a hand is the drawn tile, and
// the standing row begins at slot 1.
constexpr int kOwnChair = 0;
// Own chair 0 of four: chair 1 plays just before it (position 0), chair 2
// sits opposite (1), chair 3 plays next (2).
constexpr int kBeforeChair = 1;
constexpr int kOppositeChair = 2;

class HandFlowTest : public testing::Test {
protected:
    void SetUp() override
    {
        rig.context.myChair = kOwnChair;
        rig.context.inTable = 1;
        rig.Start();
        rig.Enter();
        start = notice_testing::DealtStartRecord(kOwnChair, 11);
        // The record has to be kept before OnHandStart, which takes no argument and reads the hand
        // from the description.
        ASSERT_EQ(rig.desc.KeepStartRecord(start), 1);
        scene().OnHandStart();
        scene().calls.clear();
        scene().voices.clear();
        rig.context.sounds.clear();
    }
    scene_testing::TestScene& scene() { return rig.scene; }
    CHands& hands() { return scene().Table().Hands(); }
    bool Called(const std::string& call) const
    {
        // The whole text has to match, arguments included: "PrepareOwnClaims 2 5 1000" is not
        // found by its name alone.
        return std::find(rig.scene.calls.begin(), rig.scene.calls.end(), call) != rig.scene.calls.end();
    }
    bool Sounded(int id, unsigned flags) const
    {
        // Id and flags both have to match, so the right sound played with other flags does not
        // count.
        return std::find(rig.context.sounds.begin(), rig.context.sounds.end(), std::pair<int, unsigned> { id, flags })
            != rig.context.sounds.end();
    }
    // A chair's hand gives up its current tile (it has thrown).
    void EmptyCurrent(int position) { hands().Record(position, 0) = TileRecord {}; }

    scene_testing::SceneRig rig;
    std::vector<std::uint8_t> start;
};

} // namespace

TEST_F(HandFlowTest, TheHandStartTakesTheDealtHandIntoTheOwnRecordsAndRollsTheDiceIntoTheDeal)
{
    std::array<std::int32_t, CMJGameDesc::kHandIds> own {};
    own.fill(-1);
    const int count = rig.desc.GetOwnHand(own);
    ASSERT_GE(count, 13);
    // With a drawn tile the dealt ids begin at slot 0, without one at slot 1. Thirteen ids and no
    // drawn tile, for example, fill slots 1 to 13.
    const int first = hands().HasCurrentTile(kOwnPosition) ? 0 : 1;
    for (int k = 0; k < count; ++k) {
        const TileRecord& record = hands().Record(kOwnPosition, first + k);
        EXPECT_EQ(record.nTile, own[static_cast<std::size_t>(k)]) << "slot " << first + k;
        EXPECT_EQ(record.bPresent, 1);
    }
    EXPECT_EQ(scene().PlayingFlag(), 1);
    // The clock of an earlier hand must not show while the dice roll and the tiles are dealt; it
    // comes back with the timer below.
    EXPECT_EQ(scene().StateBlock().bClockShown, 0);
    // The dice roll, then the deal and its end start the clock.
    for (int i = 0; i < 300 && rig.context.clockTimerId == 0; ++i)
        rig.Pass(31);
    // The wait above ends as soon as the clock timer runs, or gives up after 300 passes of 31 ms,
    // which is 9300 ms.
    EXPECT_TRUE(Called("StartDeal"));
    EXPECT_EQ(rig.context.clockTimerId, 10000u);
    EXPECT_EQ(scene().StateBlock().bClockShown, 1);
}

TEST_F(HandFlowTest, TheHandStartLaysTheFlowersOfTheStartRecord)
{
    NoticeBytes record;
    record.bytes = start;
    // Chair 1 (position 0) holds two flowers, the others none.
    record.Word(340 + 144 * 1, 136).Word(340 + 144 * 1 + 4, 145).Word(916 + 4 * 1, 2);
    // A chair's flowers take 144 bytes from 340 on, and the counts begin at 916. For chair 1 that
    // puts the two ids at 484 and 488 and the count at 920.
    ASSERT_EQ(rig.desc.KeepStartRecord(record.bytes), 1);
    scene().OnHandStart();
    EXPECT_EQ(scene().Flower(0, 0).bPresent, 1);
    EXPECT_EQ(scene().Flower(0, 0).nTile, 136);
    EXPECT_EQ(scene().Flower(0, 1).nTile, 145);
    // The count ends the row: the third place stays empty.
    EXPECT_EQ(scene().Flower(0, 2).bPresent, 0);
    for (const int position : { 1, 2, 3 })
        EXPECT_EQ(scene().Flower(position, 0).bPresent, 0) << position;
}

TEST_F(HandFlowTest, TheNextHandsStartTakesTheLastHandsStakeClockAndSilverMarksOffTheTable)
{
    // What the last hand left up: the silver stake of 120, the centre's plate, the clock, the ready marks.
    CStakeDisplay& stake = scene().Table().Stake();
    stake.Show(scene(), true, 120, scene().Table().Layout().GetStakeRect());
    ASSERT_TRUE(stake.Sign()->IsVisible());
    // The stake of 120 needs three digits, and each has to be up before its going means anything.
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(stake.Digit(n)->IsVisible()) << n;
    CEntity* centre = scene().FindEntity(scene().CentrePlane());
    ASSERT_NE(centre, nullptr);
    scene().ShowEntity(centre, 1);
    scene().StateBlock().bClockShown = 1;
    scene().DrawClock();
    CEntity* clock = scene().FindEntity(scene().ClockFace());
    ASSERT_NE(clock, nullptr);
    ASSERT_TRUE(clock->IsVisible());
    // The mark is asked for by chair and looked up by position: chair 1 has its mark at position
    // 0.
    scene().ShowReadyMark(kBeforeChair);
    ASSERT_TRUE(scene().FindEntity(scene().ReadyMark(0))->IsVisible());

    scene().OnHandStart();
    EXPECT_FALSE(stake.Sign()->IsVisible()) << "the 两 sign";
    // Goes over each digit the display has, not just the three that 120 used.
    for (int n = 0; n < CStakeDisplay::kDigits; ++n)
        EXPECT_FALSE(stake.Digit(n)->IsVisible()) << "digit " << n;
    EXPECT_FALSE(centre->IsVisible());
    EXPECT_FALSE(clock->IsVisible());
    for (int position = 0; position < 4; ++position)
        EXPECT_FALSE(scene().FindEntity(scene().ReadyMark(position))->IsVisible()) << position;
    // Two more frames run, because a hidden stake could be drawn again by the scene's own frame
    // work.
    rig.Frames(2);
    EXPECT_FALSE(stake.Sign()->IsVisible()) << "and they stay hidden while the dice roll";
}

TEST_F(HandFlowTest, AThrowShowsTheThrownTileTurnsTheClockAndOpensTheClaimWindow)
{
    const std::int32_t tile = 5;
    // The four numbers at the end are the claim bits by chair. The own chair has a bit set, so
    // there is something to claim and the window stays open.
    scene().OnTileThrown(ThrowNotice(kOppositeChair, tile, { 1, 0, 0, 0 }).Span());
    const int position = 1;
    EXPECT_EQ(scene().Thrown(position).bPresent, 1);
    EXPECT_EQ(scene().Thrown(position).nTile, tile);
    EXPECT_EQ(scene().Thrown(position).nFace, kFaceUp);
    // The thrower's drawn tile is gone from slot 0, since it now lies on the table as the thrown
    // one.
    EXPECT_EQ(hands().Record(position, 0).bPresent, 0);
    const TableStateBlock& state = scene().StateBlock();
    // Play goes down the chair numbers, 2, then 1, then 0, so the clock turns to chair 1, whose
    // position and clock target are both 0.
    EXPECT_EQ(state.nClockTarget, 0) << "the opposite chair throws, the chair before the own plays next";
    EXPECT_EQ(state.nCountdown, 8);
    EXPECT_EQ(state.bClaimWindow, 1);
    EXPECT_EQ(state.bVoice, 0);
    EXPECT_TRUE(Sounded(29103, 0));
    ASSERT_EQ(scene().voices.size(), 1u);
    EXPECT_EQ(scene().voices[0], rig.programFolder + "sound\\" + std::to_string(ShapeForVoice(tile, {})) + ".wav");
    // Chair 2, tile 5 and the bits of the four chairs in a row: the notice's values reach the
    // claims unchanged.
    EXPECT_TRUE(Called("PrepareOwnClaims 2 5 1000"));
}

TEST_F(HandFlowTest, AJokerThrownTwiceInARowCountsTwoAndAnyOtherTileResets)
{
    const std::int32_t joker = rig.desc.GetFirstJokerTile();
    ASSERT_NE(scene().TestJoker(joker), 0);
    // Which tiles are jokers depends on the deal, so the first id that is none is searched for
    // instead of being fixed here.
    std::int32_t plain = 0;
    while (scene().TestJoker(plain) != 0)
        ++plain;
    scene().OnTileThrown(ThrowNotice(kOppositeChair, joker).Span());
    scene().OnTileThrown(ThrowNotice(kOppositeChair, joker).Span());
    // The run is kept by chair and not by position: chair 2 sits at position 1.
    EXPECT_EQ(scene().JokerRun()[kOppositeChair], 2);
    scene().OnTileThrown(ThrowNotice(kOppositeChair, plain).Span());
    EXPECT_EQ(scene().JokerRun()[kOppositeChair], 0);
}

TEST_F(HandFlowTest, NobodyToClaimClosesTheWindowAndWithTheOwnTurnNextTheCountdownIsOne)
{
    // The quick close depends on this flag of the dealt table, so the test stops here if the deal
    // did not set it.
    ASSERT_NE(rig.desc.Image().header.bAnyChairFlagA1, 0) << "the dealt table has the quick close";
    scene().OnTileThrown(ThrowNotice(kBeforeChair, 7).Span());
    EXPECT_EQ(scene().StateBlock().bClaimWindow, 0);
    EXPECT_EQ(scene().StateBlock().nClockTarget, kOwnClockTarget);
    // Chair 1 plays just before the own chair. With nobody to claim and the own turn next there is
    // nothing to wait for, so the countdown is 1 and not the 8 of other throws.
    EXPECT_EQ(scene().StateBlock().nCountdown, 1);
    EXPECT_FALSE(Called("PrepareOwnClaims 1 7 0000"));

    scene().calls.clear();
    scene().OnTileThrown(ThrowNotice(kOppositeChair, 8).Span());
    EXPECT_EQ(scene().StateBlock().bClaimWindow, 0);
    EXPECT_EQ(scene().StateBlock().nCountdown, 8) << "another chair plays next";
    // The claims are prepared here even with no bits set. After the throw by chair 1 no such call
    // was noted.
    EXPECT_TRUE(Called("PrepareOwnClaims 2 8 0000"));
}

TEST_F(HandFlowTest, ChiCandidatesComeOnlyFromATileTheChairBeforeThrew)
{
    // 1m and 2m in the own hand, the jokers elsewhere: a thrown 3m makes a chi.
    NoticeBytes record;
    record.bytes = start;
    // The jokers are moved to ids 120 and 121, because a joker among the tiles below would change
    // which sets can be made.
    record.Word(136, 120).Word(140, 121);
    ASSERT_EQ(rig.desc.KeepStartRecord(record.bytes), 1);
    // The dealt hand is wiped first, so a chi can come from the eight tiles put in below and from
    // nothing else.
    for (int slot = 0; slot < 32; ++slot)
        hands().Record(kOwnPosition, slot) = TileRecord {};
    const std::uint32_t options = scene().GetRuleOptions();
    const int first = rules::GetTileShape(0, options);
    // The tiles are worked out from shapes under the table's rule options, not written as ids:
    // first and first + 1 are held, and first + 2 is thrown.
    const std::int32_t thrown = rules::ShapeToTile(first + 2, options);
    const std::int32_t own[]
        = { rules::ShapeToTile(first, options), rules::ShapeToTile(first + 1, options), 40, 52, 64, 76, 88, 100 };
    for (int k = 0; k < 8; ++k) {
        // The tiles go into slots 1 to 8. Slot 0 stays empty, because no tile has been drawn when
        // another chair throws.
        TileRecord& r = hands().Record(kOwnPosition, k + 1);
        r.nTile = own[k];
        r.bPresent = 1;
        r.bInHand = 1;
        r.nFace = kFaceUp;
    }
    std::array<std::int32_t, 4> bits {};
    // The same bits are used for each thrower, so a different outcome can come only from who threw
    // the tile.
    bits[kOwnChair] = 4 | 32;
    for (const int thrower : { kBeforeChair, kOppositeChair, 3 }) {
        // The qualified name runs the real operation; a plain call would reach the test scene's
        // version, which notes the call.
        scene().CVariantScene::PrepareOwnClaims(thrower, thrown, bits);
        EXPECT_EQ(scene().Operation(3).nCount > 0, thrower == kBeforeChair) << "thrower " << thrower;
        // The thrower is entered even when there are no chi candidates, as for chairs 2 and 3.
        EXPECT_EQ(scene().Operation(3).nChair, thrower);
    }
}

TEST_F(HandFlowTest, TheOwnThrowsNoticeAfterTheLocalThrowChangesNothing)
{
    // After a local throw slot 0 is empty, and that is how the game object can tell that the throw
    // has been shown already. In the next test the slot is full and the same kind of notice is
    // carried out.
    EmptyCurrent(kOwnPosition);
    const auto before = scene().StateBlock();
    const TileRecord thrown = scene().Thrown(kOwnPosition);
    scene().OnTileThrown(ThrowNotice(kOwnChair, 9).Span());
    EXPECT_EQ(scene().Thrown(kOwnPosition).bPresent, thrown.bPresent);
    EXPECT_EQ(scene().StateBlock().nCountdown, before.nCountdown);
    EXPECT_EQ(scene().StateBlock().nClockTarget, before.nClockTarget);
    // The text after the check is worked out only when the check fails, and then the list has a
    // first entry, so front() is never called on an empty list.
    EXPECT_TRUE(rig.context.sounds.empty()) << rig.context.sounds.front().first;
    EXPECT_TRUE(scene().voices.empty());
}

TEST_F(HandFlowTest, AThrowTheServerMadeForTheOwnChairSortsTheDrawnTileIntoTheRow)
{
    // No jokers this hand, so the row's order is the shapes' alone.
    auto& image = *reinterpret_cast<rules::TableSnapshotRecord*>(rig.desc.GetTableImage().data());
    // Changes the kept table image in place. Both joker ids are cleared, since a joker would stand
    // at the end of the row whatever its shape.
    image.header.nJokerTile = image.header.nJokerTile2 = rules::kNoTile;
    // Ids 44-38 (suit 1, ranks 9-3: shapes 19-13) and 8-3 (九万 to 四万:
    // shapes 9-4); 45 (suit 1, rank 1: shape 11) drawn.
    const std::vector<std::int32_t> row { 44, 43, 42, 41, 40, 39, 38, 8, 7, 6, 5, 4, 3 };
    constexpr std::int32_t kDrawn = 45;
    struct Case {
        const char* what;
        std::int32_t thrown;
        std::vector<std::int32_t> after;
    };
    // The drawn tile 45 has shape 11, so it belongs after 38 (shape 13) and before 8 (shape 9).
    // When 41 is thrown, 40, 39 and 38 close the gap and 45 goes in behind them. When the drawn
    // tile itself is thrown, the row stays as it was.
    const Case cases[] = {
        { "a standing tile", 41, { 44, 43, 42, 40, 39, 38, kDrawn, 8, 7, 6, 5, 4, 3 } },
        { "the lowest standing tile", 3, { 44, 43, 42, 41, 40, 39, 38, kDrawn, 8, 7, 6, 5, 4 } },
        { "the highest standing tile", 44, { 43, 42, 41, 40, 39, 38, kDrawn, 8, 7, 6, 5, 4, 3 } },
        { "the drawn tile itself", kDrawn, row },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int slot = 0; slot < CHands::kStandingSlots; ++slot) {
            TileRecord& record = hands().Record(kOwnPosition, slot);
            // Slot 0 gets the drawn tile and slot n the row's entry n - 1, so the row has to hold
            // one tile fewer than there are standing slots. Each case fills the hand again,
            // because the throw before it changed it.
            record.nTile = slot == 0 ? kDrawn : row[static_cast<std::size_t>(slot - 1)];
            record.bPresent = record.bInHand = 1;
            record.nFace = kFaceUp;
        }
        rig.context.sounds.clear();
        scene().OnTileThrown(ThrowNotice(kOwnChair, c.thrown).Span());
        std::vector<std::int32_t> standing;
        // Slots are read in order and empty ones are skipped, so the list shows the row as it
        // stands, drawn tile included if it were still in slot 0.
        for (int slot = 0; slot < CHands::kStandingSlots; ++slot)
            if (const TileRecord& r = hands().Record(kOwnPosition, slot); r.bPresent != 0 && r.bInHand != 0)
                standing.push_back(r.nTile);
        EXPECT_EQ(hands().HasCurrentTile(kOwnPosition), false);
        EXPECT_EQ(standing, c.after);
        EXPECT_EQ(scene().Thrown(kOwnPosition).nTile, c.thrown);
        EXPECT_TRUE(Sounded(29103, 0)) << "shown as any chair's throw";
    }
}

TEST_F(HandFlowTest, ACatchAfterAnUnclaimedThrowMovesTheThrownTileIntoTheThrowersDiscards)
{
    scene().OnTileThrown(ThrowNotice(kBeforeChair, 12, { 1, 0, 0, 0 }).Span());
    // A catch for the own chair is carried out only while slot 0 is empty; the second catch below
    // shows the other case.
    EmptyCurrent(kOwnPosition);
    const int wallIndex = 100;
    // The wall tile has to be there beforehand, or its absence after the catch would prove
    // nothing.
    ASSERT_EQ(scene().Table().Wall().Record(wallIndex).bPresent, 1);
    rig.context.sounds.clear();
    scene().calls.clear();
    // The arrow at an earlier claim's tile goes with the unclaimed throw.
    CEntity* arrow = scene().FindEntity(scene().Table().Melds().Arrow());
    ASSERT_NE(arrow, nullptr);
    scene().ShowEntity(arrow, 1);
    scene().OnTileCaught(CatchNotice(kOwnChair, 33, wallIndex).Span());

    EXPECT_FALSE(arrow->IsVisible());
    EXPECT_EQ(scene().Thrown(0).bPresent, 0);
    // The thrown tile moves to the first place of the discards at position 0, which is chair 1,
    // the thrower, and not to the chair that draws.
    EXPECT_EQ(scene().Discard(0, 0).bPresent, 1);
    EXPECT_EQ(scene().Discard(0, 0).nTile, 12);
    EXPECT_TRUE(Sounded(29104, 17));
    const TileRecord& current = hands().Record(kOwnPosition, 0);
    EXPECT_EQ(current.bPresent, 1);
    EXPECT_EQ(current.nTile, 33);
    // The catch takes the tile away from the very wall place that the notice names.
    EXPECT_EQ(scene().Table().Wall().Record(wallIndex).bPresent, 0);
    const TableStateBlock& state = scene().StateBlock();
    EXPECT_EQ(state.bVoice, 1);
    // The own turn gets 15, against the 8 that runs after another chair's throw.
    EXPECT_EQ(state.nCountdown, 15);
    EXPECT_EQ(state.nClockTarget, kOwnClockTarget);
    EXPECT_TRUE(Called("CloseClaims"));

    // The own catch was shown when its reply came: the notice changes nothing more.
    rig.context.sounds.clear();
    scene().OnTileCaught(CatchNotice(kOwnChair, 34, wallIndex + 1).Span());
    // Slot 0 still holds 33, so the notice is passed over as a whole: tile 34 is not taken in, and
    // wall place 101 keeps its tile.
    EXPECT_EQ(hands().Record(kOwnPosition, 0).nTile, 33);
    EXPECT_EQ(scene().Table().Wall().Record(wallIndex + 1).bPresent, 1);
}

TEST_F(HandFlowTest, ABadNoticeChangesNothing)
{
    const TableStateBlock before = scene().StateBlock();
    // These calls go straight to the game object, so they show that it checks notices itself and
    // does not rely on the dispatcher. Tile 152 is no tile, wall place 136 is one past the last,
    // 135, and a throw cut to 84 bytes is incomplete.
    scene().OnTileThrown(ThrowNotice(kOppositeChair, 152).Span());
    scene().OnTileCaught(CatchNotice(kOppositeChair, 5, 136).Span());
    NoticeBytes shortThrow = ThrowNotice(kOppositeChair, 5);
    shortThrow.bytes.resize(84);
    scene().OnTileThrown(shortThrow.Span());
    EXPECT_EQ(scene().Thrown(1).bPresent, 0);
    EXPECT_EQ(scene().StateBlock().nCountdown, before.nCountdown);
    EXPECT_EQ(scene().StateBlock().nClockTarget, before.nClockTarget);
    EXPECT_TRUE(rig.context.sounds.empty());
    EXPECT_TRUE(scene().calls.empty());
}

TEST_F(HandFlowTest, AReplacedHandTakesTheOwnSlotsOnlyForTheOwnChair)
{
    NoticeBytes replaced(12);
    // The chair is at 4, the number of tiles at 8, and the tile ids follow from 12 on.
    replaced.Word(4, kOwnChair).Word(8, 3).Word(12, 40).Word(16, 41).Word(20, 42);
    EmptyCurrent(kOwnPosition);
    scene().OnHandReplaced(replaced.Span());
    // The tiles fill the row from slot 1 in the order sent, 40 first, although 42 has the higher
    // shape. The hand is not sorted at once here, unlike in the next test, where a sweep is still
    // fading.
    EXPECT_EQ(hands().Record(kOwnPosition, 1).nTile, 40);
    EXPECT_EQ(hands().Record(kOwnPosition, 3).nTile, 42);
    EXPECT_TRUE(Sounded(29102, 0));
    EXPECT_TRUE(Called("RevealConcealedGangs 0"));

    rig.context.sounds.clear();
    // The same notice now names chair 2 and begins with tile 50. Had it been taken for the own
    // hand, slot 1 would hold 50.
    replaced.Word(4, kOppositeChair).Word(12, 50);
    scene().OnHandReplaced(replaced.Span());
    EXPECT_EQ(hands().Record(kOwnPosition, 1).nTile, 40);
    EXPECT_TRUE(rig.context.sounds.empty());
}

TEST_F(HandFlowTest, AHandReplacedWhileTheSweepFadesOutIsSortedAtOnce)
{
    // The sweep has arrived (the row it sorted is the old one) and fades out
    // on its channel: the hand that comes now gets no sweep of its own.
    CEntity* sprite = scene().FindEntity(scene().HandSprite());
    ASSERT_NE(sprite, nullptr);
    // The fade starts at full brightness and goes down by 0.05 a step, so the channel is still
    // busy when the hand arrives.
    sprite->SetBrightness(1.0);
    scene().ApplyFade(sprite, -0.05, 0.0, scene().HandSpriteChain(), 0, 0, EventData(), 0, 0);
    scene().GetObjectManager().RunApplies();
    // Without a busy channel the new hand would take the ordinary path, and the test would say
    // nothing about the fade.
    ASSERT_NE(scene().IsChannelBusy(scene().HandSpriteChain()), 0);
    // Thirteen tiles sent lowest shape first, one of each shape 0-12.
    constexpr int kCount = 13;
    NoticeBytes replaced;
    replaced.Word(4, kOwnChair).Word(8, kCount);
    for (int k = 0; k < kCount; ++k)
        replaced.Word(12 + 4 * static_cast<std::size_t>(k), 4 * k);
    EmptyCurrent(kOwnPosition);
    scene().OnHandReplaced(replaced.Span());
    // The row by shape, highest first, jokers last.
    std::vector<std::int32_t> row;
    for (int slot = 1; slot <= kCount; ++slot)
        row.push_back(hands().Record(kOwnPosition, slot).nTile);
    // The order is checked against the table's own tile rules, so it holds for whichever tiles the
    // deal made jokers.
    EXPECT_TRUE(scene_testing::InTableOrder(row, scene().Table().Tiles())) << testing::PrintToString(row);
    // Sorted by id, the row has to give 0, 4, 8 and so on up to 48, which shows that sorting by
    // shape neither lost nor doubled a tile.
    std::sort(row.begin(), row.end());
    for (int k = 0; k < kCount; ++k)
        EXPECT_EQ(row[static_cast<std::size_t>(k)], 4 * k);
}

TEST_F(HandFlowTest, ADrawnHandPlaysItsSoundAndLaysEveryHandFaceUp)
{
    NoticeBytes result(static_cast<std::size_t>(CVariantTableDesc::kResultFixedSize));
    // A winner of -1 makes this a drawn hand.
    result.Word(680, -1);
    for (int chair = 0; chair < 4; ++chair) {
        // Each chair has 32 ids from 848 + 128 * chair on. Chair c gets the 13 ids from 13 * c, so
        // chair 2 gets 26 to 38 and no id is used twice; the places left over are filled with -1.
        for (int k = 0; k < 32; ++k)
            result.Word(848 + 128 * static_cast<std::size_t>(chair) + 4 * static_cast<std::size_t>(k),
                k < 13 ? chair * 13 + k : -1);
    }
    // The result is kept in the description before the game object hears of the end, as the
    // dispatcher does with a real notice.
    ASSERT_EQ(rig.desc.KeepResultRecord(result.bytes), 1);
    scene().OnHandEnd(result.Span());
    EXPECT_TRUE(Sounded(29106, 0));
    EXPECT_EQ(scene().PlayingFlag(), 0);
    for (int position = 0; position < 4; ++position) {
        int faceUp = 0;
        for (int slot = 0; slot < CHands::kHandSlots; ++slot) {
            const TileRecord& r = hands().Record(position, slot);
            // Only present tiles with a real id count, so a slot turned face up without a tile
            // does not help to reach 13.
            if (r.bPresent != 0 && r.nFace == kFaceUp && r.nTile != kNoTileId)
                ++faceUp;
        }
        EXPECT_GE(faceUp, 13) << "position " << position;
    }
    // A drawn hand goes on to the settlement, but without a shower and without a winner's voice.
    EXPECT_FALSE(Called("ShowParticles 0"));
    EXPECT_TRUE(Called("ShowSettlement"));
    EXPECT_TRUE(scene().voices.empty());
}

TEST_F(HandFlowTest, TwoWinnersGetTwoShowersAndTheWinnerSpeaks)
{
    NoticeBytes result(static_cast<std::size_t>(CVariantTableDesc::kResultFixedSize));
    // The words at 664 and 668 mark two winners, and 680 names chair 1 as the winner of the
    // record.
    result.Word(664, 1).Word(668, 1).Word(680, kBeforeChair).Word(684, 20).Word(700, 2);
    ASSERT_EQ(rig.desc.KeepResultRecord(result.bytes), 1);
    scene().OnHandEnd(result.Span());
    EXPECT_TRUE(Called("ShowParticles 0"));
    EXPECT_TRUE(Called("ShowParticles 1"));
    // 29106 belongs to the drawn hand; a won hand plays 29107 instead.
    EXPECT_FALSE(Sounded(29106, 0));
    EXPECT_TRUE(Sounded(29107, 17));
    ASSERT_FALSE(scene().voices.empty());
    // Only the last voice is compared, so others may come before it.
    EXPECT_EQ(scene().voices.back(), rig.programFolder + "sound\\hu1.wav");
}
