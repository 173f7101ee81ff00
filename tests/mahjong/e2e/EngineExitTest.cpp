// The mahjong program whose browser engine ends the process when it starts
// (as Chromium does when it finds no sandbox it may use): the client still
// reports its exit to the hall and is gone, rather than hanging on the way.
#include "platform/base/GbkText.h"
#include "tests/client/e2e/support/ClientSession.h"
#include "tests/support/SharedAssetTree.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace client_e2e;

namespace {

TEST(EngineExitTest, ABrowserEngineThatEndsTheProcessAtItsStartLeavesTheExitReportedAndTheClientGone)
{
    ClientSession session;
    testing_support::LinkSharedAssetTree(MJ_ASSETS_FOLDER, session.ProgramFolder());
    const std::string program = session.InstallProgram(MAHJONG_CLIENT_PROGRAM);
    // Looked for beside the program first: the advert pane's first page loads it.
    std::filesystem::copy_file(MJ_EXITING_WEBENGINE, session.ProgramFolder() + "libmjwebengine.so",
        std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(session.Hall().Launch(platform::Utf8ToGbk(program)));
    const std::optional<HWND> window = session.Hall().WaitForGameWindow(kWaitMs);
    ASSERT_TRUE(window) << "the client never named its window";
    const std::optional<test_hall::ReceivedExitReport> report = session.Hall().WaitForExitReport(kWaitMs);
    ASSERT_TRUE(report) << "no exit report reached the hall\n" << platform::GbkToUtf8(session.ClientLog());
    EXPECT_EQ(report->report.nMainWindow, *window);
    EXPECT_TRUE(session.Hall().WaitForClientGone(kWaitMs)) << "the client did not end";
}

} // namespace
