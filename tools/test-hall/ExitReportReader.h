// The hall's reading of the client's exit report: record type 2 or 5 and
// exactly 188 bytes; anything else is not an exit report.
#pragma once

#include "client/hall/ExitReport.h"

#include <cstdint>
#include <optional>
#include <span>

namespace test_hall {

std::optional<ExitReport> ReadExitReport(std::uint32_t recordType, std::span<const std::uint8_t> payload);

} // namespace test_hall
