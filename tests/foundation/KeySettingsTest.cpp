/*
 * Checks how keys.ini in the program folder becomes three 16-byte keys and a greeting, and what is
 * logged about it. Each fixture test writes the file, loads it, then looks at the values and at
 * the log. A value that is missing or malformed comes back as a null pointer on its own, and the
 * log names the setting without quoting its text.
 */
#include "foundation/KeySettings.h"

#include "foundation/DailyLog.h"
#include "platform/base/Paths.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// 32 hex digits for 16 bytes, in upper case here and lower case below, with the bytes running in a
// known order so that a reversed or shifted key is noticed.
constexpr const char* kGameHex = "00112233445566778899AABBCCDDEEFF";
constexpr const char* kHallHex = "0f0e0d0c0b0a09080706050403020100";
constexpr const char* kListHex = "ffeeddccbbaa99887766554433221100";
constexpr const char* kGreeting = "Greeting-Of-20-Chars";

class KeySettingsTest : public ::testing::Test {
protected:
    void SetUp() override { InitLog("Game", LOG_CRLF | LOG_FILE); }
    void TearDown() override { InitLog("YLTLog", LOG_CRLF | LOG_FILE); }
    // The mode is set after writing because the mode of a new file depends on the umask. The
    // default 0600 keeps the warning about other users out of tests that expect an empty log.
    void Write(const std::string& body, mode_t mode = 0600)
    {
        WriteFile(dir.File("keys.ini"), body);
        chmod(dir.File("keys.ini").c_str(), mode);
    }
    // The log shares the folder with keys.ini, hence the check of the extension. With no log file
    // the result is empty, which is how a test sees that nothing was reported.
    std::string Log()
    {
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            if (e.path().extension() == ".log")
                return ReadFile(e.path().string());
        return "";
    }
    TempDir dir;
    testing_support::ScopedProgramFolder programFolder { dir.Path() };
};

TEST_F(KeySettingsTest, ReadsEveryValue)
{
    Write(std::string("[KEYS]\r\nGameKey=") + kGameHex + "\r\nHallKey=" + kHallHex + "\r\nAllowListKey=" + kListHex
        + "\r\nGreeting=" + kGreeting + "\r\n");
    const CKeySettings keys = CKeySettings::Load();
    ASSERT_NE(keys.GameKey(), nullptr);
    ASSERT_NE(keys.HallKey(), nullptr);
    ASSERT_NE(keys.AllowListKey(), nullptr);
    ASSERT_NE(keys.Greeting(), nullptr);
    EXPECT_EQ((*keys.GameKey())[0], 0x00);
    EXPECT_EQ((*keys.GameKey())[15], 0xFF);
    EXPECT_EQ((*keys.HallKey())[0], 0x0F);
    EXPECT_EQ((*keys.AllowListKey())[1], 0xEE);
    EXPECT_EQ(*keys.Greeting(), kGreeting);
    EXPECT_EQ(Log(), "") << "nothing to report, and the values are never logged";
}

TEST_F(KeySettingsTest, MissingFileMakesNothingAvailable)
{
    const CKeySettings keys = CKeySettings::Load();
    EXPECT_EQ(keys.GameKey(), nullptr);
    EXPECT_EQ(keys.HallKey(), nullptr);
    EXPECT_EQ(keys.AllowListKey(), nullptr);
    EXPECT_EQ(keys.Greeting(), nullptr);
    EXPECT_NE(Log().find("keys.ini"), std::string::npos);
}

TEST_F(KeySettingsTest, BadValuesAreNotAvailableAndNeverLogged)
{
    // GameKey has 31 digits, HallKey has 32 but ends in g, the greeting is too short, and
    // AllowListKey is absent.
    Write("[KEYS]\nGameKey=00112233445566778899AABBCCDDEEF\nHallKey=0f0e0d0c0b0a0908070605040302010g\n"
          "Greeting=short\n");
    const CKeySettings keys = CKeySettings::Load();
    EXPECT_EQ(keys.GameKey(), nullptr);
    EXPECT_EQ(keys.HallKey(), nullptr);
    EXPECT_EQ(keys.AllowListKey(), nullptr);
    EXPECT_EQ(keys.Greeting(), nullptr);
    const std::string log = Log();
    EXPECT_NE(log.find("GameKey"), std::string::npos);
    EXPECT_NE(log.find("HallKey"), std::string::npos);
    EXPECT_NE(log.find("AllowListKey"), std::string::npos);
    EXPECT_NE(log.find("Greeting"), std::string::npos);
    // Even the opening digits of a refused key must stay out of the log.
    EXPECT_EQ(log.find("00112233"), std::string::npos);
    EXPECT_EQ(log.find("0f0e0d"), std::string::npos);
    EXPECT_EQ(log.find("short"), std::string::npos);
}

TEST_F(KeySettingsTest, WarnsWhenOthersCanRead)
{
    Write(std::string("[KEYS]\nGameKey=") + kGameHex + "\n", 0644);
    const CKeySettings keys = CKeySettings::Load();
    EXPECT_NE(keys.GameKey(), nullptr) << "a readable file still works";
    EXPECT_NE(Log().find("other users"), std::string::npos);
}

TEST(KeySettingsParse, HexKeys)
{
    EXPECT_TRUE(CKeySettings::ParseKey("000102030405060708090a0b0c0d0e0f"));
    EXPECT_TRUE(CKeySettings::ParseKey("000102030405060708090A0B0C0D0E0F"));
    EXPECT_FALSE(CKeySettings::ParseKey(""));
    // 34 digits: a key that is too long is refused, not cut.
    EXPECT_FALSE(CKeySettings::ParseKey("000102030405060708090a0b0c0d0e0f00"));
    // This one and the next are 32 characters long, so it is the space and the x that get them
    // refused, not the length.
    EXPECT_FALSE(CKeySettings::ParseKey("000102030405060708090a0b0c0d0e 0"));
    EXPECT_FALSE(CKeySettings::ParseKey("0x0102030405060708090a0b0c0d0e0f"));
}

} // namespace
