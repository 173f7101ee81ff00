// The own throw on the entered client's game object against the test
// server, whose answers the fault script sets: a refused throw moves
// nothing, a locked tile is not thrown, a throw clears the liability and
// hands the clock on, the tenth honour in a row offers hu and pass, and the
// time-out throws the first unlocked tile under a liability.
#include "engine/input/ImageButton.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "mahjong/scene/SceneContext.h"
#include "platform/base/WireReader.h"
#include "tests/mahjong/play/PlaySession.h"

#include <algorithm>
#include <tuple>

using namespace client_e2e;
using namespace play_test;
using namespace mjscene;

namespace {

// Drives the throw on the scene directly, without mouse or computer players' moves. The fixture
// writes tile records into the own hand's slots and hands the clock to the own chair; a test then
// scripts the server's answer with Fault, calls ThrowTile, the click handler or the time-out's
// ResolveClaim, and reads back the hand, the thrown tile, the clock target and the count of throw
// requests. The script has to be set before the call it is to answer. Slot numbers in the tests
// follow the order of the tiles given to the fixture.
constexpr std::int32_t kEast = 108; // an honour

class OwnThrowTest : public PlaySessionTest {
protected:
    void SetUp() override
    {
        Start();
        // Slots 0 to 4 in this order: 5 is the drawn tile, 40 lies in slot 2 and the honour in
        // slot 3. The tests below throw by these slot numbers, so a changed order changes what
        // they throw.
        SetOwnHand({ 5, 14, 40, kEast, 60 });
        Scene().StateBlock().nClockTarget = kOwnClockTarget;
    }
    RecordingScene& Scene() { return app->Scene(); }
    void SetOwnHand(std::vector<std::int32_t> tiles)
    {
        CHands& hands = Scene().Table().Hands();
        // All 32 records are blanked first, so that no dealt tile, lock or position of an earlier
        // layout survives behind the new tiles.
        for (int slot = 0; slot < 32; ++slot)
            hands.Record(kOwnPosition, slot) = TileRecord {};
        int slot = 0; // slot 0 holds the drawn tile
        for (const std::int32_t tile : tiles) {
            TileRecord& r = hands.Record(kOwnPosition, slot++);
            r.nTile = tile;
            r.bPresent = 1;
            r.bInHand = 1;
            r.nFace = kFaceUp;
        }
    }
    void Fault(const std::string& script)
    {
        std::string error;
        // A fatal failure here leaves this helper alone; the calling test runs on with the
        // server's faults not set as meant.
        ASSERT_TRUE(Server().Faults().Parse(script, error)) << error;
    }
    // Counts by exact tile id, not by shape, and leaves laid tiles out because their bInHand is 0.
    int Holds(std::int32_t tile)
    {
        int n = 0;
        for (int slot = 0; slot < 14; ++slot) {
            const TileRecord& r = Scene().Hand(kOwnPosition, slot);
            n += r.bPresent != 0 && r.bInHand != 0 && r.nTile == tile ? 1 : 0;
        }
        return n;
    }
};

TEST_F(OwnThrowTest, ARefusedThrowMovesNothingAndALockedTileIsNotThrown)
{
    Fault("reply " + std::to_string(MJ_THROW) + " " + std::to_string(MJ_REPLY_THROW_REFUSED));
    EXPECT_EQ(Scene().ThrowTile(2), 0);
    EXPECT_EQ(Holds(40), 1);
    EXPECT_EQ(Scene().Thrown(kOwnPosition).bPresent, 0);
    EXPECT_EQ(Scene().StateBlock().nClockTarget, kOwnClockTarget);

    // The refused throw left 40 in slot 2, so the same slot serves again, this time stopped by its
    // lock. The request count is taken after that refusal, so equality at the end shows that none
    // of the next three calls reached the server.
    Scene().Hand(kOwnPosition, 2).bLocked = 1;
    const int before = Server().CountRequests(MJ_THROW);
    EXPECT_EQ(Scene().ThrowTile(2), 0);
    EXPECT_EQ(Scene().ThrowTile(18), 0) << "no slot of the hand";
    EXPECT_EQ(Scene().ThrowTile(9), 0) << "no tile there";
    EXPECT_EQ(Server().CountRequests(MJ_THROW), before) << "nothing sent";
}

TEST_F(OwnThrowTest, AThrowShowsTheTileClearsTheLiabilityAndHandsTheClockOn)
{
    // Both words start from a known state with the first one set, so the zeros expected below can
    // come from the throw alone.
    Scene().LiabilityShape() = { 3, 0 };
    Fault("reply " + std::to_string(MJ_THROW) + " 10");
    EXPECT_EQ(Scene().ThrowTile(2), 1);
    EXPECT_EQ(Holds(40), 0);
    // Slot 0 is empty after the throw while 5 is still held once: the tile moved into the row and
    // was neither lost nor doubled.
    EXPECT_EQ(Holds(5), 1) << "the drawn tile joined the row";
    EXPECT_EQ(Scene().Hand(kOwnPosition, 0).bPresent, 0);
    EXPECT_EQ(Scene().Thrown(kOwnPosition).nTile, 40);
    EXPECT_EQ(Scene().Thrown(kOwnPosition).bPresent, 1);
    EXPECT_EQ(Scene().LiabilityShape(), (std::array<std::int32_t, 2> { 0, 0 }));
    EXPECT_EQ(Scene().StateBlock().nClockTarget, 4) << "the next chair";
    // Tile 40 is no honour, so the run stays at 0; the test of the tenth honour covers the
    // counting.
    EXPECT_EQ(Scene().HonourRun(), 0);
}

TEST_F(OwnThrowTest, TheDrawnTileSortsIntoTheRowAndEverySlotKeepsItsOwnPlace)
{
    // The row as a hand lays it out, slot 0 set apart at its right end.
    CHands& hands = Scene().Table().Hands();
    // InitHands gives the slots their places. The loop below changes the tile and its presence but
    // leaves x, y and z alone, which SetOwnHand would have blanked.
    hands.InitHands();
    const std::vector<std::int32_t> row { 5, 14, 40, kEast, 60, 77, 90 };
    for (std::size_t slot = 0; slot < row.size(); ++slot) {
        TileRecord& r = hands.Record(kOwnPosition, static_cast<int>(slot));
        r.nTile = row[slot];
        r.bPresent = 1;
    }
    // Copies, not references: the throw rewrites the records, and the old places must survive for
    // the comparison.
    std::vector<TileRecord> before;
    for (int slot = 0; slot < CHands::kStandingSlots; ++slot)
        before.push_back(hands.Record(kOwnPosition, slot));
    Fault("reply " + std::to_string(MJ_THROW) + " 10");
    ASSERT_EQ(Scene().ThrowTile(2), 1);
    for (int slot = 0; slot < CHands::kStandingSlots; ++slot) {
        const TileRecord& r = hands.Record(kOwnPosition, slot);
        const TileRecord& was = before[static_cast<std::size_t>(slot)];
        EXPECT_EQ(std::make_tuple(r.x, r.y, r.z), std::make_tuple(was.x, was.y, was.z))
            << "slot " << slot << " left its place";
    }
    EXPECT_EQ(Scene().Hand(kOwnPosition, 0).bPresent, 0) << "the drawn tile left its slot";
    std::vector<std::int32_t> standing;
    // Starts at 1 because slot 0 must be empty by now. An empty slot is accepted when it lies
    // behind the last standing tile; one before it would be a gap left by the thrown tile.
    for (int slot = 1; slot < CHands::kStandingSlots; ++slot)
        if (const TileRecord& r = hands.Record(kOwnPosition, slot); r.bPresent != 0 && r.bInHand != 0)
            standing.push_back(r.nTile);
        else
            EXPECT_LT(hands.LastStandingIndex(kOwnPosition), slot) << "a hole in the row at slot " << slot;
    std::vector<std::int32_t> kept = standing;
    // Sorted by id before comparing, so this checks which tiles remain and not their order: seven
    // tiles less 40 leave six.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::int32_t> { 5, 14, 60, 77, 90, kEast })) << "the thrown 40 went, the drawn 5 came in";
}

TEST_F(OwnThrowTest, AClickOnAPictureItsSlotNoLongerHoldsThrowsNothing)
{
    CHands& hands = Scene().Table().Hands();
    hands.InitHands();
    SetOwnHand({ 5, 14, 40, kEast, 60 });
    Scene().RefreshHand(kOwnPosition);
    TileRecord& record = hands.Record(kOwnPosition, 2);
    ASSERT_NE(record.nObject, 0);
    // Taken while slot 2 still shows 40. The record is changed afterwards, so record and binding
    // disagree when both go to the click handler.
    TileBinding& binding = Scene().Binding(record.nObject);
    // The slot took another tile; its entity still shows the old one.
    record.nTile = 60;
    // Completes a swap of slots 2 and 4, so the hand still holds 40 exactly once and the later
    // count can show that it was not thrown.
    hands.Record(kOwnPosition, 4).nTile = 40;
    Fault("reply " + std::to_string(MJ_THROW) + " 10");
    const int throws = Server().CountRequests(MJ_THROW);
    Scene().OnTileClickTurn(record, binding);
    EXPECT_EQ(Server().CountRequests(MJ_THROW), throws) << "nothing thrown";
    EXPECT_EQ(Holds(40), 1);
    EXPECT_EQ(Scene().Binding(record.nObject).nTile, 60) << "the row is drawn anew";
}

TEST_F(OwnThrowTest, TheTenthHonourThrownInARowOffersHuAndPass)
{
    // One short of the limit: throwing the honour in slot 3 makes it 10.
    Scene().HonourRun() = 9;
    Fault("reply " + std::to_string(MJ_THROW) + " 10");
    EXPECT_EQ(Scene().ThrowTile(3), 1);
    EXPECT_EQ(Scene().HonourRun(), 10);
    const OperationRecord& hu = Scene().Operation(4);
    EXPECT_EQ(hu.bEnabled, 1);
    EXPECT_EQ(hu.nTile, kEast);
    EXPECT_EQ(hu.nChair, kChair);
    EXPECT_TRUE(Scene().Button(VB_HU)->IsEnabled());
    EXPECT_TRUE(Scene().Button(VB_PASS)->IsEnabled());
}

TEST_F(OwnThrowTest, TheTimeOutThrowsTheFirstUnlockedTileUnderALiability)
{
    Scene().Context().StartClockTimer();
    ASSERT_NE(Scene().Context().GetClockTimerId(), 0u);
    Scene().LiabilityShape() = { 6, 0 };
    // With slots 0 and 1 locked the search has to pass 5 and 14 and stop at slot 2, which holds
    // 40.
    Scene().Hand(kOwnPosition, 0).bLocked = 1;
    Scene().Hand(kOwnPosition, 1).bLocked = 1;
    Fault("reply " + std::to_string(MJ_THROW) + " 10");
    // Called directly, so the test does not have to wait for the countdown to run out.
    Scene().ResolveClaim();
    ServerRequest thrown;
    ASSERT_TRUE(Server().WaitForRequest(MJ_THROW, thrown));
    EXPECT_EQ(CWireReader::LoadI32(thrown.data.data() + 104), 40) << "slots 0 and 1 are locked";
    EXPECT_EQ(Scene().AutoPlayState(), 1u) << "one time-out counted";
}

} // namespace
