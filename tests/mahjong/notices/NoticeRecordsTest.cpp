// The notice records taken whole or not at all, and the clock hand's path.
#include "mahjong/notices/ClockHand.h"
#include "mahjong/notices/HandNotices.h"
#include "tests/mahjong/notices/NoticeTestSupport.h"

#include <gtest/gtest.h>

using namespace mjnotice;
using notice_testing::NoticeBytes;

// Each refused row breaks one rule in a body that is otherwise readable, and the reader has to
// name the bad value in its reason, not just return nothing.
TEST(NoticeRecordsTest, AThrowIsReadOnlyWithItsWholeBodyAChairAndAKnownTile)
{
    std::string why;
    const auto good = ReadTileThrown(notice_testing::ThrowNotice(2, 151, { 0, 8, 1, 32 }).Span(), why);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->nChair, 2);
    EXPECT_EQ(good->nTile, 151);
    EXPECT_EQ(good->nClaimBits, (std::array<std::int32_t, 4> { 0, 8, 1, 32 }));

    struct Row {
        NoticeBytes body;
        const char* why;
    };
    // ThrowNotice writes 88 bytes with the tile as the last word, at 84 to 87, so a cut to 87
    // bytes loses one byte of the tile.
    NoticeBytes shortBody = notice_testing::ThrowNotice(1, 5);
    shortBody.bytes.resize(87);
    // 152 sits one past 151, the highest id taken above. 200 is the hidden tile a catch may carry,
    // but a throw must show its tile.
    const Row rows[] = {
        { shortBody, "87 bytes" },
        { notice_testing::ThrowNotice(4, 5), "chair 4" },
        { notice_testing::ThrowNotice(-1, 5), "chair -1" },
        { notice_testing::ThrowNotice(1, 152), "tile 152" },
        { notice_testing::ThrowNotice(1, 200), "tile 200" },
        { notice_testing::ThrowNotice(1, -1), "tile -1" },
    };
    for (const Row& row : rows) {
        // Without this, a reason left over from the row before could satisfy the search below.
        why.clear();
        EXPECT_FALSE(ReadTileThrown(row.body.Span(), why)) << row.why;
        EXPECT_NE(why.find(row.why), std::string::npos) << why;
    }
}

// The wall index is tested on both sides of its range: 135 is taken, 136 and -1 are refused. A
// hidden tile passes as 200 exactly, since 199 is refused like an unknown id.
TEST(NoticeRecordsTest, ACatchMayHideItsTileButNeverLeavesTheWall)
{
    std::string why;
    const auto hidden = ReadTileCaught(notice_testing::CatchNotice(3, 200, 135).Span(), why);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->nTile, 200);
    EXPECT_EQ(hidden->nWallIndex, 135);
    EXPECT_FALSE(ReadTileCaught(notice_testing::CatchNotice(3, 5, 136).Span(), why));
    EXPECT_FALSE(ReadTileCaught(notice_testing::CatchNotice(3, 5, -1).Span(), why));
    EXPECT_FALSE(ReadTileCaught(notice_testing::CatchNotice(3, 199, 0).Span(), why));
    EXPECT_FALSE(ReadTileCaught(notice_testing::CatchNotice(5, 5, 0).Span(), why));
    NoticeBytes shortBody = notice_testing::CatchNotice(0, 5, 0);
    // A catch is three words, 12 bytes, so 11 bytes cut into the wall index at 8.
    shortBody.bytes.resize(11);
    EXPECT_FALSE(ReadTileCaught(shortBody.Span(), why));
}

TEST(NoticeRecordsTest, AReplacedHandTakesAtMost32IdsAndNeedsTheBytesOfThoseItTakes)
{
    std::string why;
    // The count stands at 8 and the ids follow from 12. Each id equals its own index, so
    // nTiles[31] being 31 shows that the first 32 were taken in order.
    NoticeBytes body(12);
    body.Word(4, 1).Word(8, 40);
    for (int i = 0; i < 40; ++i)
        body.Word(12 + 4 * static_cast<std::size_t>(i), i);
    const auto capped = ReadHandReplaced(body.Span(), why);
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->nCount, 32);
    EXPECT_EQ(capped->nTiles[31], 31);

    // Three ids need 12 + 3 * 4 = 24 bytes and this body has 20. Writing the word at 20 grows it
    // to 24, and the same announcement is then accepted.
    NoticeBytes few(12);
    few.Word(4, 1).Word(8, 3).Word(12, 7).Word(16, 8);
    EXPECT_FALSE(ReadHandReplaced(few.Span(), why)) << "3 ids announced, 2 sent";
    few.Word(20, 9);
    const auto three = ReadHandReplaced(few.Span(), why);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->nCount, 3);
    // Entries past the count stay empty, so they can't be mistaken for tile id 0.
    EXPECT_EQ(three->nTiles[3], kEmptyEntry);

    NoticeBytes negative(12);
    negative.Word(4, 1).Word(8, -1);
    EXPECT_FALSE(ReadHandReplaced(negative.Span(), why));
    // This spoils the second id of the body just accepted, so the refusal can only come from the
    // id.
    few.Word(16, 300);
    EXPECT_FALSE(ReadHandReplaced(few.Span(), why));
}

