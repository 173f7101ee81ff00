// The melds: every row of the group places (kind, hand position, the
// position the tile came from) as one table, then what a face-up hand gives
// up, the added gang on its peng, the groups running out, descriptions that
// do not fit, sorting a tile into the standing row, and the arrow over the
// claimed tile.
#include "engine/scene/ImageEntity.h"
#include "tests/mahjong/table/LogLines.h"
#include "tests/mahjong/table/TableRig.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using table_testing::TestTable;

constexpr std::int32_t kA = 100, kB = 101, kC = 102, kD = 103;

MeldDescription Meld(const TestTable& table, int fromPosition, std::int32_t a = kA, std::int32_t b = kB,
    std::int32_t c = kC, std::int32_t d = kD, std::int32_t replacement = 50)
{
    MeldDescription meld;
    meld.claim.nOtherChair = fromPosition < 0 ? -1 : table.Seats().PositionToChair(fromPosition);
    meld.claim.nTile = a;
    meld.claim.nWords[0] = b;
    meld.claim.nWords[1] = c;
    meld.claim.nWords[2] = d;
    meld.nReplacement = replacement;
    return meld;
}

enum class Kind { kPeng, kDiscardGang, kConcealedGang };

struct MeldRow {
    Kind kind;
    int position;
    int from;
    const char* ids; // the tiles of slots n, n - 1, ...
    int x[4];
    int y[4];
    int turned; // the turned slot, 0 for n ... 3 for n - 3; -1 none
    int faces[4];
};

