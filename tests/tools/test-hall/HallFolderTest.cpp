/*
 * Checks that the test hall writes what the client reads. CHallFolder lays out a hall's files
 * under a temporary root as it is constructed, and the tests read them back through the client's
 * own path functions, the profile reader and an AES decipherer. ExportSystemFolder has to be
 * called before the client's path functions can find the folder. The last test does the same for
 * the launch command line, built by the test hall and parsed by the client.
 */
#include "tools/test-hall/HallFolder.h"

#include "client/hall/HallCommandLine.h"
#include "client/hall/HallFiles.h"
#include "foundation/AesCipher.h"
#include "platform/base/Profile.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/TempDir.h"
#include "tools/test-hall/HallLaunch.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using test_hall::CHallFolder;
using test_hall::HallFolderContents;

namespace {

// 16 bytes, the 128 bits that SetKey is told below. The folder enciphers with this key and
// DecipherAllowList deciphers with it, so both must use the same one.
const CKeySettings::Key kAllowListKey = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };

// Turns the allow list back into host names. Each record is 64 bytes, four AES blocks deciphered
// independently of one another; a remainder shorter than a record is ignored.
std::vector<std::string> DecipherAllowList(const std::string& bytes)
{
    CAesCipher cipher;
    cipher.SetKey(kAllowListKey.data(), 128);
    std::vector<std::string> hosts;
    for (std::size_t at = 0; at + 64 <= bytes.size(); at += 64) {
        // One byte longer than a record and zeroed, so that even a host filling all 64 bytes is
        // terminated. A shorter host ends at its first zero byte when the string is made.
        char record[65] = {};
        for (std::size_t block = 0; block < 64; block += 16)
            cipher.DecryptBlock(bytes.data() + at + block, record + block);
        hosts.emplace_back(record);
    }
    return hosts;
}

} // namespace

TEST(HallFolder, ClientFindsTheHallThroughItsSystemFolder)
{
    testing_support::TempDir root;
    HallFolderContents contents;
    contents.userIds = { 10001, 10002 };
    contents.uniqueId = "00aabbccddeeff";
    contents.allowedHosts = { "127.0.0.1", "example.test" };
    CHallFolder folder(root.Path(), contents, &kAllowListKey);
    folder.ExportSystemFolder();

    EXPECT_EQ(GetHallSystemIniPath(), folder.SystemIniPath());
    EXPECT_EQ(GetHallExePath(), folder.HallProgramPath());
    EXPECT_EQ(GetHallFolder(), folder.HallFolder());
    EXPECT_EQ(GetAdvertDomainFile(), folder.AllowListPath());
    EXPECT_EQ(platform::ReadProfileString("SYSTEM", "UniqueID", "", folder.SystemIniPath()), "00aabbccddeeff");

    struct stat info { };
    ASSERT_EQ(::stat(folder.HallProgramPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR)) << "ExePath names an executable file";

    // The default of 9 tells a written 0 from a missing key, which would read as 9.
    EXPECT_EQ(platform::ReadProfileInt("PROXY", "Need", 9, folder.HallIniPath()), 0) << "direct by default";
    for (std::int32_t user : contents.userIds)
        EXPECT_EQ(platform::ReadProfileInt("PLAYER", "FriendColor", 0, folder.UserDataPath(user)), 8421440);
    EXPECT_EQ(testing_support::Gbk(platform::ReadProfileString("Remark", "1", "", folder.FaceFolder() + "face.ini")),
        testing_support::Gbk("微笑"));

    const std::string list = testing_support::ReadFile(folder.AllowListPath());
    // One record for each of the two hosts. DecipherAllowList has the 64 written out, so a change
    // of the record size has to be made there too.
    EXPECT_EQ(list.size(), 2 * CHallFolder::kAllowListRecordSize);
    EXPECT_EQ(DecipherAllowList(list), contents.allowedHosts);
}

TEST(HallFolder, ProxySettingsAndFacePictures)
{
    testing_support::TempDir root;
    HallFolderContents contents;
    contents.nFaceCount = 2;
    // Filled by position: the values are read back below as Need, Port, Sock and, from the last
    // one, pwd. A member put in between would shift them.
    contents.proxy = test_hall::HallProxySettings { 1, 3128, 4, "127.0.0.1", "user", "secret" };
    CHallFolder folder(root.Path(), contents, nullptr);

    EXPECT_EQ(platform::ReadProfileInt("PROXY", "Need", 0, folder.HallIniPath()), 1);
    EXPECT_EQ(platform::ReadProfileInt("PROXY", "Port", 0, folder.HallIniPath()), 3128);
    EXPECT_EQ(platform::ReadProfileInt("PROXY", "Sock", 0, folder.HallIniPath()), 4);
    EXPECT_EQ(platform::ReadProfileString("PROXY", "pwd", "", folder.HallIniPath()), "secret");
    struct stat info { };
    ASSERT_EQ(::stat(folder.HallIniPath().c_str(), &info), 0);
    // 077 picks the permission bits of the group and of others. Mode 0600 leaves 0, while 0644
    // would leave 044 and fail.
    EXPECT_EQ(info.st_mode & 077, 0u) << "the proxy password is the user's alone";

    const std::string bitmap = testing_support::ReadFile(folder.FaceFolder() + "2.bmp");
    // 54 bytes are the two headers of a bitmap, 14 and 40, so the reads at offsets 0 and 2 below
    // stay inside the data.
    ASSERT_GE(bitmap.size(), 54u);
    EXPECT_EQ(bitmap.substr(0, 2), "BM");
    std::uint32_t fileSize = 0;
    // Copied out because the size stands at offset 2, where a 32-bit read through a pointer would
    // not be aligned.
    std::memcpy(&fileSize, bitmap.data() + 2, 4);
    EXPECT_EQ(fileSize, bitmap.size());
    EXPECT_FALSE(std::filesystem::exists(folder.FaceFolder() + "3.bmp")) << "only the faces asked for";
    EXPECT_FALSE(std::filesystem::exists(folder.AllowListPath())) << "no key, no list";
}