TEST(NoticeRecordsTest, TheHandEndReadsItsWordsAndRefusesAWinnerOffTheTable)
{
    std::string why;
    // The final hands are left zeroed, so id 0 repeats through them and the record is still taken:
    // the reader does not refuse repeated ids.
    NoticeBytes result(1684);
    result.Word(0, HandEndResult::kWinTileApart).Word(668, 1).Word(680, 2).Word(684, 33).Word(700, 1);
    const auto read = ReadHandEnd(result.Span(), why);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->nWinner, 2);
    EXPECT_EQ(read->nWinFlags, (std::array<std::int32_t, 4> { 0, 0, 1, 0 }));
    EXPECT_EQ(read->nWinTile, 33);
    EXPECT_EQ(read->nWinnerCount, 1);
    // Chairs run from 0 to 3, so 4 is the first one off the table; -1 below means nobody won.
    result.Word(680, 4);
    EXPECT_FALSE(ReadHandEnd(result.Span(), why));
    result.Word(680, -1).Word(684, 999);
    EXPECT_TRUE(ReadHandEnd(result.Span(), why)) << "without a winner the tile is not read";
    EXPECT_FALSE(ReadHandEnd(NoticeBytes(HandEndResult::kSize - 1).Span(), why)) << "the record's fixed part cut short";
}

TEST(NoticeRecordsTest, TheHandEndTakesOnlyTileIdsInTheFinalHands)
{
    // Chair c's hand at 848 + 128 c: 14 ids, then empty entries.
    NoticeBytes result(1684);
    // The ids run from 0 to 55, 14 for each chair, with -1 in the other 18 places of each hand.
    for (std::size_t chair = 0; chair < 4; ++chair)
        for (std::size_t k = 0; k < 32; ++k)
            result.Word(848 + 128 * chair + 4 * k, k < 14 ? static_cast<std::int32_t>(chair * 14 + k) : -1);
    // With no winner the winning tile plays no part, so only the hands decide the results below.
    result.Word(680, -1);
    std::string why;
    ASSERT_TRUE(ReadHandEnd(result.Span(), why)) << why;
    struct Row {
        std::size_t offset;
        std::int32_t id;
        bool taken;
    };
    // Offsets are 848 + 128 * chair + 4 * place, so the first row hits chair 2's sixth id at 1124.
    // Only -1 ends a hand: -2 is refused as an id, while 999 at place 20 lies behind the empty
    // entry at 14 and is ignored.
    const Row rows[] = {
        { 848 + 128 * 2 + 4 * 5, 999, false }, // within a hand
        { 848 + 4 * 0, 152, false }, // the first id
        { 848 + 128 * 3 + 4 * 13, 200, false }, // a back: the hands are shown
        { 848 + 128 * 1 + 4 * 3, -2, false },
        { 848 + 128 * 3 + 4 * 12, 151, true }, // the highest id there is
        { 848 + 128 * 1 + 4 * 20, 999, true }, // past the hand's end, not read
    };
    for (const Row& row : rows) {
        // A fresh copy keeps the bad id of one row out of the next.
        NoticeBytes bad = result;
        bad.Word(row.offset, row.id);
        EXPECT_EQ(ReadHandEnd(bad.Span(), why).has_value(), row.taken) << row.offset << ": " << row.id;
        if (!row.taken) {
            EXPECT_NE(why.find("final hand tile " + std::to_string(row.id)), std::string::npos) << why;
        }
    }
}

TEST(ClockHandTest, TheHandSweepsThroughTheSkippedSeatAndTheWrap)
{
    struct Row {
        std::int32_t from, to;
        std::vector<std::int32_t> frames;
    };
    // The eight frames wrap between 7 and 0. A target two frames ahead is reached upwards, as 6 to
    // 0 by 7; the other moves run downwards, including the half turn from 2 to 6 by 1, 0 and 7.
    const Row rows[] = {
        { 0, 6, { 7, 6 } }, // the chair before the own one threw
        { 6, 0, { 7, 0 } },
        { 4, 0, { 3, 2, 1, 0 } }, // a peng by the chair before the own one
        { 6, 2, { 5, 4, 3, 2 } },
        { 2, 6, { 1, 0, 7, 6 } },
        { 6, 4, { 5, 4 } },
        { 2, 4, { 3, 4 } },
        { 4, 4, {} },
        { 4, 1, {} }, // an odd target moves nothing
        { 0, 3, {} },
    };
    for (const Row& row : rows) {
        ClockHandPath path = ClockHandFrames(row.from, row.to);
        EXPECT_EQ(path.nSteps, static_cast<int>(row.frames.size())) << row.from << " -> " << row.to;
        std::vector<std::int32_t> shown;
        // Each call takes the next frame out of the path and a negative value says it is used up,
        // which is why nSteps is compared before this loop.
        for (std::int32_t frame = TakeClockFrame(path); frame >= 0; frame = TakeClockFrame(path)) {
            EXPECT_LE(frame, 7);
            shown.push_back(frame);
        }
        EXPECT_EQ(shown, row.frames) << row.from << " -> " << row.to;
    }
}
