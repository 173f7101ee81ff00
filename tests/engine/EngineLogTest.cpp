/*
 * Runs the engine log against real files in temporary program folders, then the file and path
 * helpers that use the same folder. The log remembers its last line and a repeat count between
 * calls, so a count is written only at each full 10000, or when a different message or another
 * target file comes. That is why a run of repeats is closed by one of these before the lines are
 * read back. A fresh folder per test also makes its first message appear whatever the test before
 * wrote last.
 */
#include "engine/core/EngineLog.h"

#include "engine/core/EngineFiles.h"
#include "platform/base/Paths.h"
#include "tests/support/DailyLogFiles.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// std::tm counts years from 1900 and months from 0, so March 2026 is stored as year 126 and month
// 2.
std::tm Date(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// The messages of the engine's logs in a folder, the stamps left out; empty
// when there is none.
std::vector<std::string> LogMessages(const testing_support::TempDir& folder)
{
    std::vector<std::string> messages;
    const std::string text = testing_support::DailyLogsIn(folder.Path());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without its end in " << folder.Path();
            break;
        }
        // The stamp has a fixed width: 10 bytes of date, 5 spaces, 8 of time and 6 spaces make 29.
        // The message runs from there to the line end, and the next line starts 2 bytes after it,
        // past the CR and LF.
        messages.push_back(text.substr(at + 29, end - at - 29));
        at = end + 2;
    }
    return messages;
}

TEST(EngineLog, FileNameAndLineLayout)
{
    const std::tm t = Date(2026, 3, 5, 7, 8, 9);
    EXPECT_EQ(EngineLogFileName(t), "Game20260305.log");
    EXPECT_EQ(FormatEngineLogLine(t, "pps:加载"), "2026/03/05     07:08:09      pps:加载\r\n");
    EXPECT_EQ(EngineLogFileName(Date(2026, 12, 31, 23, 59, 59)), "Game20261231.log");
}

TEST(EngineLog, AppendsToTodaysFileInTheProgramFolder)
{
    testing_support::TempDir folder;
    const testing_support::ScopedProgramFolder programFolder(folder.Path());
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);

    WriteGameLog("first %d", 1);
    WriteGameLog("%s", std::string(2000, 'x').c_str());
    const std::string text = testing_support::ReadFile(folder.File(EngineLogFileName(local)));

    const auto firstEnd = text.find("\r\n");
    ASSERT_NE(firstEnd, std::string::npos);
    // "first 1" is 7 bytes long, so these are the last bytes before the line end, whatever the
    // stamp holds.
    EXPECT_EQ(text.substr(firstEnd - 7, 7), "first 1");
    EXPECT_EQ(text.substr(10, 5), "     ");
    const std::string second = text.substr(firstEnd + 2);
    // "yyyy/mm/dd     hh:mm:ss      " is 29 bytes; the message is cut to 1023.
    EXPECT_EQ(second.size(), 29u + 1023u + 2u);
}

TEST(EngineLog, LongMessagesAreNotCutInsideACharacter)
{
    testing_support::TempDir folder;
    const testing_support::ScopedProgramFolder programFolder(folder.Path());
    std::string message = "xx";
    for (int i = 0; i < 600; ++i)
        message += "中"; // 2 + 1200 bytes: the 1023rd byte would be a lead byte
    WriteGameLog("%s", message.c_str());
    const std::string text = testing_support::DailyLogsIn(folder.Path());
    // The cut drops back from 1023 to 1022, the end of the last whole character; the stamp and the
    // CR LF are added on top of that limit.
    EXPECT_EQ(text.size(), 29u + 1022u + 2u);
}

TEST(EngineLog, RepeatedLinesAreCountedNotWritten)
{
    testing_support::TempDir folder;
    const testing_support::ScopedProgramFolder programFolder(folder.Path());
    // With a report every 10000 repeats this writes 20500 equal messages. The first is logged as
    // itself and 20499 are counted: two full reports on the way, and a rest of 499 that stays
    // pending until "another" arrives.
    for (std::uint32_t i = 0; i < 2 * kGameLogRepeatReport + 500; ++i)
        WriteGameLog("pps:文件格式错误,%s", "头部不完整");
    WriteGameLog("another");
    // This single repeat is pending too, and it is "last" that brings its report out.
    WriteGameLog("another");
    WriteGameLog("last");
    const std::vector<std::string> expected = {
        "pps:文件格式错误,头部不完整",
        "(the line before repeated 10000 more times)",
        "(the line before repeated 10000 more times)",
        "(the line before repeated 499 more times)",
        "another",
        "(the line before repeated 1 more times)",
        "last",
    };
    EXPECT_EQ(LogMessages(folder), expected);
}

