// The 188-byte report the client gives the hall as the last thing it tells
// it (copy-data record type 2, or 5 when a game was running as the
// connection was lost). It goes out as it stands, not enciphered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ExitReport {
    std::uint32_t nMainWindow = 0; // 0 when start-up failed before the frame existed
    std::int32_t nUserId = 0;
    std::int32_t nTableNo = 0;
    std::int32_t nChair = 0;
    std::int32_t nRequiredMajor = 0; // the server's major version when the client's is lower
    std::int32_t nLookOn = 0;
    std::int32_t nGameRanAtDisconnect = 0;
    std::int32_t nGameId = 0;
    std::int32_t nRequiredMinor = 0; // the server's minor version when only the minor is lower
    std::int32_t reserved36[38] = {};

    static constexpr std::size_t kSize = 188;

    // The record type the report travels under.
    std::uint32_t RecordType() const;
    std::vector<std::uint8_t> ToBytes() const;
};

static_assert(sizeof(ExitReport) == ExitReport::kSize);
static_assert(offsetof(ExitReport, nRequiredMajor) == 16 && offsetof(ExitReport, nLookOn) == 20);
static_assert(offsetof(ExitReport, nGameRanAtDisconnect) == 24 && offsetof(ExitReport, nGameId) == 28);
static_assert(offsetof(ExitReport, nRequiredMinor) == 32 && offsetof(ExitReport, reserved36) == 36);