// The hand areas: the side hands 426 long, the top hand's lying y 11, the
// right hand's lying x 16, the own hand's lying y 25.
const MeldRow kRows[] = {
    { Kind::kPeng, 0, 1, "abc", { 0, 0, 0 }, { 0, 25, 46 }, 0, { 1, 1, 1 } },
    { Kind::kPeng, 0, 2, "bac", { 0, 0, 0 }, { 0, 21, 42 }, -1, { 1, 1, 1 } },
    { Kind::kPeng, 0, 3, "bca", { 0, 0, 0 }, { 0, 21, 42 }, 2, { 1, 1, 1 } },
    { Kind::kPeng, 1, 0, "bca", { 400, 374, 341 }, { 11, 11, 11 }, 2, { 1, 1, 1 } },
    { Kind::kPeng, 1, 2, "abc", { 393, 367, 341 }, { 11, 11, 11 }, 0, { 1, 1, 1 } },
    { Kind::kPeng, 1, 3, "bac", { 400, 374, 348 }, { 11, 11, 11 }, -1, { 1, 1, 1 } },
    { Kind::kPeng, 2, 0, "bac", { 16, 16, 16 }, { 394, 373, 352 }, -1, { 1, 1, 1 } },
    { Kind::kPeng, 2, 1, "abc", { 16, 16, 23 }, { 394, 373, 348 }, 2, { 1, 1, 1 } },
    { Kind::kPeng, 2, 3, "abc", { 23, 16, 16 }, { 390, 369, 348 }, 0, { 1, 1, 1 } },
    { Kind::kPeng, 3, 0, "abc", { 0, 33, 59 }, { 29, 25, 25 }, 0, { 1, 1, 1 } },
    { Kind::kPeng, 3, 1, "bac", { 0, 26, 52 }, { 25, 25, 25 }, -1, { 1, 1, 1 } },
    { Kind::kPeng, 3, 2, "bca", { 0, 26, 52 }, { 25, 25, 29 }, 2, { 1, 1, 1 } },
    { Kind::kDiscardGang, 0, 1, "bcda", { 0, 0, 0, 0 }, { 0, 25, 46, 14 }, 0, { 1, 1, 1, 1 } },
    { Kind::kDiscardGang, 0, 2, "bcda", { 0, 0, 0, 0 }, { 0, 21, 42, 10 }, -1, { 1, 1, 1, 1 } },
    { Kind::kDiscardGang, 0, 3, "bcda", { 0, 0, 0, 0 }, { 0, 21, 42, 10 }, 2, { 1, 1, 1, 1 } },
    { Kind::kDiscardGang, 1, 0, "abcd", { 374, 400, 374, 341 }, { 0, 11, 11, 11 }, 3, { 1, 1, 1, 1 } },
    { Kind::kDiscardGang, 1, 2, "abcd", { 367, 393, 367, 341 }, { 0, 11, 11, 11 }, 1, { 1, 1, 1, 1 } },
    { Kind::kDiscardGang, 1, 3, "abcd", { 374, 400, 374, 348 }, { 0, 11, 11, 11 }, -1, { 1, 1, 1, 1 } },
    { Kind::kDiscardGang, 2, 0, "abcd", { 16, 16, 16, 16 }, { 362, 394, 373, 352 }, -1, { 1, 1, 1, 1 } },
    { Kind::kDiscardGang, 2, 1, "abcd", { 16, 16, 16, 23 }, { 362, 394, 373, 348 }, 3, { 1, 1, 1, 1 } },
    { Kind::kDiscardGang, 2, 3, "abcd", { 16, 23, 16, 16 }, { 358, 390, 369, 348 }, 1, { 1, 1, 1, 1 } },
    { Kind::kDiscardGang, 3, 0, "bcda", { 0, 33, 59, 33 }, { 29, 25, 25, 14 }, 0, { 1, 1, 1, 1 } },
    { Kind::kDiscardGang, 3, 1, "bcda", { 0, 26, 52, 26 }, { 25, 25, 25, 14 }, -1, { 1, 1, 1, 1 } },
    { Kind::kDiscardGang, 3, 2, "bcda", { 0, 26, 52, 26 }, { 25, 25, 29, 14 }, 2, { 1, 1, 1, 1 } },
    // Another chair's concealed gang lies face down with the table's face (down
    // here) on top; the seated player sees his own top tile.
    { Kind::kConcealedGang, 0, -1, "abcd", { 0, 0, 0, 0 }, { 0, 21, 42, 10 }, -1, { 0, 0, 0, 0 } },
    { Kind::kConcealedGang, 1, -1, "abcd", { 374, 400, 374, 348 }, { 0, 11, 11, 11 }, -1, { 0, 0, 0, 0 } },
    { Kind::kConcealedGang, 2, -1, "abcd", { 16, 16, 16, 16 }, { 362, 394, 373, 352 }, -1, { 0, 0, 0, 0 } },
    { Kind::kConcealedGang, 3, -1, "bcda", { 0, 26, 52, 26 }, { 25, 25, 25, 14 }, -1, { 0, 0, 0, 1 } },
};

std::int32_t IdOf(char letter)
{
    return kA + (letter - 'a');
}

TEST(MeldsTest, EachGroupLiesByItsPositionAndTheDirectionOfItsTile)
{
    static constexpr int kFacing[4] = { 2, 3, 0, 1 };
    for (const MeldRow& row : kRows) {
        TestTable table;
        table.hands.InitHands();
        const MeldDescription meld = Meld(table, row.from);
        switch (row.kind) {
        case Kind::kPeng:
            table.melds.PlacePeng(row.position, meld);
            break;
        case Kind::kDiscardGang:
            table.melds.PlaceGangA(row.position, meld);
            break;
        case Kind::kConcealedGang:
            table.melds.PlaceGangB(row.position, meld);
            break;
        }
        const int tiles = row.kind == Kind::kPeng ? 3 : 4;
        const int kind = row.kind == Kind::kPeng ? 1 : (row.position == 3 ? 2 : 0);
        const std::string where = "kind " + std::to_string(static_cast<int>(row.kind)) + " position "
            + std::to_string(row.position) + " from " + std::to_string(row.from);
        for (int k = 0; k < tiles; ++k) {
            const TileRecord& r = table.hands.Record(row.position, 17 - k);
            EXPECT_EQ(r.nTile, IdOf(row.ids[k])) << where << " slot " << k;
            EXPECT_EQ(r.x, row.x[k]) << where << " slot " << k;
            EXPECT_EQ(r.y, row.y[k]) << where << " slot " << k;
            EXPECT_EQ(r.nSide, row.turned == k ? row.from : kFacing[row.position]) << where << " slot " << k;
            EXPECT_EQ(r.nFace, row.faces[k]) << where << " slot " << k;
            EXPECT_EQ(r.bPresent, 1) << where;
            EXPECT_EQ(r.bInHand, 0) << where;
            EXPECT_EQ(r.nMeldKind, kind) << where << " slot " << k;
        }
        EXPECT_EQ(table.hands.Record(row.position, 17 - tiles).bPresent, 0) << where;
    }
}

