// The one reader of a hand's result record as it comes off the wire: the
// record's fixed part, then as many chair entries as its second chair count
// announces. This game keeps four of them; entries announced beyond the
// fourth are not read, and a body that does not hold the fixed part and the
// entries read, or that announces a negative count, is refused with why.
#pragma once

#include "rules/TableRecords.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace rules {

inline constexpr std::size_t kResultFixedSize = offsetof(GameResultRecord, chairs);
inline constexpr int kResultChairEntries = static_cast<int>(sizeof(GameResultRecord::chairs) / sizeof(ChairResultEntry));

struct ResultRecordRead {
    // The fixed part and the chair entries read; the entries after them zero.
    GameResultRecord record {};
    // How many of record.chairs the body gave, 0 to kResultChairEntries.
    int chairEntries = 0;
};

std::optional<ResultRecordRead> ReadResultRecord(std::span<const std::uint8_t> body, std::string& why);

} // namespace rules