TEST(EngineLog, RepeatsAreToldInTheFileOfTheirLineAndANewFileGetsItsFirstLine)
{
    // As at midnight, the next message is bound for another file; here
    // another program folder stands for the next day's name.
    testing_support::TempDir first;
    testing_support::TempDir second;
    {
        // One line is written here and two repeats are still pending when the block ends, so the
        // first folder does not have its report yet.
        const testing_support::ScopedProgramFolder programFolder(first.Path());
        WriteGameLog("net:%s", "timeout");
        WriteGameLog("net:%s", "timeout");
        WriteGameLog("net:%s", "timeout");
    }
    {
        const testing_support::ScopedProgramFolder programFolder(second.Path());
        // The text equals the pending line, but the target file is a new one. The 2 repeats are
        // therefore reported in the first folder's file, and the message is written out here as a
        // first line instead of being counted as a third repeat.
        WriteGameLog("net:%s", "timeout");
        WriteGameLog("net:%s", "timeout");
        WriteGameLog("other");
    }
    EXPECT_EQ(LogMessages(first),
        (std::vector<std::string> { "net:timeout", "(the line before repeated 2 more times)" }));
    EXPECT_EQ(LogMessages(second),
        (std::vector<std::string> { "net:timeout", "(the line before repeated 1 more times)", "other" }));
}

TEST(EngineLog, ASinkTakesTheLinesInsteadOfTheFile)
{
    testing_support::TempDir folder;
    const testing_support::ScopedProgramFolder programFolder(folder.Path());
    std::vector<std::string> lines;
    SetGameLogSink([&lines](std::string_view line) { lines.emplace_back(line); });
    WriteGameLog("quad:%s", "bad");
    WriteGameLog("quad:%s", "bad");
    WriteGameLog("quad:%s", "worse");
    // The sink holds a reference to the local list, so it must be gone before the list is.
    // Removing it ahead of the ASSERT also covers the early return when that fails.
    SetGameLogSink({});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(29), "quad:bad\r\n");
    EXPECT_EQ(lines[1].substr(29), "(the line before repeated 1 more times)\r\n");
    EXPECT_EQ(lines[2].substr(29), "quad:worse\r\n");
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path())) << "nothing reached the file";
    // Without the sink the file takes the lines again, the first one whatever came before.
    WriteGameLog("quad:%s", "worse");
    EXPECT_FALSE(std::filesystem::is_empty(folder.Path()));
}

TEST(EngineFiles, ReadWholeFileAndPathParts)
{
    testing_support::TempDir folder;
    const testing_support::ScopedProgramFolder programFolder(folder.Path());
    platform::CreateFolders(folder.File("skins/Common"));
    // The length is given because the contents hold a zero byte; without it the string would end
    // after "pps" and the check for binary data would be lost.
    testing_support::WriteFile(folder.File("skins/Common/tile.pps"), std::string("pps\0x", 5));

    // The same file must be found with forward slashes, with backslashes and with the wrong letter
    // case, also where the file system itself tells cases apart.
    for (const std::string& path : { folder.File("skins/Common/tile.pps"), folder.Path() + "skins\\Common\\tile.pps",
             folder.Path() + "SKINS\\common\\TILE.PPS" }) {
        const auto bytes = ReadWholeFile(path);
        ASSERT_TRUE(bytes) << path;
        EXPECT_EQ(*bytes, std::string("pps\0x", 5));
        EXPECT_EQ(bytes->c_str()[5], '\0');
    }
    EXPECT_FALSE(ReadWholeFile(""));
    EXPECT_FALSE(ReadWholeFile(folder.File("missing.pps")));
    // A file that cannot be opened gives an empty result and also leaves a line in the log of the
    // program folder.
    const std::string log = testing_support::DailyLogsIn(folder.Path());
    EXPECT_NE(log.find("missing.pps 打开失败!"), std::string::npos);

    EXPECT_EQ(GetExeDir(), folder.Path());
    EXPECT_EQ(MakeExePath("bass.so"), folder.Path() + "bass.so");
    EXPECT_EQ(ExeFileExists("skins\\Common\\tile.pps"), 1);
    EXPECT_EQ(ExeFileExists("bass.so"), 0);

    // Both kinds of slash end a folder name, and a dot inside a folder name starts no extension.
    // The extension is lower-cased and keeps its dot; the stem keeps its case and loses only what
    // follows the last dot.
    EXPECT_EQ(GetExtensionLower("skins\\Classic\\Tile.PPS"), ".pps");
    EXPECT_EQ(GetExtensionLower("a.b/noext"), "");
    EXPECT_EQ(GetFileStem("skins\\Classic\\Tile.PPS"), "Tile");
    EXPECT_EQ(GetFileStem("dir.x/name"), "name");
    EXPECT_EQ(GetFileStem("archive.tar.gz"), "archive.tar");
}

} // namespace
