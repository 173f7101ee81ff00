// The layout's rectangles in the full and the compact layout, the hands'
// geometry, and the stake in the centre.
#include "engine/scene/ImageEntity.h"
#include "tests/mahjong/table/TableRig.h"

#include <gtest/gtest.h>

namespace {

using table_testing::TestTable;

TEST(TableLayoutTest, CentreDiceClockAndStakeRectanglesTwentyLowerWhenCompact)
{
    const CTableLayout full(false);
    const CTableLayout compact(true);
    EXPECT_EQ(full.GetTableCentreRect(), (RECT { 266, 265, 478, 385 }));
    EXPECT_EQ(compact.GetTableCentreRect(), (RECT { 266, 285, 478, 405 }));
    EXPECT_EQ(full.GetDiceRect(), (RECT { 266, 276, 478, 375 }));
    EXPECT_EQ(compact.GetDiceRect(), (RECT { 266, 296, 478, 395 }));
    EXPECT_EQ(full.GetClockRect(), (RECT { 276, 293, 341, 358 }));
    // The stake shares the centre's top, right and bottom edges and starts at x 351, ten past the
    // clock's right edge, so the two never overlap.
    EXPECT_EQ(full.GetStakeRect(), (RECT { 351, 265, 478, 385 }));
    EXPECT_EQ(compact.GetStakeRect(), (RECT { 351, 285, 478, 405 }));
}

TEST(TableLayoutTest, TheMetricsOfBothLayouts)
{
    const TileMetrics full = TileMetrics::For(false);
    const TileMetrics compact = TileMetrics::For(true);
    EXPECT_EQ(full.nLargeWidth, 54);
    EXPECT_EQ(full.nLargeHeight, 77);
    EXPECT_EQ(compact.nLargeWidth, 42);
    EXPECT_EQ(compact.nLargeHeight, 60);
    // The metrics are read as one run of 32-bit words starting at nLargeWidth, so the table
    // depends on the order of the struct's fields: moving or inserting one shifts every later
    // index.
    const std::int32_t* words = &full.nLargeWidth;
    const std::int32_t expected[33] = { 54, 77, 13, 22, 17, 16, 10, 21, 33, 11, 26, 25, 11, 21, 33, 11, 26, 25, 11, 26,
        23, 19, 26, 25, 12, 26, 23, 19, 0, 40, 40, 30, 30 };
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(words[i], expected[i]) << "metric " << i;
}

TEST(TableLayoutTest, HandRectanglesAlongTheEdges)
{
    const CTableLayout full(false, 36);
    const CTableLayout compact(true, 36);
    struct Case {
        // Held by reference, so both layouts must outlive the array.
        const CTableLayout& layout;
        int position;
        RECT rect;
    };
    // Both own rows centre on x 372: 372 - 768 / 2 gives -12, a left edge outside the world, and
    // 372 - 600 / 2 gives 72. The side hands stay 49 x 426 when compact but move 30 outwards and
    // 14 down. Position 4 is no seat and yields an empty rectangle.
    const Case cases[] = {
        // 768 x 87 centred, bottom 710 - (36 + 4).
        { full, 3, { -12, 583, 756, 670 } },
        { compact, 3, { 72, 630, 672, 700 } },
        { full, 0, { 40, 102, 89, 528 } },
        { full, 1, { 159, 40, 585, 89 } },
        { full, 2, { 655, 102, 704, 528 } },
        { compact, 0, { 10, 116, 59, 542 } },
        { compact, 2, { 685, 116, 734, 542 } },
        { full, 4, { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.layout.GetHandRect(c.position), c.rect) << c.position << (c.layout.IsCompact() ? " compact" : "");
    EXPECT_EQ(full.GetLyingOffsetX(2), 16);
    EXPECT_EQ(full.GetLyingOffsetX(0), 0);
    EXPECT_EQ(full.GetLyingOffsetY(1), 11);
    EXPECT_EQ(full.GetLyingOffsetY(3), 25);
    EXPECT_EQ(compact.GetLyingOffsetY(3), 17);
}

TEST(StakeDisplayTest, DigitsFromTheLeftAndTheSignAfterThem)
{
    TestTable table;
    table.LoadSkin();
    CStakeDisplay stake;
    stake.Create(table.rig.game);
    const RECT r = table.layout.GetStakeRect();
    const LONG y = (r.top + r.bottom) / 2;
    // Walks from the highest digit index down because that one stands leftmost; the pairs are
    // compared in order, unsorted. Hidden digits are skipped.
    auto shown = [&] {
        std::vector<std::pair<LONG, LONG>> out; // (x, source x) of the shown digits, left to right
        for (int n = CStakeDisplay::kDigits - 1; n >= 0; --n)
            if (stake.Digit(n)->IsVisible()) {
                EXPECT_EQ(stake.Digit(n)->GetY(), y);
                out.emplace_back(stake.Digit(n)->GetX() - r.left, stake.Digit(n)->State()->sourceX);
            }
        return out;
    };
    stake.Show(table.rig.game, true, 5, r);
    // A digit's source x is 14 times its value, so 5 reads from 70.
    EXPECT_EQ(shown(), (std::vector<std::pair<LONG, LONG>> { { 10, 70 } }));
    ASSERT_TRUE(stake.Sign()->IsVisible());
    EXPECT_EQ(stake.Sign()->GetX() - r.left, 30);
    EXPECT_EQ(stake.Sign()->GetY(), y + 2);

    stake.Show(table.rig.game, true, 120, r);
    EXPECT_EQ(shown(), (std::vector<std::pair<LONG, LONG>> { { 10, 14 }, { 22, 28 }, { 34, 0 } }));
    // Digits step by 12 from x 10 and the sign follows 8 after the last step: 10 + 3 * 12 + 8 =
    // 54, and 30 for a single digit.
    EXPECT_EQ(stake.Sign()->GetX() - r.left, 54);

    // The largest 32-bit value needs ten digits, so kDigits cannot drop below ten.
    stake.Show(table.rig.game, true, 2147483647, r);
    EXPECT_EQ(shown().size(), 10u);

    // Either a false flag or a negative value hides everything. The first pair runs straight after
    // ten digits were shown, so it also proves that old digits are cleared.
    for (const auto& [silver, value] : { std::pair { false, 120 }, std::pair { true, -5 } }) {
        stake.Show(table.rig.game, silver, value, r);
        EXPECT_TRUE(shown().empty());
        EXPECT_FALSE(stake.Sign()->IsVisible());
    }
}

} // namespace
