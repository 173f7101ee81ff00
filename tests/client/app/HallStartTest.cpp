/*
 * Covers leaving and starting the hall: the exit report, the command line for a relaunch, and the
 * launch of the hall program named in an ini file. One parsed launch line feeds both the report
 * and relaunch tests, so their expected numbers come from it. The launch test runs a real shell
 * script from a temporary folder and watches for the file that the script leaves.
 */
#include "client/hall/HallStart.h"

#include "client/hall/ExitReportBuilder.h"
#include "client/hall/HallCommandLine.h"
#include "platform/base/Profile.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

// In the line, 1001 is the game, 65537 the hall window, 5 the hall value, 10001 the user, 3 the
// table, 2 the chair and 1 the look-on flag. Changing a field changes what the tests below expect.
HallCommandLine Launch()
{
    auto parsed = HallCommandLine::Parse("\"1001|127.0.0.1|7|65537|5|10001|3|2|1|0|四人麻将|4321\"", 21393);
    EXPECT_TRUE(parsed);
    // EXPECT_TRUE does not stop the test, so a failed parse falls back to a default record instead
    // of reading an empty optional.
    return parsed.value_or(HallCommandLine {});
}

} // namespace

TEST(ExitReportBuilder, RequiredVersionsOnlyWhereTheClientIsBehind)
{
    struct Case {
        VersionPair client, server;
        int requiredMajor, requiredMinor;
    };
    // A newer server major is reported alone: 4.0 against 5.2 gives 5 and 0. The minor counts only
    // when the majors match, so 5.0 against 4.9 requires nothing.
    const Case cases[] = {
        { { 4, 0 }, { 4, 0 }, 0, 0 },
        { { 4, 0 }, { 5, 2 }, 5, 0 },
        { { 4, 0 }, { 4, 3 }, 0, 3 },
        { { 4, 5 }, { 4, 3 }, 0, 0 },
        { { 5, 0 }, { 4, 9 }, 0, 0 },
    };
    for (const Case& c : cases) {
        const ExitReport report = BuildExitReport(0, Launch(), false, c.client, c.server);
        EXPECT_EQ(report.nRequiredMajor, c.requiredMajor);
        EXPECT_EQ(report.nRequiredMinor, c.requiredMinor);
    }
    const ExitReport running = BuildExitReport(0x10002, Launch(), true, { 4, 0 }, { 4, 0 });
    EXPECT_EQ(running.RecordType(), 5u);
    EXPECT_EQ(running.nGameRanAtDisconnect, 1);
    EXPECT_EQ(running.nMainWindow, 0x10002u);
    EXPECT_EQ(running.nUserId, 10001);
    EXPECT_EQ(running.nTableNo, 3);
    EXPECT_EQ(running.nChair, 2);
    EXPECT_EQ(running.nLookOn, 1);
    EXPECT_EQ(running.nGameId, 1001);
    EXPECT_EQ(BuildExitReport(0, Launch(), false, {}, {}).RecordType(), 2u);
}

TEST(HallStart, RelaunchCommandLineReadsBackAsARelaunchedSeat)
{
    // The launch had look-on 1, yet the relaunch line reads back with look-on 0 and the relaunched
    // flag 1.
    const std::string line = BuildRelaunchCommandLine(Launch(), 0x4004, 0x40, 99);
    auto parsed = HallCommandLine::Parse(line, 21393);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->nHallWindow, 65537u);
    EXPECT_EQ(parsed->nHallValue, 5);
    EXPECT_EQ(parsed->nChair, 2);
    EXPECT_EQ(parsed->nLookOn, 0);
    EXPECT_EQ(parsed->nRelaunched, 1);
    EXPECT_EQ(testing_support::Gbk(parsed->title), testing_support::Gbk("四人麻将"));
    EXPECT_EQ(parsed->nServerPort, 4321);
    EXPECT_EQ(parsed->roomFlags, 0x4004);
    EXPECT_EQ(parsed->roomOptions, 0x40);
    EXPECT_EQ(parsed->roomWord, 99);
}

TEST(HallStart, OnlyAnExecutableFileIsStartedAsTheHall)
{
    testing_support::TempDir folder;
    // Points the settings lookup at the temporary folder, so StartHall() reads the ini file
    // written below.
    const testing_support::ScopedEnvironmentVariable systemFolder("GAMEHALL_SYSTEM_DIR", folder.Path());
    const std::string ini = folder.File("hqnw.ini");

    EXPECT_FALSE(StartHall()) << "no ExePath";
    ASSERT_TRUE(platform::WriteProfileString("SYSTEM", "ExePath", folder.Path(), ini));
    EXPECT_FALSE(StartHall()) << "a folder";
    const std::string hall = folder.File("GameHall");
    // The script creates a file named after itself plus ".started", which proves that it really
    // ran.
    testing_support::WriteFile(hall, "#!/bin/sh\n: > \"$0.started\"\n");
    ASSERT_TRUE(platform::WriteProfileString("SYSTEM", "ExePath", hall, ini));
    ::chmod(hall.c_str(), 0600);
    EXPECT_FALSE(StartHall()) << "not executable";
    ::chmod(hall.c_str(), 0700);
    EXPECT_TRUE(StartHall());
    // StartHall() can return before the script has run, so the file is polled for up to ten
    // seconds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(hall + ".started") && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(hall + ".started"));
}

TEST(HallStart, OwnProgramIsThisTestProgram)
{
    // Depends on the name of the test binary; renaming that target breaks this check.
    const std::string own = OwnProgramPath();
    EXPECT_NE(own.find("client_app_tests"), std::string::npos) << own;
}
