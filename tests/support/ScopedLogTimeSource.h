// The clock of the daily log's stamps and file names, set for a scope.
#pragma once

#include "foundation/DailyLog.h"
#include "tests/support/ScopedSetting.h"

namespace testing_support {

using ScopedLogTimeSource = ScopedSetting<LogTimeSource, &SetLogTimeSourceForTesting>;

} // namespace testing_support
