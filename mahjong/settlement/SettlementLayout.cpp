/*
 * Turns a hand's result record into positioned, coloured texts for the result panel.
 * LayoutSettlement first adds the four chair rows, then ends early for a drawn hand or when no
 * valid winner is recorded; otherwise the winner's summary, the doublings and the row of named
 * items follow. Most items take their wording from SplitHuNames, while the joker and gang counters
 * have texts of their own. Horizontal places are computed from byte counts, so wording and
 * position depend on each other. Nothing is kept between calls.
 */
#include "mahjong/settlement/SettlementLayout.h"

#include "platform/base/GbkText.h"
#include "rules/TableTypes.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace mjplay {

namespace {

constexpr int kRows = 4;
constexpr int kRowTop = 130;
constexpr int kRowStep = 19;
constexpr int kNameX = 18;
constexpr int kWayX = 160;
constexpr int kLiabilityX = 200;
constexpr int kSummaryY = 63;
constexpr int kRaisedSummaryY = 54;
constexpr int kItemsY = 72;
constexpr int kByteWidth = 6;
constexpr int kPiao = 3; // the joker throws in a row, as -(n + 1)
constexpr int kGangCount = 4; // the gangs, as -n
constexpr int kHeadFan = 2;

// snprintf returns the length the whole text would have needed, so the result is capped at the 511
// characters the buffer can hold; a negative return gives an empty string.
template <typename... Args> std::string Format(const char* format, Args... args)
{
    char text[512];
    const int n = std::snprintf(text, sizeof text, format, args...);
    return n > 0 ? std::string(text, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof text - 1))
                 : std::string();
}

int Bytes(const std::string& text)
{
    return static_cast<int>(text.size());
}

// A row's name, the banker's with its mark, cut (never inside a character)
// so that it ends a byte's width before the way column.
std::string RowName(const std::string& name, bool banker)
{
    // (160 - 18) / 6 - 1 = 22 bytes. A full name therefore ends at 18 + 22 x 6 = 150, short of the
    // way column at 160. The banker's mark is taken out of the same 22 bytes, so it survives when
    // the name is cut.
    constexpr std::size_t room = (kWayX - kNameX) / kByteWidth - 1;
    const std::string mark = banker ? "(庄)" : "";
    return platform::GbkTruncate(name, room - mark.size()) + mark;
}

// Null for a counter outside -2 to -5; the caller then leaves the item out.
const char* PiaoText(std::int32_t counter)
{
    switch (counter) {
    case -2:
        return "一飘";
    case -3:
        return "二飘";
    case -4:
        return "三飘";
    case -5:
        return "四飘";
    default:
        return nullptr;
    }
}

const char* GangText(std::int32_t counter)
{
    switch (counter) {
    case -1:
        return "一杠";
    case -2:
        return "二杠";
    case -3:
        return "三杠";
    case -4:
        return "四杠";
    default:
        return nullptr;
    }
}

} // namespace

std::string SplitHuNames(const rules::GameResultRecord& record, int index)
{
    if (index < 0 || index >= kHuNameFields)
        return {};
    const char* names = record.szHuNames;
    // strnlen stops at the array's size, so a list that fills the field without a terminator is
    // still read within bounds.
    const std::string_view list(names, strnlen(names, sizeof record.szHuNames));
    std::size_t start = 0;
    for (int field = 0; field < kHuNameFields; ++field) {
        const std::size_t bar = list.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? list.size() : bar;
        // Empty fields keep their index: in "a||b" index 1 is empty and index 2 is "b". The last
        // field has no bar after it and runs to the end of the list.
        if (field == index)
            return std::string(list.substr(start, std::min(end - start, kHuNameBytes)));
        if (bar == std::string_view::npos)
            return {};
        start = bar + 1;
    }
    return {};
}