TEST(MeldsTest, AChiLaysLikeAPengWithItsOwnKindAndTheSecondOwnMeldStartsAt85)
{
    TestTable table;
    table.hands.InitHands();
    table.melds.PlacePeng(3, Meld(table, 1, 10, 11, 12));
    table.melds.PlaceChi(3, Meld(table, 2, 20, 21, 22));
    // The chi claimed from the right lies claimed tile last, turned, 4 lower.
    const int ids[3] = { 21, 22, 20 };
    const int xs[3] = { 85, 111, 137 };
    const int ys[3] = { 25, 25, 29 };
    for (int k = 0; k < 3; ++k) {
        const TileRecord& r = table.hands.Record(3, 13 - k);
        EXPECT_EQ(r.nTile, ids[k]);
        EXPECT_EQ(r.x, xs[k]);
        EXPECT_EQ(r.y, ys[k]);
        EXPECT_EQ(r.nMeldKind, 3);
        EXPECT_EQ(r.nSide, k == 2 ? 2 : 1);
    }
    EXPECT_EQ(table.hands.Record(3, 17).nMeldKind, 1);
}

// A hand of backs gives up its last standing tiles and holds a tile to throw.
TEST(MeldsTest, AHandOfBacksGivesUpItsLastStandingTiles)
{
    TestTable table;
    table.hands.InitHands();
    for (int j = 1; j <= 13; ++j) {
        table.hands.Record(1, j).bPresent = 1;
        table.hands.Record(2, j).bPresent = 1;
    }
    table.melds.PlacePeng(1, Meld(table, 0));
    EXPECT_EQ(table.hands.LastStandingIndex(1), 10);
    EXPECT_EQ(table.hands.Record(1, 0).bPresent, 1);
    EXPECT_EQ(table.hands.Record(1, 0).bInHand, 1);
    // The added gang gives up nothing: its tile was the one drawn.
    table.melds.PlaceGangC(1, Meld(table, 1, kB)); // the shape of the peng's first tile
    EXPECT_EQ(table.hands.LastStandingIndex(1), 10);
    EXPECT_EQ(table.hands.Record(1, 14).bPresent, 1);

    table.hands.Record(2, 0).bPresent = 1;
    table.melds.PlaceGangB(2, Meld(table, -1));
    EXPECT_EQ(table.hands.LastStandingIndex(2), 10);
    EXPECT_EQ(table.hands.Record(2, 0).bPresent, 1) << "the replacement";
}

