/*
 * Checks how the hall's launch line, parted by "|", becomes launch fields, and how program
 * arguments are joined into that line. Parse needs nine fields and returns an empty optional for
 * fewer. Later fields count by position: relaunch flag, title and port are the tenth to twelfth,
 * and three room words follow. ApplyRoomWords then copies to a room block only the words that were
 * given.
 */
#include "client/hall/HallCommandLine.h"
#include "platform/base/GbkText.h"

#include "tests/support/GbkPrint.h"

#include <gtest/gtest.h>

using testing_support::Gbk;

namespace {

// Differs from the ports written in the table below, so a result equal to it shows that the
// fallback was taken.
constexpr std::int32_t kDefaultPort = 21393;

} // namespace

TEST(HallCommandLine, FieldsAsTheHallGivesThem)
{
    struct Case {
        const char* name;
        const char* line;
        bool accepted;
        std::int32_t port;
        const char* title;
        std::int32_t relaunched;
    };
    // A port of "0" and one of "x" both read as 0, and 0 selects the default. In the refused rows
    // the last three values are not compared.
    const Case cases[] = {
        { "quoted, exactly nine fields", "\"28|10.0.0.5|301|4660|9|1001|7|2|0\"", true, kDefaultPort, "", 0 },
        { "unquoted, nine fields", "28|10.0.0.5|301|4660|9|1001|7|2|0", true, kDefaultPort, "", 0 },
        { "eight fields", "28|10.0.0.5|301|4660|9|1001|7|2", false, 0, "", 0 },
        { "empty", "", false, 0, "", 0 },
        { "port given", "28|h|301|4660|9|1001|7|2|0|1|标题|9000", true, 9000, "标题", 1 },
        { "port 0 means the default", "28|h|301|4660|9|1001|7|2|0|0|t|0", true, kDefaultPort, "t", 0 },
        { "port not a number", "28|h|301|4660|9|1001|7|2|0|0|t|x", true, kDefaultPort, "t", 0 },
        { "empty title field", "28|h|301|4660|9|1001|7|2|0|0||8000", true, 8000, "", 0 },
    };
    for (const Case& c : cases) {
        const auto line = HallCommandLine::Parse(c.line, kDefaultPort);
        ASSERT_EQ(line.has_value(), c.accepted) << c.name;
        // A refused line has no fields to read, so the loop goes on before the optional is used.
        if (!line)
            continue;
        EXPECT_EQ(line->nServerPort, c.port) << c.name;
        EXPECT_EQ(Gbk(line->title), Gbk(c.title)) << c.name;
        EXPECT_EQ(line->nRelaunched, c.relaunched) << c.name;
    }
}

TEST(HallCommandLine, NineFieldsFillTheLaunchFields)
{
    const auto line = HallCommandLine::Parse("\"28|game.example|301|4660|9|1001|7|2|1\"", kDefaultPort);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->nGameId, 28);
    EXPECT_EQ(line->serverHost, "game.example");
    EXPECT_EQ(line->nRoomId, 301);
    EXPECT_EQ(line->nHallWindow, 4660u);
    EXPECT_EQ(line->nHallValue, 9);
    EXPECT_EQ(line->nUserId, 1001);
    EXPECT_EQ(line->nTableNo, 7);
    EXPECT_EQ(line->nChair, 2);
    EXPECT_EQ(line->nLookOn, 1);
    // With nine fields the room words stay empty optionals rather than 0, so a word not sent can
    // be told from a zero.
    EXPECT_FALSE(line->roomFlags);
    EXPECT_FALSE(line->roomOptions);
    EXPECT_FALSE(line->roomWord);
}

