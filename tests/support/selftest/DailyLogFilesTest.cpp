// The e2e tests read the client's log through DailyLogsIn; a session that
// runs over midnight must still show what was logged the day before.
#include "tests/support/DailyLogFiles.h"

#include "foundation/DailyLog.h"
#include "tests/support/ScopedLogTimeSource.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDir.h"

#include <ctime>
#include <gtest/gtest.h>

namespace {

std::time_t LocalTime(int day, int hour, int minute, int second)
{
    std::tm t {};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

std::time_t g_now = 0;
std::time_t Now()
{
    return g_now;
}

TEST(DailyLogFiles, ALogWrittenAcrossMidnightIsReadWholeOldestDayFirst)
{
    testing_support::TempDir dir;
    const testing_support::ScopedProgramFolder programFolder(dir.Path());
    const testing_support::ScopedLogTimeSource logTime(&Now);
    // Files that are not the program's daily logs are left out.
    testing_support::WriteFile(dir.File("YLTLog.log"), "no date\n");
    testing_support::WriteFile(dir.File("YLTLog2026121.log"), "seven digits\n");
    testing_support::WriteFile(dir.File("Game20261215.log"), "another prefix\n");

    g_now = LocalTime(16, 23, 59, 58);
    WriteLog("the classic table view");
    g_now = LocalTime(17, 0, 0, 3);
    WriteLog("after midnight");

    EXPECT_EQ(testing_support::DailyLogsIn(dir.Path(), "YLTLog"),
        "2026/12/16  23:59:58  the classic table view\r\n"
        "2026/12/17  00:00:03  after midnight\r\n");
    EXPECT_EQ(testing_support::DailyLogsIn(dir.Path() + "missing/", "YLTLog"), "") << "a folder that is not there";
}

} // namespace
