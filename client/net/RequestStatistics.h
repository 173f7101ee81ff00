// Round trips of the requests that waited for their reply, reported to the
// server every minute and then started afresh.
#pragma once

#include <cstdint>

struct NetStatsReport {
    std::uint32_t nMeanMs = 0;
    std::uint32_t nLongestMs = 0;
};

class CRequestStatistics {
public:
    static constexpr std::uint32_t kReportCapMs = 60000;

    void AddRoundTrip(std::uint32_t elapsedMs);
    // Mean and longest (each at most 60 s; both 0 when nothing was counted),
    // and the counters start again from zero.
    NetStatsReport TakeReport();

    std::int32_t TotalMs() const { return m_totalMs; }
    std::int32_t Count() const { return m_count; }
    std::uint32_t LongestMs() const { return m_longestMs; }

private:
    std::int32_t m_totalMs = 0;
    std::int32_t m_count = 0;
    std::uint32_t m_longestMs = 0;
};
