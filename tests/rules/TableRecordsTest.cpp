/*
 * Fills the result, start, snapshot and table state records and reads single words back at literal
 * byte offsets, so a moved field or a changed size fails here even when the writing and reading
 * code still agree with each other. Apart from one bare base-class table, the tables come from a
 * fresh TableFixture in each test, which is seated and started when the record needs a dealt hand.
 * The last two arguments of the fill calls pick the viewing chair and whether its hand is hidden.
 * A hidden hand must read as -1, because 0 is a real tile id.
 */
#include "rules/TableRecords.h"

#include "platform/base/WireReader.h"
#include "rules/VariantTable.h"
#include "tests/rules/support/TableFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace rules;

// The offset counts bytes, not words, and is not checked against the vector, so the buffer must
// already have the record's full size.
std::int32_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return CWireReader::LoadI32(bytes.data() + offset);
}

TEST(TableRecords, ResultRecordHasTheVariantsSizeAndChairEntries)
{
    rules_test::TableFixture f;
    EXPECT_EQ(f.table->GetResultRecordSize(), 2372);
    EXPECT_EQ(f.table->GetStartRecordSize(), 948);
    EXPECT_EQ(f.table->GetSnapshotSize(), 6692);
    GameResultRecord record = {};
    for (int c = 0; c < 4; ++c) {
        record.chairs[c].nChair = 0x100 + c;
        record.chairs[c].nFanTotal = 0x200 + c;
    }
    record.nWinner = 3;
    record.nLiability[2] = 1;
    std::vector<std::uint8_t> bytes(2372);
    ASSERT_TRUE(WriteRecord(record, bytes.data(), bytes.size()));
    for (int c = 0; c < 4; ++c) {
        // The chair entries close the record: chair 3 starts at 1684 + 172 * 3 = 2200 and ends at
        // 2372, the whole size. Each chair got its own values above, so a wrong stride or swapped
        // chairs would show.
        const std::size_t entry = 1684 + 172 * static_cast<std::size_t>(c);
        EXPECT_EQ(WordAt(bytes, entry), 0x100 + c);
        EXPECT_EQ(WordAt(bytes, entry + 140), 0x200 + c);
    }
    EXPECT_EQ(WordAt(bytes, 680), 3);
    EXPECT_EQ(WordAt(bytes, 1620 + 8), 1);
    GameResultRecord back = {};
    ASSERT_TRUE(ReadRecord(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.chairs[3].nFanTotal, 0x203);
    EXPECT_FALSE(ReadRecord(bytes.data(), bytes.size() - 1, back)) << "a short record is refused whole";
    std::vector<std::uint8_t> small(100);
    EXPECT_FALSE(WriteRecord(record, small.data(), small.size()));
}

TEST(TableRecords, StartRecordHidesTheHandFromLookersOn)
{
    rules_test::TableFixture f;
    f.SeatAll();
    ASSERT_EQ(f.Start(), 1);
    // The 0xEE fill makes an unwritten word differ from -1, so the hidden slots below pass only if
    // the fill really wrote them.
    std::vector<std::uint8_t> bytes(948, 0xEE);
    ASSERT_EQ(f.table->FillStartRecord(bytes.data(), static_cast<int>(bytes.size()), 1, 1), 1);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(WordAt(bytes, 212 + 4 * static_cast<std::size_t>(i)), -1);
    }
    // Chair 1's tile count stays true while its tiles are hidden. The four counts at 196 end at
    // 212, where the hand list begins.
    EXPECT_EQ(WordAt(bytes, 196 + 4 * 1), 13);
    EXPECT_EQ(WordAt(bytes, 160), 2);
    EXPECT_EQ(WordAt(bytes, 128), f.table->nWallBreak);
    EXPECT_EQ(WordAt(bytes, 136), f.table->nJokerTile);
    EXPECT_EQ(WordAt(bytes, 112), 1) << "chi allowed";
    EXPECT_EQ(WordAt(bytes, 124), 1) << "option 0x80000000";
    ASSERT_EQ(f.table->FillStartRecord(bytes.data(), static_cast<int>(bytes.size()), 1, 0), 1);
    int own = 0;
    for (int i = 0; i < 32; ++i) {
        own += WordAt(bytes, 212 + 4 * static_cast<std::size_t>(i)) >= 0;
    }
    EXPECT_EQ(own, 13);
}