TEST(MeldsTest, AFaceUpHandGivesUpTheMeldsTilesAndTakesTheReplacement)
{
    TestTable table;
    table.hands.InitHands();
    // Own standing row 1..13 in descending order of shape: ids 8, 7, ... of the first suit.
    const std::int32_t row[13] = { 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23 };
    for (int j = 1; j <= 13; ++j) {
        table.hands.Record(3, j).nTile = row[j - 1];
        table.hands.Record(3, j).bPresent = 1;
    }
    ASSERT_TRUE(table.hands.IsHandFaceUp(3));
    table.melds.PlacePeng(3, Meld(table, 2, 8, 34, 33));
    TileList standing {};
    EXPECT_EQ(table.hands.CopyStandingTiles(3, standing), 11);
    for (int j = 0; j < 11; ++j)
        EXPECT_NE(standing[static_cast<std::size_t>(j)], 34);
    EXPECT_EQ(table.hands.Record(3, 0).bPresent, 1) << "the claimer holds a tile to throw";

    // A gang on a discard: the replacement goes into slot 0, face up.
    TestTable gang;
    gang.hands.InitHands();
    for (int j = 1; j <= 13; ++j) {
        gang.hands.Record(3, j).nTile = row[j - 1];
        gang.hands.Record(3, j).bPresent = 1;
    }
    gang.melds.PlaceGangA(3, Meld(gang, 2, 8, 35, 34, 33, 77));
    EXPECT_EQ(gang.hands.CopyStandingTiles(3, standing), 11);
    const TileRecord& current = gang.hands.Record(3, 0);
    EXPECT_EQ(current.nTile, 77);
    EXPECT_EQ(current.bPresent, 1);
    EXPECT_EQ(current.bInHand, 1);
    EXPECT_EQ(current.nFace, 1);
    EXPECT_EQ(current.nSide, 1);
    EXPECT_EQ(gang.hands.Record(3, 17).nMeldKind, 2);

    // A looker-on sees the own concealed gang's top tile as the others see theirs.
    TestTable looker;
    looker.lookerOn = true;
    looker.hands.InitHands();
    looker.melds.PlaceGangB(3, Meld(looker, -1));
    EXPECT_EQ(looker.hands.Record(3, 14).nFace, 0);
}

TEST(MeldsTest, AnAddedGangFindsItsPengByShapeAndLiesOnItsMiddleTile)
{
    struct Case {
        int position;
        int from;
        int x, y, z; // of the added tile, in the second group
    };
    // At the top and right hands the added tile is drawn above the group.
    const Case cases[] = {
        { 0, 1, 0, 81, 2390 },
        { 1, 0, 289, 0, 2414 },
        { 2, 1, 16, 295, 2414 },
        { 3, 0, 118, 14, 2790 },
    };
    for (const Case& c : cases) {
        TestTable table;
        table.hands.InitHands();
        table.melds.PlacePeng(c.position, Meld(table, c.from, 9, 18, 27)); // shape 1 of the first suit
        table.melds.PlacePeng(c.position, Meld(table, c.from, 10, 19, 28)); // shape 2
        table.melds.PlaceGangC(c.position, Meld(table, c.position, 1)); // the fourth of shape 2
        const TileRecord& top = table.hands.Record(c.position, 10);
        EXPECT_EQ(top.bPresent, 1) << c.position;
        EXPECT_EQ(top.nTile, 1) << c.position;
        EXPECT_EQ(top.x, c.x) << c.position;
        EXPECT_EQ(top.y, c.y) << c.position;
        EXPECT_EQ(top.z, c.z) << c.position;
        for (int j = 13; j >= 10; --j)
            EXPECT_EQ(table.hands.Record(c.position, j).nMeldKind, 2) << c.position;
        EXPECT_EQ(table.hands.Record(c.position, 17).nMeldKind, 1) << "the other peng stays";
        EXPECT_EQ(table.hands.Record(c.position, 14).bPresent, 0);

        // Without a peng of its shape the added gang is not laid.
        const table_testing::LogLines log(table.rig.game);
        table.melds.PlaceGangC(c.position, Meld(table, c.position, 2));
        EXPECT_EQ(table.hands.Record(c.position, 14).bPresent, 0) << c.position;
        EXPECT_EQ(log.Count("没有麻将2的碰，补杠放不下"), 1) << c.position;
    }
}

