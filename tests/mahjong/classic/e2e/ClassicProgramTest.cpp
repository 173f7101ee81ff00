// The classic table in the real program: the hall starts the client, whose
// settings ask for the classic table, on an X server of the test's own; the
// test server's computer players sit at the other three chairs and the own
// chair plays only by time-out throws until the hand ends. A screenshot of
// the classic table is taken while the hand runs.
#include "platform/base/GbkText.h"
#include "platform/base/Profile.h"
#include "tests/client/e2e/support/ClientSession.h"
#include "tests/support/SharedAssetTree.h"

#include <QImage>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace client_e2e;

namespace {

// A program run with an argument vector; its exit status, or -1 when it could not start.
int RunProgram(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// An X server on a display number it picks itself, open only to holders of
// a fresh cookie; ended with the test.
class CookieXvfb {
public:
    CookieXvfb() = default;
    ~CookieXvfb()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    CookieXvfb(const CookieXvfb&) = delete;
    CookieXvfb& operator=(const CookieXvfb&) = delete;

    // The display, or an empty string when the server did not start.
    std::string Start(const std::string& folder)
    {
        m_authority = folder + "Xauthority";
        std::ofstream(m_authority).close();
        std::random_device random;
        char cookie[33] = {};
        for (int i = 0; i < 16; ++i)
            std::snprintf(cookie + 2 * i, 3, "%02x", static_cast<unsigned>(random() & 0xFF));
        // The server takes every entry of its file whatever the display: one
        // written before the number is known admits the clients.
        if (RunProgram({ "xauth", "-q", "-f", m_authority, "add", ":0", ".", cookie }) != 0)
            return {};
        int fds[2];
        if (pipe(fds) != 0)
            return {};
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args { "Xvfb", "-displayfd", fd, "-screen", "0", "1024x768x24", "-nolisten", "tcp",
            "-auth", m_authority };
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            m_pid = 0;
            close(fds[0]);
            return {};
        }
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return {};
        m_display = ":" + number;
        RunProgram({ "xauth", "-q", "-f", m_authority, "add", m_display, ".", cookie });
        return m_display;
    }
    const std::string& Authority() const { return m_authority; }

private:
    pid_t m_pid = 0;
    std::string m_authority;
    std::string m_display;
};

bool HasLine(const std::vector<std::string>& lines, const std::string& start)
{
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0)
            return true;
    return false;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

// The screen as the test reads it, through the real decoder: the classic
// table fills the left of the screen, its own hand of light tile faces along
// the bottom (4 pixels above the edge, 70 high) and the cloth above it, and
// the five operation buttons of a seated player, 28 x 28 each, 102 above the
// bottom margin of 20 (the screen of 1024 x 768 gives the table view about
// 800 x 768). Each figure is the share of light pixels in its area.
struct ClassicScreen {
    bool read = false;
    double ownHand = 0;
    double clothAboveHand = 1;
    double buttons = 0;
};

ClassicScreen ReadClassicScreen(const std::string& shot)
{
    ClassicScreen screen;
    if (RunProgram({ SCREENSHOT_PROGRAM, shot }) != 0)
        return screen;
    const QImage picture(QString::fromStdString(shot));
    if (picture.isNull())
        return screen;
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    const auto lightShare = [&](int left, int top, int right, int bottom) {
        int light = 0;
        int all = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const QRgb p = pixels.pixel(x, y);
                light += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200 ? 1 : 0;
                ++all;
            }
        return all > 0 ? static_cast<double>(light) / all : 0.0;
    };
    const int h = pixels.height();
    screen.read = true;
    screen.ownHand = lightShare(160, h - 64, 560, h - 20);
    screen.clothAboveHand = lightShare(160, h - 180, 560, h - 120);
    screen.buttons = lightShare(562, h - 120, 714, h - 96);
    return screen;
}

// Waits on the test's own thread while the client runs in its own process.
bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

