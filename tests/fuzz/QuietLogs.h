// Millions of bad inputs would each write a rejection line: while fuzzing,
// the program's logs go nowhere.
#pragma once

#include "foundation/DailyLog.h"

#include <string_view>

namespace fuzz_logs {

// The daily log of the network library and the framework: no file.
inline void QuietDailyLog()
{
    InitLog(nullptr, LOG_CRLF);
}

} // namespace fuzz_logs