TEST(HallFolder, DrawnFacesAreCopiedInPlaceOfTheStandIns)
{
    testing_support::TempDir drawn;
    // The numbers leave a gap on purpose: faces are taken over under their own names, and number 2
    // must not be filled in.
    testing_support::WriteFile(drawn.File("1.bmp"), "BM one");
    testing_support::WriteFile(drawn.File("12.bmp"), "BM twelve");
    testing_support::WriteFile(drawn.File("face.ini"), "[Remark]\r\n12=hi\r\n");
    testing_support::WriteFile(drawn.File("notes.txt"), "not a face");
    testing_support::TempDir root;
    HallFolderContents contents;
    contents.faceSource = drawn.Path();
    CHallFolder folder(root.Path(), contents, nullptr);
    EXPECT_EQ(testing_support::ReadFile(folder.FaceFolder() + "12.bmp"), "BM twelve");
    EXPECT_EQ(testing_support::ReadFile(folder.FaceFolder() + "1.bmp"), "BM one");
    EXPECT_EQ(platform::ReadProfileString("Remark", "12", "", folder.FaceFolder() + "face.ini"), "hi");
    EXPECT_FALSE(std::filesystem::exists(folder.FaceFolder() + "2.bmp")) << "no stand-in beside them";
    EXPECT_FALSE(std::filesystem::exists(folder.FaceFolder() + "notes.txt"));

    // A folder that is missing, or holds no face, is a mistake of the caller's, said at once.
    testing_support::TempDir empty;
    for (const std::string& source : { empty.Path(), empty.Path() + "missing/" }) {
        // A new root for each source, so the source folder is the one thing that can make the
        // constructor throw.
        testing_support::TempDir other;
        contents.faceSource = source;
        EXPECT_THROW(CHallFolder(other.Path(), contents, nullptr), std::runtime_error) << source;
    }
}

TEST(HallLaunch, CommandLineCarriesEveryFieldTheClientReads)
{
    // The numbers set here all differ, so two fields swapped on the way are noticed. 65537 does
    // not fit in 16 bits and would come back as 1 if it were cut to them.
    test_hall::HallLaunchFields fields;
    fields.nGameId = 1001;
    fields.serverHost = "127.0.0.1";
    fields.nRoomId = 7;
    fields.nHallWindow = 65537;
    fields.nHallValue = 5;
    fields.nUserId = 10001;
    fields.nTableNo = 3;
    fields.nChair = 2;
    fields.nLookOn = 1;
    // The bar and the quote would upset the command line if they were passed on as they are; each
    // comes back as a space, and the port and room values checked after the title show that they
    // kept their places.
    fields.title = "四人|麻将\"";
    fields.nServerPort = 4321;
    fields.nRoomFlags = 0x4004;
    fields.nRoomOptions = 0x40;
    fields.nRoomWord = 99;
    const auto parsed = HallCommandLine::Parse(test_hall::BuildHallCommandLine(fields), 21393);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->nGameId, 1001);
    EXPECT_EQ(parsed->serverHost, "127.0.0.1");
    EXPECT_EQ(parsed->nRoomId, 7);
    EXPECT_EQ(parsed->nHallWindow, 65537u);
    EXPECT_EQ(parsed->nHallValue, 5);
    EXPECT_EQ(parsed->nUserId, 10001);
    EXPECT_EQ(parsed->nTableNo, 3);
    EXPECT_EQ(parsed->nChair, 2);
    EXPECT_EQ(parsed->nLookOn, 1);
    // Not among the fields set above; a plain launch reads as 0.
    EXPECT_EQ(parsed->nRelaunched, 0);
    EXPECT_EQ(testing_support::Gbk(parsed->title), testing_support::Gbk("四人 麻将 ")) << "no field shifts";
    EXPECT_EQ(parsed->nServerPort, 4321);
    EXPECT_EQ(parsed->roomFlags, 0x4004);
    EXPECT_EQ(parsed->roomOptions, 0x40);
    EXPECT_EQ(parsed->roomWord, 99);
}