std::vector<SettlementText> LayoutSettlement(
    const rules::GameResultRecord& record, const std::array<std::string, 4>& names, int ownChair)
{
    std::vector<SettlementText> texts;
    const bool drawn = (record.nHandEnd & kHandEndDrawn) != 0;
    // -1 matches no row, so an invalid loser marks nobody as the payer.
    const std::int32_t paying = rules::IsChair(record.nLoserChair) ? record.nLoserChair : -1;

    for (int chair = 0; chair < kRows; ++chair) {
        const auto c = static_cast<std::size_t>(chair);
        const int y = kRowTop + kRowStep * chair;
        const std::uint32_t colour = chair == ownChair ? kSettlementHighlight : kSettlementWhite;
        auto add = [&](int x, std::string text) { texts.push_back({ x, y, colour, std::move(text) }); };

        add(kNameX, RowName(names[c], chair == record.nBanker));
        // The win is tested before the payer, so a row shows one way text at most. Several rows
        // can be marked as winners, though the summary below names only nWinner.
        if (record.nWinFlags[c] > 0) {
            // The raw field is compared here, not paying: exactly -1 means self-drawn, and another
            // value means the tile came from a discard or a robbed gang.
            if (record.nLoserChair == -1)
                add(kWayX, "自摸");
            else
                add(kWayX, (record.nHandEnd & kHandEndRobbedGang) != 0 ? "抢杠" : "胡");
        } else if (chair == paying && !drawn) {
            add(kWayX, "放冲");
        }
        if (record.nLiability[c] != 0)
            add(kLiabilityX, "承包");
        const std::string score = Format("%d积分", record.nScoreDeltas[c]);
        // 3 x (90 - bytes) is 270 minus half the text's width at 6 units a byte, which centres the
        // score on x = 270. A text of 7 bytes starts at 249 and ends at 291. The silver below is
        // centred on 345 in the same way.
        add(3 * (90 - Bytes(score)), score);
        const std::string silver = Format("%d银两", record.nDepositDeltas[c]);
        add(3 * (115 - Bytes(silver)), silver);
    }

    // The rows are already in the list, so a drawn hand still shows names and scores, with just
    // this one line added.
    if (drawn) {
        texts.push_back({ kNameX, kSummaryY, kSettlementWhite, "流局" });
        return texts;
    }
    // Must come before the winner is used as an index into names, deltas and chairs.
    if (!rules::IsChair(record.nWinner))
        return texts;
    const auto winner = static_cast<std::size_t>(record.nWinner);

    // With a doubling to show, the summary moves up from 63 to 54 to make room for the line at 72.
    const bool doubled = record.nDrawnDoubling != 0 || record.nDiceBonus != 0;
    texts.push_back({ kNameX, doubled ? kRaisedSummaryY : kSummaryY, kSettlementHighlight,
        Format("%s 赢%d分，%d两", names[winner].c_str(), record.nScoreDeltas[winner], record.nDepositDeltas[winner]) });
    int diceX = kNameX;
    if (record.nDrawnDoubling != 0) {
        const std::string doubling = Format("流局加番×%d", record.nDrawnDoubling);
        texts.push_back({ kNameX, kItemsY, kSettlementHighlight, doubling });
        // 24 is the start at 18 plus one byte's width, so the dice text follows the doubling after
        // a gap of one byte. Without a doubling it starts at 18 itself.
        diceX = 24 + kByteWidth * Bytes(doubling);
    }
    if (record.nDiceBonus != 0)
        texts.push_back({ diceX, kItemsY, kSettlementHighlight,
            Format("骰子(%d点,%d点)加番×%d", record.nDie1, record.nDie2, record.nDiceBonus) });

    const rules::ChairResultEntry& entry = record.chairs[winner];
    // Positive counters are listed only when the fan total is at most 1; above that, just the
    // negative ones appear. The count below and the loop after it must apply the same test, or the
    // row's start no longer fits its items.
    const bool fewFans = entry.nFanTotal <= 1;
    int shown = 0;
    for (const std::int32_t counter : entry.nFans) {
        if (counter < 0 || (counter > 0 && fewFans))
            ++shown;
    }
    // Half of 30 units for each counted item, 30 being the step of a four-byte text with its gap.
    // Two such items start at 270 and together take 60 units around x = 300. Longer or shorter
    // names shift the row's real middle, since only the number of items is used here.
    int x = 300 - 15 * shown;
    for (int j = 0; j < kHuNameFields; ++j) {
        const std::int32_t counter = entry.nFans[static_cast<std::size_t>(j)];
        if (counter == 0)
            continue;
        std::string text;
        // The joker counter is worded from its value and does not fall back to the record's name
        // list.
        if (j == kPiao) {
            // PiaoText may return null, which must not be assigned to a string; text then stays
            // empty and the item is skipped.
            if (const char* piao = PiaoText(counter))
                text = piao;
        } else if (j == kGangCount && (entry.nFans[kPiao] != 0 || entry.nFans[kHeadFan] != 0)) {
            if (const char* gang = GangText(counter))
                text = gang;
        } else if (counter > 0 && !fewFans) {
            continue;
        } else {
            // The counter's index is also the index of its name in the record's list, so the two
            // must stay in the same order.
            text = SplitHuNames(record, j);
        }
        // An item without text takes no room, so the next one moves up into its place.
        if (text.empty())
            continue;
        texts.push_back({ x, kItemsY, kSettlementWhite, text });
        x += kByteWidth * (Bytes(text) + 1);
    }
    return texts;
}

} // namespace mjplay