TEST(TableRecords, SnapshotCarriesListsAndTheOwnHand)
{
    rules_test::TableFixture f;
    f.SeatAll();
    ASSERT_EQ(f.Start(), 1);
    const int tile = f.table->FirstHandTile(0);
    ASSERT_TRUE(f.Throw(0, tile));
    std::vector<std::uint8_t> bytes(6692);
    ASSERT_EQ(f.table->FillSnapshot(bytes.data(), static_cast<int>(bytes.size()), 0, 0), 1);
    EXPECT_EQ(WordAt(bytes, 3636), tile) << "chair 0's first discard";
    EXPECT_EQ(WordAt(bytes, 4212), 1);
    // Chair 0 started with fourteen tiles and has thrown one.
    EXPECT_EQ(WordAt(bytes, 4852), 13);
    EXPECT_EQ(WordAt(bytes, 196), -1) << "empty peng slot";
    EXPECT_EQ(WordAt(bytes, 196 + 16), -1) << "its source";
    ASSERT_EQ(f.table->FillSnapshot(bytes.data(), static_cast<int>(bytes.size()), 0, 1), 1);
    // The hand follows the four counts, 4852 + 16 = 4868, and its 32 slots end at 4996, where the
    // last drawn tile sits.
    EXPECT_EQ(WordAt(bytes, 4868), -1);
    EXPECT_EQ(WordAt(bytes, 4996), 0) << "no last drawn tile when hidden";
}

TEST(TableRecords, StateRecordOfTheWholeChain)
{
    rules_test::TableFixture f;
    f.SeatAll();
    ASSERT_EQ(f.Start(), 1);
    EXPECT_EQ(f.table->GetTableStateSize(), 10716);
    std::vector<std::uint8_t> bytes(10716);
    EXPECT_EQ(f.table->FillTableState(bytes.data(), 100, 2, 0), 0) << "too small a buffer";
    ASSERT_EQ(f.table->FillTableState(bytes.data(), static_cast<int>(bytes.size()), 2, 0), 1);
    EXPECT_EQ(WordAt(bytes, 8), 4);
    // WordAt returns a signed word; the cast restores the unsigned option bits, of which the top
    // one may be set.
    EXPECT_EQ(static_cast<std::uint32_t>(WordAt(bytes, 12)), kVariantRuleOptions);
    EXPECT_EQ(WordAt(bytes, 180), f.table->nState);
    EXPECT_EQ(WordAt(bytes, 444), 136);
    EXPECT_EQ(WordAt(bytes, 536), 20);
    EXPECT_EQ(WordAt(bytes, 3648), f.table->nWallBreak);
    EXPECT_EQ(WordAt(bytes, 5764), 10) << "claim wait";
    // Four hands of thirteen and the banker's extra tile: 4 * 13 + 1 = 53.
    EXPECT_EQ(WordAt(bytes, 5764 + 4 * 9), 53) << "tiles dealt from the head";
    EXPECT_EQ(WordAt(bytes, 568), -1) << "kept-back tiles only for the banker";
    int own = 0;
    int others = 0;
    for (int c = 0; c < 8; ++c) {
        for (int i = 0; i < 64; ++i) {
            // The record reserves eight chairs of 64 slots, 256 bytes each, even for a table of
            // four. Only the viewer's block may show tiles, so any id of 0 or more elsewhere is
            // counted as a leak.
            const int tile = WordAt(bytes, 696 + 256 * static_cast<std::size_t>(c) + 4 * static_cast<std::size_t>(i));
            (c == 2 ? own : others) += tile >= 0;
        }
    }
    EXPECT_EQ(own, 13);
    EXPECT_EQ(others, 0);
    EXPECT_EQ(WordAt(bytes, 6076), -1) << "empty meld slot of the lists block";

    // The base class on its own writes just the first 444 bytes of the chain, with the chair count
    // still at offset 8.
    CGameTable base(1, -1, 1, 4, 0, 0, 3);
    EXPECT_EQ(base.GetTableStateSize(), 444);
    std::vector<std::uint8_t> small(444, 0xEE);
    ASSERT_EQ(base.FillTableState(small.data(), 444, 0, 0), 1);
    EXPECT_EQ(WordAt(small, 8), 4);
    EXPECT_EQ(WordAt(small, 184), -1) << "nobody's turn";
}

TEST(TableRecords, ScoreHistoryStopsAfterAHundredHands)
{
    rules_test::TableFixture f;
    f.SeatAll();
    // Setting the counter directly stands for a hundred played hands. The record must still be
    // filled while the running total stays put.
    f.table->nBoutCount = 100;
    GameResultRecord record = {};
    EXPECT_EQ(f.table->FillResultRecord(record, 0, 0), 1);
    EXPECT_EQ(f.table->scoreTotals[0], 0);
    EXPECT_EQ(record.nChairCount2, 4);
}

} // namespace
