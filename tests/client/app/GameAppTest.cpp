// The application object's launch values, paths and addresses, without a
// hall or a server: what it derives from the command line, the enter record
// and its folders.
#include "client/hall/EnterTableRecord.h"
#include "client/app/GameApp.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "tests/client/records/HallRecordFixtures.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using testing_support::Gbk;

namespace {

// The members are built in the order they stand and taken down in reverse. app comes last, so the
// program folder and both environment variables are already set when it is created.
class GameAppTest : public testing::Test {
protected:
    GameAppTest()
    {
    }

    testing_support::TempDir folder;
    testing_support::ScopedProgramFolder programFolder { folder.Path() };
    // No hall: the system folder is empty, so the hall's folder is unknown.
    testing_support::ScopedEnvironmentVariable systemFolder { "GAMEHALL_SYSTEM_DIR", folder.Path() + "no-hall/" };
    testing_support::ScopedEnvironmentVariable runtimeFolder { "XDG_RUNTIME_DIR", folder.Path() };
    CGameApp app { "Korvo", 21393, 4, 0 };
};

TEST_F(GameAppTest, ANineFieldCommandLineTakesTheDefaultsForTheRest)
{
    // The quotes round the line must not reach the first and last fields, which still read 1001
    // and 0. No field gives a port, so the constructor's 21393 holds.
    ASSERT_EQ(app.ParseHallCommandLine("\"1001|game.example|7|65537|0|10001|3|2|0\""), 1);
    EXPECT_EQ(app.GetGameId(), 1001);
    EXPECT_EQ(app.GetServerHost(), "game.example");
    EXPECT_EQ(app.GetRoomId(), 7);
    EXPECT_EQ(app.GetHallWindow(), 65537u);
    EXPECT_EQ(app.GetUserId(), 10001);
    EXPECT_EQ(app.GetTableNo(), 3);
    EXPECT_EQ(app.GetMyChair(), 2);
    EXPECT_EQ(app.IsLookOn(), 0);
    EXPECT_EQ(app.IsRelaunched(), 0);
    EXPECT_EQ(app.GetGameTitle(), "");
    EXPECT_EQ(app.GetServerPort(), 21393);
    EXPECT_EQ(app.GetRoomFlags(), 0);
    EXPECT_EQ(app.GetRoomOptions(), 0);
    EXPECT_FALSE(app.IsHallWindowAlive()) << "nobody listens as that hall";
}

TEST_F(GameAppTest, RoomWordsOfTheCommandLineHoldUntilTheEnterRecordReplacesThem)
{
    // The twelfth field is the port. The last three are the room words: 16388 is 0x4004, 64 is
    // 0x40, and 9 is read back unchanged as nRoomWord.
    ASSERT_EQ(app.ParseHallCommandLine("1001|h|7|65537|0|11|7|1|0|0|标题|0|16388|64|9"), 1);
    EXPECT_EQ(app.GetServerPort(), 21393) << "port 0 is the default port";
    EXPECT_TRUE(app.IsSilverRoom());
    EXPECT_TRUE(app.IsLeaveLocked());
    EXPECT_EQ(app.IsRandomSeatRoom(), 1);
    EXPECT_EQ(app.Room().nRoomWord, 9);

    const EnterTableRecord record = records_test::SmallTable();
    // The answer 0 does not mean that nothing was loaded: the flags, options, room name and
    // players checked below come from the record all the same.
    EXPECT_EQ(app.LoadEnterTableBlock(record), 0) << "user 11 sits at chair 3, not 1 as the command line says";
    EXPECT_EQ(app.GetRoomFlags(), 0x4);
    EXPECT_EQ(app.GetRoomOptions(), 0);
    EXPECT_EQ(Gbk(app.GetRoomName()), Gbk("新手房"));
    ASSERT_NE(app.FindPlayer(11), nullptr);
    EXPECT_EQ(app.GetChairOfUser(12), 1);
}

TEST_F(GameAppTest, TheEnterRecordIsActedOnOnlyWhenItHoldsTheOwnSeatAsLaunched)
{
    // The record seats user 12 at chair 1. The same app parses a new line for each case, so each
    // line has to replace the launch values of the one before.
    ASSERT_EQ(app.ParseHallCommandLine("1001|h|7|65537|0|12|7|1|0"), 1);
    EXPECT_EQ(app.LoadEnterTableBlock(records_test::SmallTable()), 1);
    ASSERT_EQ(app.ParseHallCommandLine("1001|h|7|65537|0|13|7|1|1"), 1);
    EXPECT_EQ(app.LoadEnterTableBlock(records_test::SmallTable()), 1) << "the looker-on watching chair 1";
    ASSERT_EQ(app.ParseHallCommandLine("1001|h|7|65537|0|13|7|1|0"), 1);
    EXPECT_EQ(app.LoadEnterTableBlock(records_test::SmallTable()), 0) << "a looker-on launched as a player";
}

TEST_F(GameAppTest, TheAdvertPageComesFromTheSettingsElseFromTheRoom)
{
    ASSERT_EQ(app.ParseHallCommandLine("1001|h|7|65537|0|12|7|1|0"), 1);
    EnterTableRecord record = records_test::SmallTable();
    std::strcpy(record.room.szAdvertBase, "http://ad.example");
    app.LoadEnterTableBlock(record);

    struct Case {
        const char* www3; // nullptr: no settings file at all
        const char* address;
    };
    // An empty or blank setting counts as none, and the address is then built from the room's base
    // and the game id 1001. A real setting is used without the spaces round it.
    const Case cases[] = {
        { nullptr, "http://ad.example/advert/window/1001/kx.htm" },
        { "", "http://ad.example/advert/window/1001/kx.htm" },
        { "    ", "http://ad.example/advert/window/1001/kx.htm" },
        { "  http://own.example/a.htm  ", "http://own.example/a.htm" },
    };
    for (const Case& c : cases) {
        // Removes the settings of the previous case, so that the null case truly has no file. app
        // is not rebuilt, so the address has to follow the file as it is at each call.
        std::filesystem::remove(app.GetGameIniPath());
        if (c.www3)
            platform::WriteProfileString("ADVERT", "WWW3", c.www3, app.GetGameIniPath());
        EXPECT_EQ(app.GetAdvertUrl(), c.address) << (c.www3 ? c.www3 : "(none)");
    }
}

TEST_F(GameAppTest, PathsAndAddressesFollowTheProgramFolderAndTheGameCode)
{
    EXPECT_EQ(app.GetExeDir(), folder.Path());
    EXPECT_EQ(app.GetGameIniPath(), folder.Path() + "Korvo.ini");
    const std::string temp = app.GetTempDir();
    EXPECT_EQ(temp, folder.Path() + "temp/");
    EXPECT_TRUE(std::filesystem::is_directory(temp)) << "the temp folder is made when asked for";
    EXPECT_EQ(app.GetRulesUrl(), "http://127.0.0.1/rules/Korvo.html");
    platform::WriteProfileString("WEB", "WebBase", "http://web.example", app.GetGameIniPath());
    EXPECT_EQ(app.GetSkinsWebUrl(), "http://web.example/skin/Korvo/");
}

TEST_F(GameAppTest, VoiceFoldersAreSortedByTheirFirstCharacter)
{
    // The entry shows that a failed call leaves the caller's list as it was.
    std::vector<std::string> first { "kept" };
    std::vector<std::string> second;
    EXPECT_EQ(app.ListVoiceFolders(first, second), -1) << "no Sound folder";
    EXPECT_EQ(first, std::vector<std::string> { "kept" });
    EXPECT_TRUE(second.empty());

    for (const char* name : { "Sound/0male", "Sound/1female", "Sound/2other", "Sound/0second" })
        std::filesystem::create_directories(folder.Path() + name);
    // A plain file whose name starts with 0 must not be listed, and the folder starting with 2
    // belongs to neither list.
    testing_support::WriteFile(folder.Path() + "Sound/0file", "not a folder");
    first.clear();
    EXPECT_NE(app.ListVoiceFolders(first, second), -1);
    // A file system lists folders in no fixed order, so the two names are sorted before the
    // comparison.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<std::string> { "0male", "0second" }));
    EXPECT_EQ(second, std::vector<std::string> { "1female" });
}

TEST_F(GameAppTest, WithoutAHallTheSignatureIsEmptyAndStillAppended)
{
    ASSERT_EQ(app.ParseHallCommandLine("1001|h|7|65537|0|12|7|1|0"), 1);
    EXPECT_EQ(app.RequestWebSign(), "");
    // uid is the sixth field of the command line. The pair is joined on with ? or, when the
    // address already has a query, with &; a second argument of 0 leaves the address untouched.
    EXPECT_EQ(app.BuildSignedUrl("http://a.example/p", 1), "http://a.example/p?uid=12&sign=");
    EXPECT_EQ(app.BuildSignedUrl("http://a.example/p?q=1", 1), "http://a.example/p?q=1&uid=12&sign=");
    EXPECT_EQ(app.BuildSignedUrl("http://a.example/p", 0), "http://a.example/p");
}

TEST_F(GameAppTest, ACommandLineOfEightFieldsAnsweredNoStartsNothing)
{
    // The hall program named by the system folder would leave its marker.
    const std::string system = folder.Path() + "system/";
    std::filesystem::create_directories(system);
    systemFolder.Set(system);
    bool asked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&asked, &poll] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            asked = true;
            poll.stop();
            box->close(); // closing a Yes/No box answers No
        }
    });
    // Started before the parse call, which does not return while its box is open. The box runs its
    // own event loop, in which the timer fires every 20 ms until it finds the box and closes it.
    poll.start(20);
    EXPECT_EQ(app.ParseHallCommandLine("1001|h|7|65537|0|12|7|1"), 0);
    // Tells an answered box from a parse that returns 0 without asking.
    EXPECT_TRUE(asked);
}

} // namespace