TEST(ClassicProgramTest, TheClassicTablePlaysAHandByTimeOutThrowsToItsEnd)
{
    testing_support::TempDir scratch;
    CookieXvfb x;
    const std::string display = x.Start(scratch.Path() + "/");
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";

    SessionOptions options;
    TableGameSettings& table = options.serverTable;
    table.botChairs = { 1, 2, 3 };
    table.autoReady = true;
    table.seed = 47;
    table.throwSeconds = 2;
    table.claimSeconds = 1;
    table.dealPauseMs = 3000;
    table.botDelayMs = 50;
    table.nextHandPauseMs = 600000;
    ClientSession session(options);
    testing_support::LinkSharedAssetTree(MJ_ASSETS_FOLDER, session.ProgramFolder());
    const std::string program = session.InstallProgram(MAHJONG_CLIENT_PROGRAM);
    const std::string ini = session.ProgramFolder() + "Korvo.ini";
    ASSERT_TRUE(WritePrivateProfileString("GAMESET", "DisplayMode", "1", ini.c_str()));

    // The client (and the screenshot) on the test's X server; this process keeps its own platform.
    setenv("DISPLAY", display.c_str(), 1);
    setenv("XAUTHORITY", x.Authority().c_str(), 1);
    const std::string ownPlatform = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The advert pane's browser: Chromium's sandbox cannot start for root (as in CI).
    if (getuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    const bool launched = session.Hall().Launch(platform::Utf8ToGbk(program));
    ASSERT_TRUE(launched);
    ASSERT_TRUE(session.Hall().WaitForGameWindow(30000)) << "the client never named its window";

    // While the hand runs: the own chair has thrown by time-out at least once.
    const auto ownTimeOut = [&] {
        const std::vector<std::string> lines = session.Server().LogLines();
        return HasLine(lines, "chair 0 ran out of time") || HasLine(lines, "chair 0 threw");
    };
    ASSERT_TRUE(WaitFor(ownTimeOut, std::chrono::seconds(90)))
        << Joined(session.Server().LogLines()) << platform::GbkToUtf8(session.ClientLog());
    // The screen is read until it shows the table of a hand under way (the
    // client draws in its own time, later still on a busy machine).
    const std::string shot = std::string(MJ_TEST_IMAGE_FOLDER) + "classic-table.png";
    std::filesystem::create_directories(MJ_TEST_IMAGE_FOLDER);
    ClassicScreen screen;
    WaitFor(
        [&] {
            screen = ReadClassicScreen(shot);
            return screen.ownHand > 0.3 && screen.clothAboveHand < 0.05 && screen.buttons > 0.2;
        },
        std::chrono::seconds(60));
    setenv("QT_QPA_PLATFORM", ownPlatform.c_str(), 1);
    ASSERT_TRUE(screen.read) << "no screenshot: " << shot;

    ASSERT_TRUE(
        WaitFor([&] { return HasLine(session.Server().LogLines(), "hand 1 ended"); }, std::chrono::seconds(240)))
        << Joined(session.Server().LogLines()) << platform::GbkToUtf8(session.ClientLog());
    const std::vector<std::string> lines = session.Server().LogLines();
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("refused"), std::string::npos) << line;
    const std::string log = platform::GbkToUtf8(session.ClientLog());
    EXPECT_NE(log.find("the classic table view"), std::string::npos) << log;

    // The client is still there and leaves as always; the setting it was given stays as it was.
    ASSERT_TRUE(session.Hall().SendLeaveRequest(kUser, kChair));
    EXPECT_TRUE(session.Hall().WaitForExitReport(kWaitMs));
    EXPECT_TRUE(session.Hall().WaitForClientGone(kWaitMs));
    EXPECT_EQ(GetPrivateProfileInt("GAMESET", "DisplayMode", -1, ini.c_str()), 1u);

    EXPECT_GT(screen.ownHand, 0.3) << "no own hand at the classic place: " << shot;
    EXPECT_LT(screen.clothAboveHand, 0.05) << "no cloth above the own hand: " << shot;
    EXPECT_GT(screen.buttons, 0.2) << "no operation buttons: " << shot;
}

} // namespace
