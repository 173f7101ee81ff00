/*
 * Chooses the type under which the exit report travels and writes out its fields.
 */
#include "client/hall/ExitReport.h"

#include "client/hall/HallRecordTypes.h"
#include "client/records/RecordWriter.h"

std::uint32_t ExitReport::RecordType() const
{
    return nGameRanAtDisconnect ? CD_EXIT_REPORT_RUNNING : CD_EXIT_REPORT;
}

std::vector<std::uint8_t> ExitReport::ToBytes() const
{
    // The writes follow the struct's field order: nine words of 4 bytes and 38 reserved ones make
    // 36 + 152 = 188 bytes.
    CRecordWriter writer;
    writer.WriteUInt32(nMainWindow);
    writer.WriteInt32(nUserId);
    writer.WriteInt32(nTableNo);
    writer.WriteInt32(nChair);
    writer.WriteInt32(nRequiredMajor);
    writer.WriteInt32(nLookOn);
    writer.WriteInt32(nGameRanAtDisconnect);
    writer.WriteInt32(nGameId);
    writer.WriteInt32(nRequiredMinor);
    for (std::int32_t word : reserved36)
        writer.WriteInt32(word);
    return writer.Take();
}
