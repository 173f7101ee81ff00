// The mahjong client program itself, started by the test hall as the real
// hall starts it: from its own folder, which holds its keys.
#include "client/net/GameRequestCodes.h"
#include "platform/base/GbkText.h"
#include "platform/base/Profile.h"
#include "tests/client/e2e/support/ClientSession.h"
#include "tests/support/SharedAssetTree.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace client_e2e;

namespace {

TEST(MahjongProgramTest, TheHallStartsTheClientWhichEntersLeavesReportsAndWritesItsSettings)
{
    ClientSession session;
    testing_support::LinkSharedAssetTree(MJ_ASSETS_FOLDER, session.ProgramFolder());
    const std::string program = session.InstallProgram(MAHJONG_CLIENT_PROGRAM);
    const std::string ini = session.ProgramFolder() + "Korvo.ini";
    ASSERT_TRUE(session.Hall().Launch(platform::Utf8ToGbk(program)));
    const std::optional<HWND> window = session.Hall().WaitForGameWindow(kWaitMs);
    ASSERT_TRUE(window) << "the client never named its window";
    ServerRequest enter;
    ASSERT_TRUE(session.Server().WaitForRequest(GAME_ENTER, enter, kWaitMs));
    // The program folder's settings name the table styles; the player's own are written at the exit.
    EXPECT_EQ(platform::ReadProfileString("SKIN", "Style1", "", ini), "Jade");
    EXPECT_EQ(platform::ReadProfileString("GAMESET", "QuickCatch", "none", ini), "none")
        << "the settings are written at the exit";

    ASSERT_TRUE(session.Hall().SendLeaveRequest(kUser, kChair)) << platform::GbkToUtf8(session.ClientLog());
    const std::optional<test_hall::ReceivedExitReport> report = session.Hall().WaitForExitReport(kWaitMs);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->recordType, 2u);
    EXPECT_EQ(report->report.nMainWindow, *window);
    EXPECT_TRUE(session.Hall().WaitForClientGone(kWaitMs));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (platform::ReadProfileString("GAMESET", "QuickCatch", "none", ini) == "none"
        && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(GetPrivateProfileInt("GAMESET", "QuickCatch", -1, ini.c_str()), 1u);
    EXPECT_EQ(GetPrivateProfileInt("GAMESET", "Language", -1, ini.c_str()), 0u);
    // The game's skin in use and its music, and the styles left as they were.
    EXPECT_EQ(GetPrivateProfileInt("SKIN", "Default", -1, ini.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileInt("GAMESET", "Music", -1, ini.c_str()), 0u);
    EXPECT_EQ(platform::ReadProfileString("SKIN", "Style0", "", ini), "Classic");
}

} // namespace
