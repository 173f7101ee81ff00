// The table description over the records the rule engine itself makes: a
// deal's start record and a hand's result record of the variant table.
#include "mahjong/desc/VariantTableDesc.h"

#include "platform/base/GbkText.h"
#include "platform/base/Random.h"
#include "platform/base/TickClock.h"
#include "rules/VariantTable.h"
#include "tests/support/GbkPrint.h"

#include <array>
#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace {

using rules::GameResultRecord;
using rules::GameStartRecord;
using testing_support::Gbk;

// The description with the names, the screen and the layout a test gives it.
class TestDesc : public CVariantTableDesc {
public:
    std::map<int, std::string> names;
    int screenWidth = 1280;
    bool compact = false;

protected:
    std::string SeatName(int chair) const override
    {
        // A chair missing from the map gets an empty name, so a test fills in just the chairs
        // whose names its lines print.
        const auto found = names.find(chair);
        return found == names.end() ? std::string() : found->second;
    }
    int ScreenWidth() const override { return screenWidth; }
    bool IsCompactLayout() const override { return compact; }
};

// A variant table of four seated players after its first deal.
struct DealtTable {
    // The clock and the random source stand before the table, which is handed their addresses;
    // members go in reverse order, so both outlive it.
    platform::FakeTickClock clock { 1000000 };
    platform::RandomSource random { 7 };
    rules::CVariantTable table;

    DealtTable()
    {
        table.SetClock(&clock);
        table.SetRandom(&random);
        for (int chair = 0; chair < 4; ++chair) {
            auto user = std::make_unique<rules::TableUser>();
            user->nUserId = 2000 + chair;
            user->nScore = 1000;
            user->nDeposit = 10000;
            // The seat takes the raw pointer before the next line moves the user into the table's
            // map, which then owns it; after the move, user is null.
            table.seats[chair] = user.get();
            table.users[user->nUserId] = std::move(user);
        }
        int chair = -1;
        rules::StartParams params;
        params.nScoreUnitArg = 1;
        params.nMinScore = -1000000;
        params.nMaxScore = 1000000;
        // Constructors and value-returning functions cannot use the ASSERT macros, which return
        // without a value, so the setup and the record helpers check with EXPECT and run on after
        // a failure.
        EXPECT_EQ(table.StartGame(chair, params), 1);
    }

    std::vector<std::uint8_t> StartRecord(int chair)
    {
        std::vector<std::uint8_t> bytes(sizeof(GameStartRecord));
        EXPECT_EQ(table.FillStartRecord(bytes.data(), static_cast<int>(bytes.size()), chair, 0), 1);
        return bytes;
    }

    GameResultRecord Result()
    {
        GameResultRecord record {};
        EXPECT_EQ(table.FillResultRecord(record, 0, 0), 1);
        return record;
    }
};

// The whole record is copied first and then cut or zero-padded at its end, so a test can ask for a
// length that does not match the count in the record.
std::vector<std::uint8_t> ResultBytes(const GameResultRecord& record, std::size_t size = sizeof(GameResultRecord))
{
    std::vector<std::uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    bytes.resize(size);
    return bytes;
}

// The image exists at its full size before any record arrives. Its body is the same image less 196
// bytes, 6496 in all. Since a tile list ends at -1 and not at 0, zeroed lists count as full.
TEST(VariantTableDesc, BeforeAnyRecordEveryAccessorReadsZero)
{
    TestDesc desc;
    EXPECT_EQ(desc.GetRoundNumber(), 0);
    EXPECT_EQ(desc.IsPlaying(), 0);
    EXPECT_EQ(desc.GetTableImage().size(), 6692u);
    EXPECT_EQ(desc.GetTableImageBody().size(), 6692u - 196u);
    std::array<std::int32_t, 32> hand {};
    EXPECT_EQ(desc.GetOwnHand(hand), 32) << "a zeroed list holds 32 tile ids 0";
    EXPECT_EQ(desc.GetFinalHand(1, hand), 32);
}