TEST(HallCommandLine, RoomWordsAndFieldsBeyondFifteen)
{
    std::string text = "28|h|301|4660|9|1001|7|2|0|1|t|9000|16388|64|555";
    // Sixteen more fields make 31; those after the fifteenth must neither cause a refusal nor
    // change the words before them.
    for (int i = 15; i < 31; ++i)
        text += "|" + std::to_string(i);
    const auto line = HallCommandLine::Parse(text, kDefaultPort);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->roomFlags, 16388);
    EXPECT_EQ(line->roomOptions, 64);
    EXPECT_EQ(line->roomWord, 555);
    RoomBlock room;
    // A value unlike the 64 in the line, to show that a given word replaces what the block held.
    room.nRoomOptions = 1;
    line->ApplyRoomWords(room);
    EXPECT_EQ(room.nRoomFlags, 16388);
    EXPECT_EQ(room.nRoomOptions, 64);
    EXPECT_EQ(room.nRoomWord, 555);

    // Thirteen fields end with the first room word, so only nRoomFlags may change.
    const auto thirteen = HallCommandLine::Parse("28|h|301|4660|9|1001|7|2|0|1|t|9000|4", kDefaultPort);
    ASSERT_TRUE(thirteen);
    EXPECT_EQ(thirteen->roomFlags, 4);
    EXPECT_FALSE(thirteen->roomOptions);
    RoomBlock kept;
    kept.nRoomOptions = 9;
    thirteen->ApplyRoomWords(kept);
    EXPECT_EQ(kept.nRoomFlags, 4);
    EXPECT_EQ(kept.nRoomOptions, 9) << "a missing field leaves its word alone";
}

TEST(HallCommandLine, NumbersReadAsTheCLibraryReadsThem)
{
    // Leading blanks and a plus sign are skipped and reading stops at the first non-digit: "
    // 301abc" is 301. Text without a number and an empty field give 0, and a port too large for 32
    // bits is held at 2147483647.
    const auto line = HallCommandLine::Parse("x|h| 301abc|-5|9|+1001||2|0|0|t|99999999999", kDefaultPort);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->nGameId, 0);
    EXPECT_EQ(line->nRoomId, 301);
    EXPECT_EQ(line->nUserId, 1001);
    EXPECT_EQ(line->nTableNo, 0);
    EXPECT_EQ(line->nServerPort, 2147483647);
}

TEST(HallCommandLine, HostAndTitleAreCutWithoutSplittingACharacter)
{
    const std::string host(40, 'h');
    std::string title;
    for (int i = 0; i < 70; ++i)
        title += "牌";
    // The title offered is 1 + 70 x 2 = 141 bytes. The single-byte "a" in front makes the two-byte
    // characters end at odd lengths.
    const auto line = HallCommandLine::Parse("28|" + host + "|301|4660|9|1001|7|2|0|0|a" + title, kDefaultPort);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->serverHost, std::string(31, 'h'));
    // 1 + 63 x 2 = 127 bytes.
    EXPECT_EQ(line->title.size(), 127u);
    EXPECT_EQ(Gbk(line->title), Gbk("a" + title.substr(0, 126)));
}

TEST(HallCommandLine, ArgumentsAreJoinedWithBlanks)
{
    const char* argv[] = { "client", "\"1|a", "b|c\"" };
    // The program name is skipped, and the blank between arguments restores the one at which the
    // line was split.
    EXPECT_EQ(JoinCommandLineArguments(3, argv), "\"1|a b|c\"");
    EXPECT_EQ(JoinCommandLineArguments(1, argv), "");
}

TEST(HallCommandLine, ArgumentsArriveInTheSystemsUtf8AndAreReadAsGbk)
{
    // The hall's GBK line as the system hands it to the program.
    const std::string gbkLine = "\"1001|127.0.0.1|7|4660|0|10001|3|0|0|0|四人麻将|21393|0|0|0\"";
    const std::string utf8Line = platform::GbkToUtf8(gbkLine);
    // If the conversion changed nothing, the comparison after it would prove nothing about the way
    // back to GBK.
    ASSERT_NE(utf8Line, gbkLine);
    const char* argv[] = { "client", utf8Line.c_str() };
    const std::string joined = JoinCommandLineArguments(2, argv);
    EXPECT_EQ(Gbk(joined), Gbk(gbkLine));
    // Parse is given the joined text, which is GBK again, so the title comes out in GBK too.
    const auto line = HallCommandLine::Parse(joined, kDefaultPort);
    ASSERT_TRUE(line);
    EXPECT_EQ(Gbk(line->title), Gbk("四人麻将"));
}
