/*
 * Checks how the machine id is chosen and where the hall's files are looked for. Given adapter
 * addresses, MachineIdFor spells them out as hex digits; without any it takes the id stored in the
 * ini file, or makes a random one and stores it. The HallFolderTest fixture points
 * GAMEHALL_SYSTEM_DIR at a temporary folder, so its tests start with no stored id. The fallback
 * folders and the packing of addresses are tested without the fixture.
 */
#include "client/hall/MachineId.h"

#include "client/hall/HallFiles.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

class HallFolderTest : public ::testing::Test {
protected:
    testing_support::TempDir folder;
    // Must stay below folder: members are initialised in order of declaration, and this one reads
    // folder.Path().
    testing_support::ScopedEnvironmentVariable systemFolder { "GAMEHALL_SYSTEM_DIR", folder.Path() };
};

bool IsLowerHex(const std::string& text)
{
    // An empty text passes too, so the caller checks the length separately.
    return text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

TEST_F(HallFolderTest, EthernetAddressesGiveThirtyOneHexDigits)
{
    const std::string id = MachineIdFor({ { 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E } });
    // An address gives 12 digits and zeros fill the id up to 31, here 19 of them; two addresses
    // give 24 digits and 7 zeros.
    EXPECT_EQ(id, "001a2b3c4d5e" + std::string(19, '0'));
    const std::string two = MachineIdFor({ { 1, 2, 3, 4, 5, 6 }, { 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF } });
    EXPECT_EQ(two, "010203040506aabbccddeeff0000000");
    EXPECT_FALSE(platform::FileExists(GetHallSystemIniPath())) << "nothing stored for adapters";
}

TEST_F(HallFolderTest, StoredUniqueIdIsUsedTrimmedAndCut)
{
    WritePrivateProfileString("SYSTEM", "UniqueID", "  abc123  ", GetHallSystemIniPath().c_str());
    EXPECT_EQ(MachineIdFor({}), "abc123");
    const std::string longId(40, 'f');
    WritePrivateProfileString("SYSTEM", "UniqueID", longId.c_str(), GetHallSystemIniPath().c_str());
    EXPECT_EQ(MachineIdFor({}), std::string(31, 'f'));
}

TEST_F(HallFolderTest, WithoutAdaptersOrStoredIdARandomIdIsStoredAndKept)
{
    const std::string first = MachineIdFor({});
    // A random id has 30 digits, one less than an id made from adapters.
    EXPECT_EQ(first.size(), 30u);
    EXPECT_TRUE(IsLowerHex(first));
    EXPECT_EQ(platform::ReadProfileString("SYSTEM", "UniqueID", "", GetHallSystemIniPath()), first);
    EXPECT_EQ(MachineIdFor({}), first);

    // Blanks are trimmed to nothing, which counts as no stored id, so a new one is made.
    WritePrivateProfileString("SYSTEM", "UniqueID", "   ", GetHallSystemIniPath().c_str());
    const std::string second = MachineIdFor({});
    EXPECT_EQ(second.size(), 30u);
    EXPECT_NE(second, first);
}

TEST_F(HallFolderTest, MachineIdFieldIsTerminated)
{
    char field[kMachineIdFieldSize];
    // Filled with 'x' so that a missing terminator would show up as extra characters in the
    // comparison below.
    std::memset(field, 'x', sizeof field);
    const std::string id = GetMachineId(field);
    EXPECT_FALSE(id.empty());
    EXPECT_LE(id.size(), 31u);
    EXPECT_EQ(std::string(field), id);
}

TEST_F(HallFolderTest, HallPathsFollowExePath)
{
    EXPECT_EQ(GetHallSystemIniPath(), folder.Path() + "hqnw.ini");
    EXPECT_EQ(GetHallExePath(), "");
    EXPECT_EQ(GetHallFolder(), "");
    WritePrivateProfileString("SYSTEM", "ExePath", "C:\\Games\\Hall\\hall.exe", GetHallSystemIniPath().c_str());
    EXPECT_EQ(GetHallExePath(), "C:\\Games\\Hall\\hall.exe");
    // The folder comes back with forward slashes and a closing slash, while the exe path keeps the
    // form it was stored in.
    EXPECT_EQ(GetHallFolder(), "C:/Games/Hall/");
    EXPECT_EQ(GetAdvertDomainFile(), "C:/Games/Hall/Share/advert/domain.dat");
}

TEST(HallSystemFolder, FallsBackToTheConfigFolders)
{
    const testing_support::ScopedEnvironmentVariable noSystemFolder("GAMEHALL_SYSTEM_DIR", nullptr);
    {
        const testing_support::ScopedEnvironmentVariable config("XDG_CONFIG_HOME", "/tmp/cfg");
        EXPECT_EQ(GetHallSystemFolder(), "/tmp/cfg/gamehall/");
    }
    // XDG_CONFIG_HOME is used as the parent folder directly; HOME gets .config in between.
    const testing_support::ScopedEnvironmentVariable noConfig("XDG_CONFIG_HOME", nullptr);
    const testing_support::ScopedEnvironmentVariable home("HOME", "/home/someone");
    EXPECT_EQ(GetHallSystemFolder(), "/home/someone/.config/gamehall/");
}

TEST(EthernetMacs, AsManyAddressesAsFitIn128Bytes)
{
    std::vector<platform::HardwareAddress> many(25, platform::HardwareAddress { 1, 2, 3, 4, 5, 6 });
    std::uint8_t buffer[kMacBufferSize] = {};
    // 25 addresses would need 150 bytes. 21 fit and fill 126, so byte 125 ends the last whole
    // address and byte 126 stays zero. The return value counts the addresses given, not those
    // packed.
    EXPECT_EQ(PackEthernetMacs(many, buffer), 25);
    EXPECT_EQ(buffer[125], 6);
    EXPECT_EQ(buffer[126], 0);
}
