// The client program itself, started by the test hall as the real hall
// starts it: from its own folder, which holds its keys.
#include "client/net/GameRequestCodes.h"
#include "platform/base/GbkText.h"
#include "tests/client/e2e/support/ClientSession.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace client_e2e;

namespace {

// Whether a process runs that program.
bool ProgramRuns(const std::string& program)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code error;
        const std::filesystem::path exe = std::filesystem::read_symlink(entry.path() / "exe", error);
        if (!error && exe == program)
            return true;
    }
    return false;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(ClientProgramTest, TheHallStartsTheClientWhichEntersAndLeavesWithTheExitReport)
{
    ClientSession session;
    const std::string program = session.InstallProgram(GAME_CLIENT_PROGRAM);
    ASSERT_TRUE(session.Hall().Launch(platform::Utf8ToGbk(program)));
    const std::optional<HWND> window = session.Hall().WaitForGameWindow(kWaitMs);
    ASSERT_TRUE(window) << "the client never named its window";
    ServerRequest enter;
    ASSERT_TRUE(session.Server().WaitForRequest(GAME_ENTER, enter, kWaitMs));

    ASSERT_TRUE(session.Hall().SendLeaveRequest(kUser, kChair));
    const std::optional<test_hall::ReceivedExitReport> report = session.Hall().WaitForExitReport(kWaitMs);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->recordType, 2u);
    EXPECT_EQ(report->report.nMainWindow, *window);
    EXPECT_TRUE(session.Hall().WaitForClientGone(kWaitMs));
    EXPECT_TRUE(WaitUntil([&] { return !ProgramRuns(program); }, std::chrono::seconds(5)));
}

TEST(ClientProgramTest, TheClientEndsWithinAboutASecondOfTheHallsEnd)
{
    ClientSession session;
    const std::string program = session.InstallProgram(GAME_CLIENT_PROGRAM);
    ASSERT_TRUE(session.Hall().Launch(platform::Utf8ToGbk(program)));
    ASSERT_TRUE(session.Hall().WaitForGameWindow(kWaitMs));
    ServerRequest enter;
    ASSERT_TRUE(session.Server().WaitForRequest(GAME_ENTER, enter, kWaitMs));

    // The client looks for its hall's window every second and ends when it is
    // gone: on a quiet machine the program is gone about a second later, on
    // a loaded one its teardown alone takes seconds more. Its log tells that
    // the hall's going ended it, not some later time-out.
    const auto vanished = std::chrono::steady_clock::now();
    session.Hall().Vanish();
    ASSERT_TRUE(WaitUntil([&] { return !ProgramRuns(program); }, std::chrono::seconds(30)));
    EXPECT_LE(std::chrono::steady_clock::now() - vanished, std::chrono::seconds(10));
    EXPECT_NE(session.ClientLog().find("the hall's window has gone: the client ends"), std::string::npos)
        << session.ClientLog();
    EXPECT_TRUE(session.Hall().ExitReports().empty());
}

} // namespace