TEST(VariantTableDesc, TheStartRecordOfADealGoesToItsPlacesInTheImage)
{
    DealtTable dealt;
    TestDesc desc;
    // What the enter reply left in the image and a deal must not touch.
    rules::TableSnapshotRecord& image = *reinterpret_cast<rules::TableSnapshotRecord*>(desc.GetTableImage().data());
    // These three values lie outside what a start record carries. They are read back after the
    // record is kept, so a copy that ran too wide or cleared the image would show.
    image.lists.nDiscards[2][5] = 77;
    image.nScoreTotals[1] = 4321;
    image.lists.pengs.nCounts[3] = 2;
    const std::vector<std::uint8_t> bytes = dealt.StartRecord(0);
    ASSERT_EQ(desc.KeepStartRecord(bytes), 1);

    rules::CVariantTable& t = dealt.table;
    struct Word {
        const char* name;
        std::int32_t got;
        std::int32_t want;
    };
    std::array<std::int32_t, 4> dice {};
    desc.GetDice(dice);
    // The wanted side is read from the dealt table, apart from the fixed seconds, delay and chi
    // values, so the rows follow whatever the seed deals.
    const Word words[] = {
        { "round", desc.GetRoundNumber(), t.nBoutCount },
        { "silver stake", desc.GetBaseSilver(), t.nDepositUnit },
        { "score stake", desc.GetBaseScore(), t.nScoreUnit },
        { "dealer", desc.GetDealerChair(), t.nBanker },
        { "current chair", desc.GetCurrentChair(), t.nCurrentChair },
        { "state", desc.GetTableState(), t.nState },
        { "playing", desc.IsPlaying(), (t.nState & 1) != 0 },
        { "must throw", desc.MustThrow(), (t.nState & 0x100) != 0 },
        { "throw seconds", desc.GetThrowSeconds(), 20 },
        { "claim seconds", desc.GetClaimSeconds(), 10 },
        { "extra delay", desc.GetExtraDelay(), 2 },
        { "chi allowed", desc.ChiAllowed(), 1 },
        { "first joker", desc.GetFirstJokerTile(), t.nJokerTile },
        { "first die", dice[0], t.nDice[0] },
        { "second die", dice[1], t.nDice[1] },
    };
    for (const Word& word : words)
        EXPECT_EQ(word.got, word.want) << word.name;
    // The playing row above compares two derived flags and would also pass if both were 0; this
    // line requires that the deal really set the state's lowest bit.
    EXPECT_EQ(desc.IsPlaying(), 1);

    std::array<std::int32_t, 32> hand {};
    const int count = desc.GetOwnHand(hand);
    // The dealer holds one tile more than the others, so the count depends on whether chair 0
    // deals.
    EXPECT_EQ(count, t.nBanker == 0 ? 14 : 13) << "the own chair's dealt tiles";
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(t.HoldsTile(0, hand[static_cast<std::size_t>(i)])) << i;
    const auto& record = *reinterpret_cast<const GameStartRecord*>(bytes.data());
    EXPECT_EQ(std::memcmp(image.nHandCounts, record.nHandCounts, sizeof image.nHandCounts), 0);
    EXPECT_EQ(std::memcmp(image.lists.nFlowers, record.nFlowers, sizeof image.lists.nFlowers), 0);
    EXPECT_EQ(std::memcmp(image.lists.nFlowerCounts, record.nFlowerCounts, sizeof image.lists.nFlowerCounts), 0);
    EXPECT_EQ(image.lists.nDiscards[2][5], 77) << "nothing else of the image changes";
    EXPECT_EQ(image.nScoreTotals[1], 4321);
    EXPECT_EQ(image.lists.pengs.nCounts[3], 2);

    // Clearing the state word turns the answer to 0 without a new record, which shows that
    // IsPlaying is worked out from that word at each call.
    desc.SetTableState(0);
    EXPECT_EQ(desc.IsPlaying(), 0);
}

