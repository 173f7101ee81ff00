// Restore equals play: for each kind of step of a hand (a throw with its
// claim window open, a throw the next chair caught past, a peng, the three
// gangs and a flower), the table a client laid from the step's notice holds
// the same records as the table rebuilt from the server's snapshot taken
// right after it: wall, hands, melds, discards, thrown tiles, flowers, the
// clock's target and whether a claim window runs, silent.
#include "mahjong/protocol/MJNoticeCodes.h"
#include "tests/mahjong/claims/ClaimsRig.h"
#include "tests/mahjong/claims/TableRecords.h"

#include <functional>

namespace {

using namespace claims_testing;
using namespace mjscene;
using rules::ClaimRequest;

std::vector<std::uint8_t> ThrownBody(std::int32_t chair, std::int32_t tile)
{
    return Words({ { 4, chair }, { 84, tile } }, 104);
}

struct RestoreEqualsPlayTest : ClaimsRig {
    // A fresh hand dealt and the table entered (once) and rebuilt as a client rebuilds it.
    void Begin()
    {
        table = std::make_unique<rules_test::StackedVariantTable>();
        table->SetClock(&clock);
        table->SetRandom(&random);
        Deal();
        if (HasFatalFailure())
            return;
        if (!entered)
            EnterTable();
        entered = true;
        Restore();
        nine = HeldTile(0, "9p");
        nines = HeldTiles(1, "9p");
        fours = HeldTiles(1, "4z");
    }
    // The banker's 9p thrown, on the table and as the notice.
    void ThrowNine()
    {
        ASSERT_TRUE(Throw(0, nine));
        scene.OnTileThrown(ThrownBody(0, nine));
    }
    // Chair 1's peng of it, after which chair 1 plays.
    void PengNine()
    {
        ThrowNine();
        const ClaimRequest peng = Claim(1, 0, nine, { nines[0], nines[1] });
        ASSERT_EQ(table->ApplyPeng(peng), 1);
        scene.OnPengPlaced(BytesOf(peng));
    }
    // A gang's or a flower's replacement from the tail: the tile and its wall record.
    std::pair<int, int> Replacement(int chair)
    {
        const int tile = table->DrawFromTail(chair);
        return { tile, tile >= 0 ? table->FindWallIndex(tile) : -1 };
    }

    // Chair 1's gang, laid on the table (by the call given), then its replacement and the notice.
    void Gang(std::int32_t code, const ClaimRequest& gang, int (rules::CMJTable::*apply)(const ClaimRequest&))
    {
        ASSERT_EQ(((*table).*apply)(gang), 1);
        const auto [tile, wallIndex] = Replacement(1);
        ASSERT_GE(wallIndex, 0);
        scene.OnGangPlaced(code, GangBody(gang, tile, wallIndex));
    }

    bool entered = false;
    int nine = -1;
    std::vector<int> nines, fours;
};

TEST_F(RestoreEqualsPlayTest, EachKindOfStepLeavesTheTableTheSnapshotRebuilds)
{
    struct Case {
        const char* step;
        std::function<void(RestoreEqualsPlayTest&)> play;
        // The claim window still runs: silent, resolved at zero. (After the
        // window the turn's voice and the window flag are the notices' own.)
        bool windowOpen = false;
    };
    const Case cases[] = {
        { "a throw with its claim window open", [](RestoreEqualsPlayTest& t) { t.ThrowNine(); }, true },
        { "a throw the next chair caught past",
            [](RestoreEqualsPlayTest& t) {
                t.ThrowNine();
                const int caught = t.PassAndDraw();
                ASSERT_GE(caught, 0);
                ASSERT_EQ(t.table->GetCurrentChair(), 3);
                const int wallIndex = t.table->FindWallIndex(caught);
                t.scene.OnTileCaught(Words({ { 0, 3 }, { 4, kNoTileId }, { 8, wallIndex } }, 12));
            } },
        { "a peng", [](RestoreEqualsPlayTest& t) { t.PengNine(); } },
        { "a gang on a discard",
            [](RestoreEqualsPlayTest& t) {
                t.ThrowNine();
                ClaimRequest gang = t.Claim(1, 0, t.nine, { t.nines[0], t.nines[1], t.nines[2] });
                gang.nWords[3] = 1;
                t.Gang(MJ_GANG_PLACED_A, gang, &rules::CMJTable::ApplyGang);
            } },
        { "a concealed gang",
            [](RestoreEqualsPlayTest& t) {
                t.PengNine();
                const ClaimRequest gang = t.Claim(1, 1, t.fours[0], { t.fours[1], t.fours[2], t.fours[3] });
                t.Gang(MJ_GANG_PLACED_B, gang, &rules::CMJTable::ApplyConcealedGang);
            } },
        { "an added gang",
            [](RestoreEqualsPlayTest& t) {
                t.PengNine();
                ClaimRequest gang = t.Claim(1, 1, t.nines[2], { t.nine, t.nines[0], t.nines[1] });
                gang.nWords[3] = 2;
                t.Gang(MJ_GANG_PLACED_C, gang, &rules::CMJTable::ApplyAddGang);
            } },
        { "a flower",
            [](RestoreEqualsPlayTest& t) {
                // The table takes whatever tile it is told is the flower.
                t.PengNine();
                const int flower = t.HeldTile(1, "1m");
                ClaimRequest replaced = t.Claim(1, flower, flower);
                ASSERT_EQ(t.table->ApplyFlower(replaced), 1);
                const auto [tile, wallIndex] = t.Replacement(1);
                ASSERT_GE(wallIndex, 0);
                t.scene.OnFlowerReplaced(Words({ { 12, 1 }, { 16, flower }, { 20, tile }, { 24, wallIndex } }, 32));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Begin();
        if (HasFatalFailure())
            return;
        c.play(*this);
        if (HasFatalFailure())
            return;
        Frames();
        const TableRecords played = RecordsOf(scene);
        Restore();
        Frames();
        const TableRecords restored = RecordsOf(scene);
        ExpectSameTable(restored, played);
        if (c.windowOpen) {
            EXPECT_EQ(restored.voice, played.voice);
            EXPECT_EQ(restored.claimWindow, played.claimWindow);
        }
    }
}

} // namespace
