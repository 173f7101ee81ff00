/*
 * Checks the length and the announced entry count of a received result before copying any of it
 * into a record, so a refusal yields no partial record.
 */
#include "rules/ResultRecordReader.h"

#include "foundation/DailyLog.h"
#include "platform/base/WireReader.h"

#include <algorithm>

namespace rules {

// The body is copied straight over the struct, so a layout change must stop the build.
static_assert(kResultFixedSize == 1684);
static_assert(kResultChairEntries == 4);

std::optional<ResultRecordRead> ReadResultRecord(std::span<const std::uint8_t> body, std::string& why)
{
    if (body.size() < kResultFixedSize) {
        why = "a result of " + std::to_string(body.size()) + " bytes, " + std::to_string(kResultFixedSize)
            + " needed";
        return std::nullopt;
    }
    // Read ahead of the copy because the length required depends on it.
    const std::int32_t announced = CWireReader::LoadI32(body.data() + offsetof(GameResultRecord, nChairCount2));
    if (announced < 0) {
        why = "a result with " + std::to_string(announced) + " chair entries";
        return std::nullopt;
    }
    // If 6 are announced, 4 are required and read.
    const int entries = std::min<std::int32_t>(announced, kResultChairEntries);
    const std::size_t needed = kResultFixedSize + sizeof(ChairResultEntry) * static_cast<std::size_t>(entries);
    if (body.size() < needed) {
        why = "a result of " + std::to_string(body.size()) + " bytes with " + std::to_string(announced)
            + " chair entries, " + std::to_string(needed) + " needed";
        return std::nullopt;
    }
    if (announced > kResultChairEntries)
        WriteLog("ReadResultRecord: %d chair entries announced, the first %d kept", static_cast<int>(announced),
            kResultChairEntries);
    ResultRecordRead read;
    CWireReader reader(body.data(), needed);
    // One copy fills both parts, as chairs begins where the fixed part ends; the cap on entries
    // keeps it inside the record.
    reader.Bytes(&read.record, needed);
    read.chairEntries = entries;
    return read;
}

} // namespace rules
