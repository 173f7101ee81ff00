// A program's daily logs as one text: a run that crosses midnight writes on
// into the next day's file, so a test that reads only today's file misses
// whatever was logged before the date changed.
#pragma once

#include <string>

namespace testing_support {

// Every <prefix>YYYYMMDD.log in the folder (ending in '/'), oldest first, joined.
std::string DailyLogsIn(const std::string& folder, const std::string& prefix = "Game");

} // namespace testing_support
