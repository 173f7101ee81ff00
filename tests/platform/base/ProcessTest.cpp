#include "platform/base/Process.h"

#include "tests/support/GbkPrint.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace platform;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::Utf8;
using testing_support::WriteFile;

namespace {

// The started program runs on its own; give it up to five seconds.
bool WaitForFile(const std::string& path)
{
    for (int i = 0; i < 500; ++i) {
        if (std::filesystem::exists(path) && std::filesystem::file_size(path) > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

TEST(Process, StartsAProgramWithAnArgumentVectorAndNoShell)
{
    TempDir dir;
    // Shell syntax in an argument is just text: the file is named exactly so.
    std::string tricky = dir.Path() + "a;b $(touch pwned) `x`";
    ASSERT_TRUE(StartProgram("/bin/cp", { "cp", "/etc/hostname", tricky }));
    EXPECT_TRUE(WaitForFile(tricky));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(Process, ArgumentsArriveInUtf8AndBareNamesAreFoundOnPath)
{
    TempDir dir;
    std::string target = dir.Path() + "桌面.txt"; // GBK here
    ASSERT_TRUE(StartProgram("cp", { "cp", "/etc/hostname", target }));
    EXPECT_TRUE(WaitForFile(dir.Path() + Utf8(u8"桌面.txt")));
}

TEST(Process, AProgramThatCannotStartIsReported)
{
    TempDir dir;
    EXPECT_FALSE(StartProgram(dir.Path() + "missing-program", { "missing-program" }));
    EXPECT_FALSE(StartProgram("no-such-program-anywhere", {}));
    EXPECT_FALSE(StartProgram("", {}));
    WriteFile(dir.Path() + "not-executable", "#!/bin/sh\n");
    EXPECT_FALSE(StartProgram(dir.Path() + "not-executable", {}));
}

TEST(Process, TheStartedProgramGetsNoneOfOurFiles)
{
    TempDir dir;
    // Opened without close-on-exec on purpose: the start must close it anyway.
    int leaky = open("/etc/hostname", O_RDONLY);
    ASSERT_GE(leaky, 3);
    std::string report = dir.Path() + "report";
    std::string script = "if [ -e /proc/self/fd/" + std::to_string(leaky)
        + " ]; then echo open; else echo closed; fi > '" + report + "'";
    ASSERT_TRUE(StartProgram("/bin/sh", { "sh", "-c", script }));
    EXPECT_TRUE(WaitForFile(report));
    EXPECT_EQ(ReadFile(report), "closed\n");
    close(leaky);
}

TEST(Process, OnlyWebAddressesThatParseMayBeOpened)
{
    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        { "http://www.example.com/rules.htm", true },
        { "HTTPS://Example.com:8443/a?b=c#d", true },
        { "http://127.0.0.1", true },
        { "http://[::1]:8080/", true },
        { "http://user:pw@host.example/", true },
        { "  http://example.com/  ", true },
        { "http://example.com/中文 页", true }, // encoded when handed over
        { "http://host:/", true },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "zelqold:123", false },
        { "ftp://example.com/", false },
        { "http://", false },
        { "http:///path", false },
        { "http://exa mple.com/", false },
        { "http://example.com:0/", false },
        { "http://example.com:65536/", false },
        { "http://example.com:80a/", false },
        { "http://-rf/", false },
        { "http://example.com/\nX", false },
        { "http://中文.com/", false },
        { "http://[::1/", false },
        // A browser ends the host at a backslash: it would open a.example, not b.example.
        { "http://a.example\\@b.example/", false },
        { "http://a.example\\b.example/", false },
        { "https://user\\:pw@b.example/", false },
        { "http://\\b.example/", false },
        { "http://example.com/a\\b?c=\\", true }, // encoded when handed over
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOpenableWebAddress(c.url), c.openable) << c.url;
}

TEST(Process, OpensAWebAddressWithTheOpenerAsOneEncodedArgument)
{
    TempDir dir;
    std::string opener = dir.Path() + "opener";
    std::string seen = dir.Path() + "seen";
    WriteFile(opener, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + seen + "'\n");
    ASSERT_EQ(chmod(opener.c_str(), 0700), 0);
    const testing_support::ScopedWebOpener webOpener(opener);

    EXPECT_FALSE(OpenWebAddress("file:///etc/passwd"));
    ASSERT_TRUE(OpenWebAddress(" http://example.com/a b\\c?q=中 "));
    EXPECT_TRUE(WaitForFile(seen));
    // No backslash reaches the browser, which would read it as a slash.
    EXPECT_EQ(ReadFile(seen), "1|http://example.com/a%20b%5Cc?q=%E4%B8%AD");
}

TEST(Process, OpeningAndWaitingTellsAnOpenerThatFailedFromOneThatTookTheAddress)
{
    TempDir dir;
    struct Case {
        const char* name;
        const char* script; // the opener's body; empty: no opener at all
        int waitMs; // long enough for a loaded machine where the opener ends
        bool opened;
    };
    const Case cases[] = {
        { "the opener ends well", "exit 0", 10000, true },
        // xdg-open on a desktop without a browser.
        { "the opener fails", "exit 3", 10000, false },
        { "a killed opener", "kill -9 $$", 10000, false },
        { "no opener", "", 10000, false },
        // Still running when the wait is over: a browser kept in the foreground.
        { "a browser kept in the foreground", "exec sleep 3", 300, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string opener = dir.Path() + "opener-" + std::to_string(&c - cases);
        if (*c.script) {
            WriteFile(opener, std::string("#!/bin/sh\n") + c.script + "\n");
            ASSERT_EQ(chmod(opener.c_str(), 0700), 0);
        }
        const testing_support::ScopedWebOpener webOpener(opener);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(OpenWebAddressAndWait("http://example.com/rules.html", c.waitMs), c.opened);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(c.waitMs + 2000))
            << "the wait is bounded";
    }
    EXPECT_FALSE(OpenWebAddressAndWait("file:///etc/passwd", 300)) << "a refused address starts nothing";
}