TEST(MeldsTest, AFifthMeldAndDescriptionsThatDoNotFitLayNoMore)
{
    TestTable table;
    const table_testing::LogLines log(table.rig.game);
    table.hands.InitHands();
    for (int g = 0; g < 4; ++g)
        table.melds.PlacePeng(0, Meld(table, 1, 4 * g, 4 * g + 1, 4 * g + 2));
    table.melds.PlacePeng(0, Meld(table, 1, 60, 61, 62));
    for (int j = 2; j < 18; ++j)
        EXPECT_NE(table.hands.Record(0, j).nTile, 60) << j;
    EXPECT_EQ(table.hands.Record(0, 5).nTile, 12);
    EXPECT_EQ(log.Count("0号位已有4组牌，碰放不下"), 1);

    // A direction the table does not hold: the common fields only.
    TestTable self;
    self.hands.InitHands();
    self.melds.PlacePeng(0, Meld(self, 0));
    const TileRecord& r = self.hands.Record(0, 17);
    EXPECT_EQ(r.bPresent, 1);
    EXPECT_EQ(r.nFace, 1);
    EXPECT_EQ(r.nSide, 2);
    EXPECT_EQ(r.nTile, 0) << "ids untouched";
    MeldDescription nowhere = Meld(self, 1);
    nowhere.claim.nOtherChair = 9;
    self.melds.PlaceGangA(1, nowhere);
    EXPECT_EQ(self.hands.Record(1, 17).bPresent, 1);
    EXPECT_EQ(self.hands.Record(1, 17).x, 0);

    // Backs for tiles and a position off the table.
    self.melds.PlacePeng(2, Meld(self, 1, kNoTileId, kEmptyEntry, kEmptyEntry));
    EXPECT_EQ(self.hands.Record(2, 17).nTile, kNoTileId);
    self.melds.PlacePeng(-1, Meld(self, 1));
    self.melds.PlaceGangC(4, Meld(self, 1));
    self.melds.SortInCurrentTile(9);
    self.melds.ShowClaimedTileArrow(-3, 1, 2);
}

// A chair's count above the table image's six entries is cut to them with a
// log line; the groups beyond the fourth are not laid.
TEST(MeldsTest, ARestoredCountAboveTheImagesRoomIsCut)
{
    TestTable table;
    const table_testing::LogLines log(table.rig.game);
    for (int e = 0; e < 6; ++e)
        table.image.lists.pengs.melds[1][e] = rules::TableMeld { { 4 * e, 4 * e + 1, 4 * e + 2, -1 }, 2, { 0, 0 } };
    table.image.lists.pengs.nCounts[1] = 7;
    table.Keep();
    table.hands.InitHands();
    table.melds.RestoreMelds();
    const int p = table.Seats().ChairToPosition(1);
    EXPECT_EQ(log.Count("1号座位的碰数7超过6"), 1);
    EXPECT_GE(log.Count("已有4组牌"), 1) << "the fifth and sixth pengs (the log folds a repeated line)";
    EXPECT_EQ(table.hands.Record(p, 5).nMeldKind, 1);
    EXPECT_EQ(table.hands.LastStandingIndex(p), 0) << "each peng gave up three backs";
}