TEST(VariantTableDesc, AShortStartRecordIsDroppedAndTheImageStaysWhole)
{
    DealtTable dealt;
    TestDesc desc;
    std::vector<std::uint8_t> bytes = dealt.StartRecord(0);
    ASSERT_EQ(desc.KeepStartRecord(bytes), 1);
    // A copy of the bytes is needed here, since the image itself is what a wrongly accepted record
    // would change.
    const std::vector<std::uint8_t> kept(desc.GetTableImage().begin(), desc.GetTableImage().end());
    std::vector<std::uint8_t> other = bytes;
    // The changed round number makes even a partial copy visible: if any leading part of the short
    // record got through, the comparison at the end would differ.
    other[32] = 99; // another round number
    other.resize(947);
    EXPECT_EQ(desc.KeepStartRecord(other), 0);
    EXPECT_EQ(desc.KeepStartRecord({}), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(desc.GetTableImage().begin(), desc.GetTableImage().end()), kept);
}

// A result is a fixed part of 1684 bytes and then 172 bytes for each chair, 2372 with all four.
// The length has to cover the entries announced, counted as four at most, and a refused record
// leaves the one kept before untouched.
TEST(VariantTableDesc, TheResultKeepsTheChairEntriesItAnnouncesAndRefusesShortOnes)
{
    DealtTable dealt;
    GameResultRecord result = dealt.Result();
    ASSERT_EQ(result.nChairCount2, 4);
    for (int c = 0; c < 4; ++c)
        result.chairs[c].nFanTotal = 10 + c;
    struct Case {
        const char* name;
        std::int32_t count;
        std::size_t size;
        int kept;
        int entriesKept; // of the four, how many the new record gave
    };
    // With two announced, 1684 + 344 = 2028 bytes are enough, though the record has room for four.
    // A count of 9 is treated as 4 and needs 2372 bytes, so 2371 bytes fail for a count of 4. A
    // count of -1 is refused even at full length.
    const Case cases[] = {
        { "all four", 4, 1684 + 4 * 172, 1, 4 },
        { "two announced", 2, 1684 + 2 * 172, 1, 2 },
        { "none announced", 0, 1684, 1, 0 },
        { "more than four are capped", 9, 1684 + 4 * 172, 1, 4 },
        { "one entry short", 4, 1684 + 4 * 172 - 1, 0, 0 },
        { "fixed part short", 0, 1683, 0, 0 },
        { "a negative count", -1, 1684 + 4 * 172, 0, 0 },
    };
    for (const Case& c : cases) {
        TestDesc desc;
        GameResultRecord before {};
        // The earlier result is marked with -5 and -7, values the new record does not use, so each
        // field tells which of the two records it came from.
        for (int chair = 0; chair < 4; ++chair)
            before.chairs[chair].nFanTotal = -5;
        before.nBoutCount = -7;
        before.nChairCount2 = 4;
        ASSERT_EQ(desc.KeepResultRecord(ResultBytes(before)), 1);
        GameResultRecord sent = result;
        sent.nChairCount2 = c.count;
        EXPECT_EQ(desc.KeepResultRecord(ResultBytes(sent, c.size)), c.kept) << c.name;
        EXPECT_EQ(desc.GetResult().nBoutCount, c.kept ? result.nBoutCount : -7) << c.name;
        // For two announced, chairs 0 and 1 read 10 and 11 while chairs 2 and 3 still read -5.
        // With none announced the round number is new but all four entries stay old.
        for (int chair = 0; chair < 4; ++chair)
            EXPECT_EQ(desc.GetResult().chairs[chair].nFanTotal, chair < c.entriesKept ? 10 + chair : -5)
                << c.name << ", chair " << chair;
    }
}

// The counts sit in the image's variant words, one for each chair, so a request adds to what is
// already there: 1 becomes 2. INT_MAX stays as it is, because signed overflow is undefined, and
// chair 4 is ignored and reads 0.
TEST(VariantTableDesc, TheOwnQuitRequestsCountOnFromTheServersCountAndHoldAtTheTop)
{
    TestDesc desc;
    auto& image = *reinterpret_cast<rules::TableSnapshotRecord*>(desc.GetTableImage().data());
    image.nVariantWords[0] = 1;
    image.nVariantWords[1] = INT_MAX;
    desc.AddQuitRequest(0);
    desc.AddQuitRequest(1);
    desc.AddQuitRequest(4);
    EXPECT_EQ(desc.GetQuitRequestCount(0), 2);
    EXPECT_EQ(desc.GetQuitRequestCount(1), INT_MAX);
    EXPECT_EQ(desc.GetQuitRequestCount(4), 0);
}

