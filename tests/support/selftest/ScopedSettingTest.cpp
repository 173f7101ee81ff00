// The scoped setters of the process-wide settings. The program runs these
// tests twice over in one process (A B A B), so each comes both before and
// after the other: whatever one left behind, the next one sees.
#include "tests/support/ScopedSetting.h"

#include "tests/support/ScopedEngineModuleCandidates.h"
#include "tests/support/ScopedLogTimeSource.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testing_support::ScopedCurrentPath;
using testing_support::ScopedEngineModuleCandidates;
using testing_support::ScopedEnvironmentVariable;
using testing_support::ScopedLogTimeSource;
using testing_support::ScopedProgramFolder;
using testing_support::ScopedWebOpener;

// Unset when the tests begin: both tests expect a null lookup once no scope is open, so a variable
// of this name already in the environment would fail them.
constexpr const char* kVariable = "MJ_SCOPED_SETTING_TEST";

// What a setting holds now, read through its own setter.
template <typename Value, Value (*Set)(Value)> Value Peek()
{
    // The setters return the value they replace, so the only way to read one here is to swap an
    // empty value in and take what comes out. The setting is empty until the next line puts the
    // value back, so nothing else may read it in between.
    Value now = Set(Value {});
    Set(now);
    return now;
}

std::string ProgramFolderSet()
{
    return Peek<std::string, &platform::SetProgramFolderForTesting>();
}
std::string WebOpenerSet()
{
    return Peek<std::string, &platform::SetWebOpenerForTesting>();
}
LogTimeSource LogTimeSet()
{
    return Peek<LogTimeSource, &SetLogTimeSourceForTesting>();
}
std::vector<std::string> CandidatesSet()
{
    return Peek<std::vector<std::string>, &platform::browser::SetEngineModuleCandidatesForTesting>();
}
// Null means the variable is unset, which differs from set but empty. The pointer leads into the
// environment, so the tests compare it at once and never keep it over a later change.
const char* Variable()
{
    return std::getenv(kVariable);
}

// The tests compare only the addresses of this function and LateTime, to tell which source is
// installed.
std::time_t EarlyTime()
{
    return 1000;
}
std::time_t LateTime()
{
    return 2000;
}

// The working folder the program started in.
const std::filesystem::path kStartFolder = std::filesystem::current_path();

// Each setting is nested two deep, since a scope that merely cleared its setting on leaving would
// pass with one level. The inner scope must bring back the outer value, and the outer one the
// value from before the test.
TEST(ScopedSettingA, EachScopeSetsItsValueAndPutsBackTheOneItFound)
{
    {
        const ScopedProgramFolder outer("/opt/outer");
        // The folder was given without a closing slash and reads back with one; the inner folder,
        // given with its slash, gains no second.
        EXPECT_EQ(platform::GetProgramFolder(), "/opt/outer/");
        {
            const ScopedProgramFolder inner("/opt/inner/");
            EXPECT_EQ(platform::GetProgramFolder(), "/opt/inner/");
        }
        EXPECT_EQ(platform::GetProgramFolder(), "/opt/outer/") << "the outer folder, not the program's own";

        const ScopedWebOpener outerOpener("/bin/outer-opener");
        {
            const ScopedWebOpener innerOpener("/bin/inner-opener");
            EXPECT_EQ(WebOpenerSet(), "/bin/inner-opener");
        }
        EXPECT_EQ(WebOpenerSet(), "/bin/outer-opener");

        const ScopedLogTimeSource outerTime(&EarlyTime);
        {
            const ScopedLogTimeSource innerTime(&LateTime);
            EXPECT_EQ(LogTimeSet(), &LateTime);
        }
        EXPECT_EQ(LogTimeSet(), &EarlyTime);

        const ScopedEngineModuleCandidates outerCandidates({ "/opt/a.so" });
        {
            const ScopedEngineModuleCandidates innerCandidates({ "/opt/b.so", "/opt/c.so" });
            EXPECT_EQ(CandidatesSet(), (std::vector<std::string> { "/opt/b.so", "/opt/c.so" }));
        }
        EXPECT_EQ(CandidatesSet(), std::vector<std::string> { "/opt/a.so" });

        const ScopedEnvironmentVariable outerVariable(kVariable, "outer");
        {
            const ScopedEnvironmentVariable removed(kVariable, nullptr);
            EXPECT_EQ(Variable(), nullptr);
            // Declared after `removed`, so it goes first: it returns the variable to unset, then
            // `removed` returns it to "outer".
            const ScopedEnvironmentVariable changed(kVariable, "inner");
            changed.Set("changed again");
            EXPECT_STREQ(Variable(), "changed again");
        }
        EXPECT_STREQ(Variable(), "outer") << "the value found at the start, whatever was set since";

        const std::filesystem::path temporary = std::filesystem::temp_directory_path();
        {
            const ScopedCurrentPath working(temporary);
            // The temporary folder may be reached through a symbolic link, while the current path
            // comes back resolved, so the expected side is resolved too.
            EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(temporary));
        }
        EXPECT_EQ(std::filesystem::current_path(), kStartFolder);
    }
    // Out of every scope: the program's own settings.
    EXPECT_EQ(ProgramFolderSet(), "");
    EXPECT_EQ(WebOpenerSet(), "");
    EXPECT_EQ(LogTimeSet(), nullptr);
    EXPECT_TRUE(CandidatesSet().empty());
    EXPECT_EQ(Variable(), nullptr);
}

TEST(ScopedSettingB, NothingIsLeftFromTheTestBefore)
{
    EXPECT_EQ(ProgramFolderSet(), "");
    EXPECT_EQ(WebOpenerSet(), "");
    EXPECT_EQ(LogTimeSet(), nullptr);
    EXPECT_TRUE(CandidatesSet().empty());
    EXPECT_EQ(Variable(), nullptr);
    EXPECT_EQ(std::filesystem::current_path(), kStartFolder);
}

} // namespace