TEST(MeldsTest, ATileSortedInKeepsTheRowDescendingAndJokersAtTheEnd)
{
    TestTable table;
    table.image.header.nJokerTile = 4; // the five of the first suit
    table.Keep();
    table.hands.InitHands();
    // Shapes 9, 7, 3 and a joker at the end.
    const std::int32_t row[4] = { 8, 6, 2, 13 };
    for (int j = 1; j <= 4; ++j) {
        table.hands.Record(3, j).nTile = row[j - 1];
        table.hands.Record(3, j).bPresent = 1;
    }
    auto standing = [&] {
        std::vector<std::int32_t> ids;
        for (int j = 1; j <= table.hands.LastStandingIndex(3); ++j)
            ids.push_back(table.hands.Record(3, j).nTile);
        return ids;
    };
    TileRecord& current = table.hands.Record(3, 0);
    current.bPresent = 1;
    current.nTile = 5; // shape 6
    table.melds.SortInCurrentTile(3);
    EXPECT_EQ(standing(), (std::vector<std::int32_t> { 8, 6, 5, 2, 13 }));
    EXPECT_EQ(current.bPresent, 0);
    EXPECT_EQ(current.nTile, kNoTileId);

    current.bPresent = 1;
    current.bInHand = 1;
    current.nTile = 22; // a joker
    table.melds.SortInCurrentTile(3);
    EXPECT_EQ(standing(), (std::vector<std::int32_t> { 8, 6, 5, 2, 13, 22 }));
    EXPECT_EQ(table.hands.Record(3, 6).nSort, 1) << "the joker keeps its sort word";

    current.bPresent = 1;
    current.nTile = 35; // shape 9, the highest: right after the other 9
    table.melds.SortInCurrentTile(3);
    EXPECT_EQ(standing(), (std::vector<std::int32_t> { 8, 35, 6, 5, 2, 13, 22 }));
    EXPECT_EQ(table.hands.Record(3, 7).nSort, 1) << "the sort word travels with its tile";

    table.melds.SortInCurrentTile(3); // nothing in slot 0: nothing moves
    EXPECT_EQ(standing().size(), 7u);
}

TEST(MeldsTest, TheArrowPointsFromTheClaimedTileToTheTableCentre)
{
    TestTable table;
    table.LoadSkin();
    const std::int32_t image = table.rig.game.GetResourceManager().FindImageId("正面中图0");
    CImageEntity* arrow = table.rig.game.CreateImageEntity(2, -100, -100, image, 0, 0, 20, 20, "", 0xFF00FF);
    table.melds.SetArrow(arrow->GetId());
    table.hands.InitHands();
    struct Case {
        int position;
        int from;
        double angle;
    };
    const Case cases[] = { { 0, 1, 270.0 }, { 1, 2, 180.0 }, { 2, 3, 90.0 }, { 3, 0, 0.0 }, { 3, 1, 0.0 } };
    for (const Case& c : cases) {
        table.hands.InitHands();
        table.melds.ShowClaimedTileArrow(c.position, kA, CMelds::kArrowHide);
        EXPECT_FALSE(arrow->IsVisible());
        table.melds.PlacePeng(c.position, Meld(table, c.from));
        table.melds.ShowClaimedTileArrow(c.position, kA, CMelds::kArrowShow);
        EXPECT_FALSE(arrow->IsVisible()) << "no bound record holds the tile yet";
        table.hands.RefreshHand(c.position);
        table.melds.ShowClaimedTileArrow(c.position, kA, CMelds::kArrowShow);
        ASSERT_TRUE(arrow->IsVisible());
        int slot = 17;
        while (table.hands.Record(c.position, slot).nTile != kA)
            --slot;
        const TileBinding& b = table.bindings[static_cast<std::size_t>(table.hands.Record(c.position, slot).nObject)];
        const LONG x = b.pEntity->GetX(), y = b.pEntity->GetY();
        const LONG w = b.pEntity->GetWidth(), h = b.pEntity->GetHeight();
        const bool sideways = b.nSide == 0 || b.nSide == 2;
        const POINT want[4] = { { x + (sideways ? h : w), y - 3 }, { x, y - 3 + (sideways ? w : h) },
            { x - (sideways ? h : w), y - 3 }, { x, y + 3 - (sideways ? w : h) } };
        EXPECT_EQ(arrow->GetAngle(), c.angle) << c.position;
        EXPECT_EQ(arrow->GetX(), want[c.position].x) << c.position;
        EXPECT_EQ(arrow->GetY(), want[c.position].y) << c.position;
    }
}

} // namespace
