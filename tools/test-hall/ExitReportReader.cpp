/*
 * Decodes the payload of an exit report record into its fields, or gives nullopt when the type or
 * size does not fit.
 */
#include "tools/test-hall/ExitReportReader.h"

#include "client/hall/HallRecordTypes.h"
#include "client/records/RecordReader.h"

namespace test_hall {

std::optional<ExitReport> ReadExitReport(std::uint32_t recordType, std::span<const std::uint8_t> payload)
{
    // Both record types share one layout, and the size must match exactly: a longer payload is
    // refused as well.
    if ((recordType != CD_EXIT_REPORT && recordType != CD_EXIT_REPORT_RUNNING) || payload.size() != ExitReport::kSize)
        return std::nullopt;
    CRecordReader reader(payload);
    ExitReport report;
    // The reader moves forward with each call, so the order of these reads is the record's layout
    // and must not change.
    report.nMainWindow = reader.ReadUInt32();
    report.nUserId = reader.ReadInt32();
    report.nTableNo = reader.ReadInt32();
    report.nChair = reader.ReadInt32();
    report.nRequiredMajor = reader.ReadInt32();
    report.nLookOn = reader.ReadInt32();
    report.nGameRanAtDisconnect = reader.ReadInt32();
    report.nGameId = reader.ReadInt32();
    report.nRequiredMinor = reader.ReadInt32();
    for (std::int32_t& word : report.reserved36)
        word = reader.ReadInt32();
    // One check after the last read covers them all, so no partly read report is returned.
    if (!reader.Ok())
        return std::nullopt;
    return report;
}

} // namespace test_hall
