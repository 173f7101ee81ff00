/*
 * Writes one log line with the type and reason of a dropped hall record.
 */
#include "client/hall/HallRecordLog.h"

#include "foundation/DailyLog.h"

#include <string>

void LogBadHallRecord(std::uint32_t recordType, std::string_view reason)
{
    // A string_view need not end in a zero, but %s needs one.
    const std::string text(reason);
    WriteLog("CGameApp::OnHallRecord: record type %u dropped: %s", static_cast<unsigned>(recordType), text.c_str());
}
