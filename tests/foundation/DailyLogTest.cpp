/*
 * Checks the daily log byte for byte: file name, time stamp, line ends, flags, cutting of long
 * entries and writing from two threads. The fixture points the program folder at a temporary
 * directory and the log clock at a fixed time, so both the file name and the 22-character stamp
 * are known in advance. InitLog's settings outlive a test, so they are set before and after each
 * one.
 */
#include "foundation/DailyLog.h"

#include "platform/base/Paths.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/ScopedLogTimeSource.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using testing_support::Gbk;
using testing_support::ReadFile;
using testing_support::TempDir;

// Local time 2024-01-05 13:04:09. tm_mon counts from 0, and tm_isdst = -1 lets mktime work out
// daylight saving, so the hour reads 13 in whatever time zone the test runs.
std::time_t FixedTime()
{
    std::tm t {};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 13;
    t.tm_min = 4;
    t.tm_sec = 9;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

class DailyLogTest : public ::testing::Test {
protected:
    void SetUp() override { InitLog("YLTLog", LOG_CRLF | LOG_FILE); }
    void TearDown() override { InitLog("YLTLog", LOG_CRLF | LOG_FILE); }
    std::string LogText(const std::string& name = "YLTLog20240105.log") { return ReadFile(dir.File(name)); }

    // dir comes first because programFolder is built from its path, and members are destroyed in
    // reverse order, so the directory outlives the setting that points to it.
    TempDir dir;
    testing_support::ScopedProgramFolder programFolder { dir.Path() };
    testing_support::ScopedLogTimeSource logTime { &FixedTime };
};

TEST_F(DailyLogTest, LineLayoutIsByteExact)
{
    WriteLog("packet length error! len = %ld", 5000L);
    EXPECT_EQ(LogText(), "2024/01/05  13:04:09  packet length error! len = 5000\r\n");
    WriteLog("%s", "second");
    EXPECT_EQ(LogText(),
        "2024/01/05  13:04:09  packet length error! len = 5000\r\n"
        "2024/01/05  13:04:09  second\r\n");
}

TEST_F(DailyLogTest, PrefixAndFlags)
{
    InitLog("Game", 0); // flags 0 keep the previous ones
    WriteLog("a");
    EXPECT_EQ(LogText("Game20240105.log"), "2024/01/05  13:04:09  a\r\n");

    // A null prefix keeps the previous one, so these entries land in the Game file as well.
    InitLog(nullptr, LOG_FILE | 0x1); // no CR LF: entries run together
    WriteLog("b");
    WriteLog("c");
    EXPECT_EQ(LogText("Game20240105.log"), "2024/01/05  13:04:09  a\r\n2024/01/05  13:04:09  b2024/01/05  13:04:09  c");

    InitLog("Quiet", LOG_CRLF); // no file bit: nothing written
    WriteLog("d");
    EXPECT_FALSE(std::filesystem::exists(dir.File("Quiet20240105.log")));
}

TEST_F(DailyLogTest, GbkTextIsWrittenAsItStandsAndLongEntriesAreCutWhole)
{
    WriteLog("%s", "无法连接游戏服务器");
    EXPECT_EQ(Gbk(LogText()), Gbk("2024/01/05  13:04:09  无法连接游戏服务器\r\n"));

    std::filesystem::remove(dir.File("YLTLog20240105.log"));
    std::string longText(5000, 'x');
    for (std::size_t i = 1; i < longText.size(); i += 2)
        longText[i - 1] = '\xB0', longText[i] = '\xA1'; // "啊" over and over
    WriteLog("%s", longText.c_str());
    const std::string line = LogText();
    ASSERT_LE(line.size(), 4095u);
    ASSERT_GE(line.size(), 4000u);
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    // The stamp takes 22 bytes (10 for the date, 8 for the time, two spaces after each), and CR LF
    // takes 2 more, hence size - 24 for the text alone.
    const std::string text = line.substr(22, line.size() - 24);
    EXPECT_EQ(text.size() % 2, 0u) << "no double-byte character is split";
}

TEST_F(DailyLogTest, AMissingFolderLosesTheEntryQuietly)
{
    const testing_support::ScopedProgramFolder missing(dir.Path() + "missing/");
    WriteLog("lost");
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

TEST_F(DailyLogTest, TwoThreadsWriteWholeLines)
{
    constexpr int kLines = 400;
    auto writer = [](char tag) {
        for (int i = 0; i < kLines; ++i)
            WriteLog("%c%0200d%c", tag, i, tag);
    };
    std::thread a(writer, 'A'), b(writer, 'B');
    a.join();
    b.join();
    const std::string text = LogText();
    std::size_t start = 0;
    int lines = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        // Has to stop the test at once: going on with npos would wrap start round to 1 and read
        // the same text again.
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(start, end - start);
        // 22 bytes of stamp, then the tag, 200 digits and the tag again. Entries mixed by the two
        // threads would break this length or leave different tags at the two ends.
        ASSERT_EQ(line.size(), 22u + 202u);
        const char tag = line[22];
        EXPECT_TRUE(tag == 'A' || tag == 'B');
        EXPECT_EQ(line.back(), tag);
        start = end + 2;
        ++lines;
    }
    EXPECT_EQ(lines, 2 * kLines);
}

} // namespace
