/*
 * Sums up request round trips and, when asked, turns them into a capped mean and maximum and
 * resets the counters.
 */
#include "client/net/RequestStatistics.h"

#include <algorithm>

void CRequestStatistics::AddRoundTrip(std::uint32_t elapsedMs)
{
    // The total wraps as a 32-bit word would; the mean is capped anyway.
    m_totalMs = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_totalMs) + elapsedMs);
    ++m_count;
    m_longestMs = std::max(m_longestMs, elapsedMs);
}

NetStatsReport CRequestStatistics::TakeReport()
{
    NetStatsReport report;
    if (m_count > 0) {
        // Read back as unsigned, a total beyond the signed range still divides correctly. Trips of
        // 100 and 300 ms give 200.
        const std::uint32_t mean = static_cast<std::uint32_t>(m_totalMs) / static_cast<std::uint32_t>(m_count);
        report.nMeanMs = std::min(mean, kReportCapMs);
        report.nLongestMs = std::min(m_longestMs, kReportCapMs);
    }
    *this = CRequestStatistics();
    return report;
}