TEST(VariantTableDesc, FinalHandsCountAtMostThirtyTwoIds)
{
    DealtTable dealt;
    GameResultRecord result = dealt.Result();
    // Filling all 32 places with 0 to 31 leaves no -1 to end the list, so the count has to stop at
    // the array's length.
    for (int i = 0; i < 32; ++i)
        result.nHands[3][i] = i;
    TestDesc desc;
    ASSERT_EQ(desc.KeepResultRecord(ResultBytes(result)), 1);
    std::array<std::int32_t, 32> hand {};
    EXPECT_EQ(desc.GetFinalHand(0, hand), dealt.table.nBanker == 0 ? 14 : 13);
    EXPECT_EQ(desc.GetFinalHand(3, hand), 32) << "a full list without -1";
    EXPECT_EQ(hand[31], 31);
    // A chair outside 0 to 3 yields no tiles, and the caller's array is still written: its first
    // id, 0 from chair 3's hand, becomes -1, so old tiles are not taken for a hand.
    for (const int chair : { -1, 4, 100 }) {
        EXPECT_EQ(desc.GetFinalHand(chair, hand), 0) << chair;
        EXPECT_EQ(hand[0], -1);
    }
}

TEST(VariantTableDesc, TheRoundLinesNameTheDealerTheStakeAndTheWinners)
{
    DealtTable dealt;
    TestDesc desc;
    desc.names = { { 0, "东家" }, { 1, "南家" }, { 2, "西家" }, { 3, "北家" } };
    std::vector<std::uint8_t> start = dealt.StartRecord(0);
    // The reference points into the vector's bytes, so later edits change what the next
    // KeepStartRecord call receives. The vector must not be resized while it is in use.
    auto& record = *reinterpret_cast<GameStartRecord*>(start.data());
    record.header.nBoutCount = 3;
    record.header.nBanker = 1;
    record.header.nDepositUnit = 50;
    record.header.nScoreUnit = 2;
    // This flag picks the stake shown: set, the line gives the 50 silver; cleared, it gives the
    // score unit 2 with the other unit word.
    record.header.bDepositsInPlay = 1;
    ASSERT_EQ(desc.KeepStartRecord(start), 1);
    EXPECT_EQ(Gbk(desc.GetRoundStartLine()), Gbk("【第3局】庄：<c=255>南家 <>\r\n     基础银：<c=255>50<> 两\r\n"));
    record.header.bDepositsInPlay = 0;
    ASSERT_EQ(desc.KeepStartRecord(start), 1);
    EXPECT_EQ(Gbk(desc.GetRoundStartLine()), Gbk("【第3局】庄：<c=255>南家 <>\r\n     基础银：<c=255>2<> 分\r\n"));
    // The qualified name bypasses the virtual override, so the base class's own line is built from
    // the same kept record.
    EXPECT_EQ(Gbk(desc.CMJGameDesc::GetRoundStartLine()),
        Gbk("【第3局】庄：<c=255>南家 <>\r\n         基础银：<c=255>2<> 分\r\n"))
        << "the mahjong layer's line has nine spaces";

    GameResultRecord result = dealt.Result();
    result.nHandEnd = 0x2000001;
    // The flags 1 and 3 count as wins, while 0 and -1 do not. A plain test for nonzero would
    // wrongly add chair 3 to the line.
    result.nWinFlags[0] = 1;
    result.nWinFlags[1] = 0;
    result.nWinFlags[2] = 3;
    result.nWinFlags[3] = -1;
    ASSERT_EQ(desc.KeepResultRecord(ResultBytes(result)), 1);
    // Round 3 comes from the start record kept above, not from the result: the next test keeps the
    // same deal's result without a start record and its line says round 0.
    EXPECT_EQ(Gbk(desc.GetRoundEndLine()), Gbk("【第3局】胡：<c=255>东家,西家 <>\r\n"));
    result.nHandEnd = 2;
    ASSERT_EQ(desc.KeepResultRecord(ResultBytes(result)), 1);
    EXPECT_EQ(desc.IsDrawnGame(), 1);
    EXPECT_EQ(Gbk(desc.GetRoundEndLine()), Gbk("【第3局】流局。<>\r\n")) << "whatever the winner words say";
}

