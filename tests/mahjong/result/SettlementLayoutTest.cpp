// The result panel's texts and places over result records the variant's
// rule engine fills from the state a hand ended in.
#include "mahjong/settlement/SettlementLayout.h"

#include "tests/mahjong/result/EndedHand.h"
#include "tests/support/GbkPrint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace rules {
// GoogleTest finds PrintTo through the argument's namespace, which is why it stands in rules.
// Without it a failure would dump the record's raw bytes.
inline void PrintTo(const GameResultRecord&, std::ostream* os)
{
    *os << "result record";
}
} // namespace rules

namespace mjplay {
// The colour is printed in hex and the stream set back to decimal, as the stream goes on being
// used for the rest of the message.
inline void PrintTo(const SettlementText& t, std::ostream* os)
{
    *os << "(" << t.x << ", " << t.y << ", " << std::hex << t.colour << std::dec << ", " << testing_support::Gbk(t.text)
        << ")";
}
} // namespace mjplay

namespace {

using mjplay::LayoutSettlement;
using mjplay::SettlementText;
using result_testing::EndedHand;
using rules::GameResultRecord;
constexpr std::uint32_t kWhite = mjplay::kSettlementWhite;
constexpr std::uint32_t kOrange = mjplay::kSettlementHighlight;

const std::array<std::string, 4> kNames = { "东家", "南家", "西家", "北家" };

std::string Format(const char* format, int value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Keeps the layout's own order, so comparing a row also checks the order in which its texts were
// added, not just their places.
std::vector<SettlementText> TextsAt(const std::vector<SettlementText>& texts, int y)
{
    std::vector<SettlementText> row;
    std::copy_if(
        texts.begin(), texts.end(), std::back_inserter(row), [y](const SettlementText& t) { return t.y == y; });
    return row;
}

bool Has(const std::vector<SettlementText>& texts, const std::string& text)
{
    return std::any_of(texts.begin(), texts.end(), [&](const SettlementText& t) { return t.text == text; });
}

// The row of a chair: name, way and liability; the score and silver texts centred on 270 and 345.
std::vector<SettlementText> Row(
    const GameResultRecord& r, int chair, std::uint32_t colour, const char* way, bool liable = false)
{
    // Rows lie 19 pixels apart from 130 down: chair 2 is at 168.
    const int y = 130 + 19 * chair;
    std::vector<SettlementText> row;
    row.push_back({ 18, y, colour, chair == r.nBanker ? kNames[chair] + "(庄)" : kNames[chair] });
    if (way != nullptr)
        row.push_back({ 160, y, colour, way });
    if (liable)
        row.push_back({ 200, y, colour, "承包" });
    const std::string score = Format("%d积分", r.nScoreDeltas[chair]);
    const std::string silver = Format("%d银两", r.nDepositDeltas[chair]);
    // A byte is 6 pixels wide, so a centred text starts 3 pixels per byte left of its centre: 270
    // - 3 * size is 3 * (90 - size). "100积分" has 7 bytes, starts at 249 and ends at 291, with 270
    // in the middle. The silver text does the same around 345, which is 3 * 115.
    row.push_back({ 3 * (90 - static_cast<int>(score.size())), y, colour, score });
    row.push_back({ 3 * (115 - static_cast<int>(silver.size())), y, colour, silver });
    return row;
}

// The record must name a winner from 0 to 3, as it indexes the names and both score arrays.
std::string Summary(const GameResultRecord& r)
{
    char text[128];
    std::snprintf(text, sizeof text, "%s 赢%d分，%d两", kNames[r.nWinner].c_str(), r.nScoreDeltas[r.nWinner],
        r.nDepositDeltas[r.nWinner]);
    return text;
}

TEST(LayoutSettlement, ADrawnHandShowsFourRowsAndTheWordAloneWithoutADiscarder)
{
    EndedHand hand;
    hand.Draw();
    hand.table.nLoserChair = 1; // a paying chair left over names no row of a drawn hand
    GameResultRecord r = hand.Result();
    // Makes sure the engine carried the drawn bit into the record before the texts are judged by
    // it.
    ASSERT_EQ(r.nHandEnd & mjplay::kHandEndDrawn, mjplay::kHandEndDrawn);
    const auto texts = LayoutSettlement(r, kNames, 2);
    for (int chair = 0; chair < 4; ++chair)
        EXPECT_EQ(TextsAt(texts, 130 + 19 * chair), Row(r, chair, chair == 2 ? kOrange : kWhite, nullptr)) << chair;
    EXPECT_EQ(TextsAt(texts, 63), (std::vector<SettlementText> { { 18, 63, kWhite, "流局" } }));
    EXPECT_FALSE(Has(texts, "放冲"));
    EXPECT_TRUE(TextsAt(texts, 72).empty()) << "no winner items";
    // Four rows of name, score and silver plus the one word make 13. The total catches a stray
    // text at a height that no check above looks at.
    EXPECT_EQ(texts.size(), 4u * 3u + 1u);
}

struct WayCase {
    const char* what;
    int winner;
    // -1 when no chair paid.
    int paying;
    std::int32_t way;
    const char* winnerWord;
};

// Each way bit has its own word for the winner, while the paying chair shows the same word whether
// it discarded or had its gang robbed. A self-drawn hand has no paying row.
TEST(LayoutSettlement, TheWinnerRowSaysHowAndThePayingChairsRowSaysItPaid)
{
    const std::vector<WayCase> cases = {
        { "self-drawn", 1, -1, 0x2000000, "自摸" },
        { "on a discard", 1, 3, 0x1000000, "胡" },
        { "robbing a gang", 2, 0, 0x4000000, "抢杠" },
    };
    for (const WayCase& c : cases) {
        EndedHand hand;
        hand.Win(c.winner, c.paying, c.way, { { 1, 1 } });
        const GameResultRecord r = hand.Result();
        // An own chair of -1 matches no row, so all four stay white; the summary line is orange
        // all the same.
        const auto texts = LayoutSettlement(r, kNames, -1);
        for (int chair = 0; chair < 4; ++chair) {
            const char* way = chair == c.winner ? c.winnerWord : chair == c.paying ? "放冲" : nullptr;
            EXPECT_EQ(TextsAt(texts, 130 + 19 * chair), Row(r, chair, kWhite, way)) << c.what << ", chair " << chair;
        }
        EXPECT_EQ(TextsAt(texts, 63), (std::vector<SettlementText> { { 18, 63, kOrange, Summary(r) } })) << c.what;
    }
}

// One drawn hand before this one doubles by 2, and so does a pair of equal dice. When either
// applies, the summary moves up from 63 to 54 to make room for the doublings at 72.
TEST(LayoutSettlement, TheDoublingsRaiseTheWinnerLineAndShareTheRowBelow)
{
    EndedHand hand;
    hand.Win(0, 2, 0x1000000, {});
    hand.table.nDrawnHandsInRow = 1;
    hand.table.nDice[0] = 6;
    hand.table.nDice[1] = 6;
    GameResultRecord r = hand.Result();
    // The engine works out both bonuses; checking them here tells a change in the rules from a
    // change in the layout.
    ASSERT_EQ(r.nDrawnDoubling, 2);
    ASSERT_EQ(r.nDiceBonus, 2);
    const auto texts = LayoutSettlement(r, kNames, 0);
    EXPECT_TRUE(TextsAt(texts, 63).empty());
    const std::string doubling = "流局加番×2";
    EXPECT_EQ(TextsAt(texts, 54), (std::vector<SettlementText> { { 18, 54, kOrange, Summary(r) } }));
    // The dice text starts one byte's width behind the first text: 18 + 6 * size is its end, and 6
    // more gives 24. The doubling text takes 11 bytes in the double-byte encoding, so the dice
    // text starts at 90.
    EXPECT_EQ(TextsAt(texts, 72),
        (std::vector<SettlementText> { { 18, 72, kOrange, doubling },
            { 24 + 6 * static_cast<int>(doubling.size()), 72, kOrange, "骰子(6点,6点)加番×2" } }));

    // The dice bonus alone starts the row.
    EndedHand dice;
    dice.Win(0, 2, 0x1000000, {});
    dice.table.nDice[0] = 3;
    dice.table.nDice[1] = 3;
    r = dice.Result();
    ASSERT_EQ(r.nDrawnDoubling, 0);
    EXPECT_EQ(TextsAt(LayoutSettlement(r, kNames, 0), 72),
        (std::vector<SettlementText> { { 18, 72, kOrange, "骰子(3点,3点)加番×2" } }));
}

struct ItemsCase {
    const char* what;
    std::vector<std::pair<int, int>> fans;
    std::vector<SettlementText> items;
};

// Items are 30 pixels apart and the first starts at 300 - 15 * n for n shown: 285 for one, 270 for
// two, 255 for three. Hidden counters don't count in n. Negative counters are the doublings; a
// positive one is shown while the total is 1 and disappears once a doubling raises it.
TEST(LayoutSettlement, TheWinnersItemsRunFromTheRightByHowManyAreShown)
{
    const std::vector<ItemsCase> cases = {
        { "a total of 1 shows its positive counter", { { 1, 1 } }, { { 285, 72, kWhite, "自摸" } } },
        { "a doubling hides the positive counters and they take no room", { { 1, 1 }, { 6, -2 } },
            { { 285, 72, kWhite, "七对" } } },
        { "爆头 doubles 自摸 to 2, which hides it", { { 1, 1 }, { 2, -1 } }, { { 285, 72, kWhite, "爆头" } } },
        { "a total of 1 shows a negative and a positive counter", { { 2, -1 }, { 10, 1 } },
            { { 270, 72, kWhite, "爆头" }, { 300, 72, kWhite, "十老头" } } },
        { "飘 and 杠 by their counts", { { 3, -3 }, { 4, -2 }, { 6, -1 } },
            { { 255, 72, kWhite, "二飘" }, { 285, 72, kWhite, "二杠" }, { 315, 72, kWhite, "七对" } } },
        { "a gang count without 飘 or 爆头 shows its own name", { { 4, -1 } }, { { 285, 72, kWhite, "杠开" } } },
        { "飘 counts outside the names have no text", { { 3, -7 } }, {} },
    };
    for (const ItemsCase& c : cases) {
        EndedHand hand;
        hand.Win(1, -1, 0x2000000, {});
        for (const auto& [index, value] : c.fans)
            hand.table.huResults[1].nFans[index] = value;
        const GameResultRecord r = hand.Result();
        // The engine's total goes into the message because it decides which counters show, so a
        // failure tells at once whether the total or the layout is off.
        EXPECT_EQ(TextsAt(LayoutSettlement(r, kNames, 3), 72), c.items)
            << c.what << " (total " << r.chairs[1].nFanTotal << ")";
    }
}

// Chair 1 is the own, the paying and the liable chair at once, so its row carries all the marks
// together: orange, the paying word at 160 and the liability word at 200.
TEST(LayoutSettlement, TheBankerLiabilityAndTheOwnRowAreMarked)
{
    EndedHand hand;
    hand.Win(3, 1, 0x1000000, { { 1, 1 } });
    GameResultRecord r = hand.Result();
    // Set on the finished record, so the layout is tried without playing a hand that leads to
    // liability.
    r.nLiability[1] = 1;
    r.nChairCount = 3; // four rows whatever the player count
    const auto texts = LayoutSettlement(r, kNames, 1);
    for (int chair = 0; chair < 4; ++chair) {
        const char* way = chair == 3 ? "胡" : chair == 1 ? "放冲" : nullptr;
        EXPECT_EQ(TextsAt(texts, 130 + 19 * chair), Row(r, chair, chair == 1 ? kOrange : kWhite, way, chair == 1))
            << chair;
    }
    // The engine picks the banker, so the check reads the chair from the record instead of
    // assuming one.
    EXPECT_TRUE(Has(texts, kNames[r.nBanker] + "(庄)"));
}

struct NameCase {
    const char* what;
    std::string name;
    bool banker;
    std::string shown;
};

// The name column ends a byte's width before the way column at 160: a row's
// text, the banker's mark with it, takes at most 22 bytes, and a cut never
// splits a double-byte character.
TEST(LayoutSettlement, ALongNameIsCutToEndBeforeTheWayColumn)
{
    const std::string chars15 = "一二三四五六七八九十甲乙丙丁戊"; // 30 bytes
    // The double-byte cases trace like this: "a" and ten characters take 21 bytes, and byte 22
    // would be half of the eleventh, so it goes. With the 4-byte mark 18 bytes are left, and "a"
    // with eight characters fills 17 of them.
    const std::vector<NameCase> cases = {
        { "a short name", "东家", false, "东家" },
        { "22 bytes fill the column", std::string(22, 'n'), false, std::string(22, 'n') },
        { "23 bytes lose one", std::string(23, 'n'), false, std::string(22, 'n') },
        { "the banker's mark takes its 4 bytes of the room", std::string(31, 'n'), true,
            std::string(18, 'n') + "(庄)" },
        { "a cut inside a character drops the whole character", "a" + chars15, false, "a一二三四五六七八九十" },
        { "the banker's cut too", "a" + chars15, true, "a一二三四五六七八(庄)" },
    };
    for (const NameCase& c : cases) {
        // A bare zeroed record rather than an engine's. Zero is a real chair, so the loser must be
        // set to -1 or chair 0 would count as paying.
        GameResultRecord r {};
        r.nBanker = c.banker ? 1 : 0;
        r.nWinner = 1;
        r.nLoserChair = -1;
        r.nWinFlags[1] = 1;
        std::array<std::string, 4> names = kNames;
        names[1] = c.name;
        const auto row = TextsAt(LayoutSettlement(r, names, -1), 130 + 19);
        ASSERT_GE(row.size(), 2u) << c.what;
        EXPECT_EQ(row[0], (SettlementText { 18, 149, kWhite, c.shown })) << c.what;
        // 22 bytes end at 18 + 132 = 150, within the limit of 154; a 23rd would end at 156.
        EXPECT_LE(18 + 6 * static_cast<int>(row[0].text.size()), 160 - 6) << c.what;
        EXPECT_EQ(row[1], (SettlementText { 160, 149, kWhite, "自摸" })) << c.what;
    }
}

// Chair numbers outside 0 to 3 must be ignored, not used as indices into the four names and rows.
// Without a valid winner both the summary and the items stay away.
TEST(LayoutSettlement, ChairsOutOfRangeNameNoRow)
{
    EndedHand hand;
    hand.Win(1, 3, 0x1000000, { { 1, 1 } });
    GameResultRecord r = hand.Result();
    r.nLoserChair = 9;
    r.nWinner = 7;
    const auto texts = LayoutSettlement(r, kNames, 0);
    EXPECT_FALSE(Has(texts, "放冲"));
    EXPECT_TRUE(TextsAt(texts, 63).empty()) << "no winner, no summary";
    EXPECT_TRUE(TextsAt(texts, 72).empty());
    r.nWinner = -1;
    EXPECT_TRUE(TextsAt(LayoutSettlement(r, kNames, 0), 63).empty());
}

// Names are the fields between '|' signs, looked up by counter index. An empty field, an index
// past the last field and a negative index all give an empty string.
TEST(SplitHuNames, NamesByIndexInAtMost32Fields)
{
    EndedHand hand;
    GameResultRecord r = hand.Result();
    EXPECT_EQ(mjplay::SplitHuNames(r, 0), "抢杠");
    EXPECT_EQ(mjplay::SplitHuNames(r, 6), "七对");
    EXPECT_EQ(mjplay::SplitHuNames(r, 3), "");
    EXPECT_EQ(mjplay::SplitHuNames(r, 31), "");
    EXPECT_EQ(mjplay::SplitHuNames(r, 32), "");
    EXPECT_EQ(mjplay::SplitHuNames(r, -1), "");

    std::string many;
    // Forty fields, more than are read, and 31 is the last index that can answer. Each field
    // spells its own index, so a shift by one would show.
    for (int i = 0; i < 40; ++i)
        many += std::to_string(i) + "|";
    // Zeroed first, so the bytes behind the copied text end the string and nothing of the engine's
    // names is left there.
    std::memset(r.szHuNames, 0, sizeof r.szHuNames);
    std::memcpy(r.szHuNames, many.data(), many.size());
    EXPECT_EQ(mjplay::SplitHuNames(r, 31), "31");
    // With no terminator and no separator, reading has to stop at the array's end, and the single
    // name is cut to kHuNameBytes. Index 1 then finds no second field.
    std::memset(r.szHuNames, 'a', sizeof r.szHuNames); // no end inside the field
    EXPECT_EQ(mjplay::SplitHuNames(r, 0), std::string(sizeof r.szHuNames, 'a').substr(0, mjplay::kHuNameBytes));
    EXPECT_EQ(mjplay::SplitHuNames(r, 1), "");
}

} // namespace
