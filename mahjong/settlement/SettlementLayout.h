// The texts of the result panel and their places on it, read from a hand's
// result record: one row per chair, the summary of the winner or the drawn
// hand with its doublings, and the winner's named items. Places are panel
// coordinates of a text's start; widths count 6 units a byte.
#pragma once

#include "rules/TableRecords.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mjplay {

inline constexpr std::uint32_t kSettlementWhite = 0xFFFFFF;
inline constexpr std::uint32_t kSettlementHighlight = 0x00A8FF;
inline constexpr int kHuNameFields = 32;
// A hu-type name is at most this many bytes (the record's whole list is 256).
inline constexpr std::size_t kHuNameBytes = 255;
// The hand-end word's bits: a drawn hand, a hu robbing a gang.
inline constexpr std::int32_t kHandEndDrawn = 0x2;
inline constexpr std::int32_t kHandEndRobbedGang = 0x4000000;

struct SettlementText {
    int x = 0;
    int y = 0;
    std::uint32_t colour = kSettlementWhite;
    std::string text;

    bool operator==(const SettlementText&) const = default;
};

// The index-th name of the record's "|"-joined hu-type list, split into at
// most 32 fields; empty past the end.
std::string SplitHuNames(const rules::GameResultRecord& record, int index);

// Every text of the panel in drawing order. names are the players' names by
// chair (a row's name is cut to end before the way column); ownChair the
// seated player's chair (-1 for a looker-on).
std::vector<SettlementText> LayoutSettlement(
    const rules::GameResultRecord& record, const std::array<std::string, 4>& names, int ownChair);

} // namespace mjplay