TEST(VariantTableDesc, ANameInARoundLineOpensNoTag)
{
    DealtTable dealt;
    TestDesc desc;
    desc.names = { { 0, "<c=65280,l=http://x/>坏人" }, { 2, "a<b" } };
    GameResultRecord result = dealt.Result();
    result.nHandEnd = 0x2000001;
    result.nWinFlags[0] = 1;
    result.nWinFlags[2] = 1;
    ASSERT_EQ(desc.KeepResultRecord(ResultBytes(result)), 1);
    const std::string line = desc.GetRoundEndLine();
    // The first name loses its link part and its closing bracket turns full-width, while the lone
    // bracket in the second name passes unchanged.
    EXPECT_EQ(Gbk(line), Gbk("【第0局】胡：<c=255><c=65280,＞坏人,a<b <>\r\n"));
    EXPECT_EQ(line.find("l="), std::string::npos);
}

TEST(VariantTableDesc, PaneSizesFollowTheScreenThePlayerCountAndTheCompactLayout)
{
    struct Case {
        int width;
        bool compact;
        int players;
        int layoutWord;
        int table, operate, list, advert;
    };
    // The table widths fit seven ninths of the screen rounded down, less 10 when compact: 1024
    // gives 796 or 786. The bar doubles to 72 only in the compact row with layout word 2. From the
    // four-player rows to the three-player ones the list shrinks by 32, or by 16 when compact.
    const Case cases[] = {
        { 1024, false, 4, 1, 796, 36, 200, 164 },
        { 1024, true, 4, 1, 786, 36, 120, 132 },
        { 1280, false, 4, 1, 995, 36, 200, 164 },
        { 800, true, 3, 2, 612, 72, 104, 116 },
        { 800, false, 3, 2, 622, 36, 168, 140 },
    };
    for (const Case& c : cases) {
        TestDesc desc;
        desc.screenWidth = c.width;
        desc.compact = c.compact;
        desc.SetPlayerCount(c.players);
        desc.SetLayoutWordB(c.layoutWord);
        EXPECT_EQ(desc.GetTableViewWidth(), c.table) << c.width << (c.compact ? " compact" : "");
        EXPECT_EQ(desc.GetOperateBarHeight(), c.operate) << c.width;
        EXPECT_EQ(desc.GetPlayerListHeight(), c.list) << c.width;
        EXPECT_EQ(desc.GetAdvertPaneHeight(), c.advert) << c.width;
        EXPECT_EQ(desc.GetPlateLength(), 250);
        EXPECT_EQ(desc.GetPlateThickness(), 24);
    }
}

// The base class keeps no table image, so its hand is empty where the variant's zeroed one counts
// 32, and its stake label is blank until a variant supplies one.
TEST(VariantTableDesc, TheMahjongLayerAnswersZerosAndItsOwnLabels)
{
    CMJGameDesc desc;
    std::array<std::int32_t, 32> hand {};
    EXPECT_EQ(desc.GetOwnHand(hand), 0);
    EXPECT_EQ(desc.IsPlaying(), 0);
    EXPECT_EQ(Gbk(desc.GetMeldLabel()), Gbk("杠"));
    EXPECT_EQ(desc.GetStakeLabel(), "");
    EXPECT_EQ(desc.GetRoundEndLine(), "");
    EXPECT_EQ(Gbk(CVariantTableDesc().GetStakeLabel()), Gbk("基础银"));
}

} // namespace
