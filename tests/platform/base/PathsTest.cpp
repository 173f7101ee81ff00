/*
 * Checks path handling that takes backslashes, GBK names and any letter case to the real, UTF-8
 * named files of a case-sensitive file system. The tests lay out files under known spellings, call
 * the functions with other spellings, and look at the disk directly to confirm the result. The
 * current folder, the program folder and the environment belong to the whole process, so tests
 * that change them do so through scoped guards or set them back.
 */
#include "platform/base/Paths.h"

#include "platform/base/Wildcard.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using testing_support::Gbk;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::Utf8;
using testing_support::WriteFile;

namespace {

// Keeps the order of the entries, so comparing the names also checks how the listing is sorted.
std::vector<std::string> Names(const std::vector<DirEntry>& entries)
{
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(entry.name);
    return names;
}

} // namespace

TEST(Paths, BackslashesBecomeSlashesButNeverInsideACharacter)
{
    EXPECT_EQ(ToSlashes("skins\\skin1\\skin.ini"), "skins/skin1/skin.ini");
    // 0x81 0x5C is one GBK character whose second byte is a backslash.
    EXPECT_EQ(ToSlashes("a\\\x81\x5C\\b"), "a/\x81\x5C/b");
}

TEST(Paths, ResolvesEveryComponentWithoutRegardToCase)
{
    TempDir dir;
    std::filesystem::create_directories(dir.Path() + "Sound/Effects");
    std::filesystem::create_directories(dir.Path() + Utf8(u8"皮肤/Skin1"));
    WriteFile(dir.Path() + "Sound/Effects/Click.WAV", "RIFF");
    WriteFile(dir.Path() + Utf8(u8"皮肤/Skin1/skin.ini"), "[SKIN]");

    std::string base = dir.Path(); // UTF-8 and ASCII here, so also valid GBK
    // The part behind base differs from the disk in case and separators; the answer has the
    // spelling found on disk.
    EXPECT_EQ(ResolvePath(base + "sound\\effects\\click.wav"), base + "Sound/Effects/Click.WAV");
    EXPECT_EQ(ResolvePath(base + "SOUND/EFFECTS/"), base + "Sound/Effects/");
    // The name goes in as GBK bytes and comes out as the UTF-8 bytes used on disk.
    EXPECT_EQ(ResolvePath(base + "皮肤\\SKIN1\\Skin.INI"), base + Utf8(u8"皮肤/Skin1/skin.ini"));
    // What does not exist yet is kept as given, after the part that does.
    EXPECT_EQ(ResolvePath(base + "sound\\New\\File.txt"), base + "Sound/New/File.txt");
    // A doubled slash becomes one, while the trailing slash in the case above is kept.
    EXPECT_EQ(ResolvePath(base + "sound//effects"), base + "Sound/Effects");

    EXPECT_TRUE(FileExists(base + "SOUND\\effects\\CLICK.wav"));
    EXPECT_FALSE(DirectoryExists(base + "SOUND\\effects\\CLICK.wav"));
    EXPECT_TRUE(DirectoryExists(base + "sound\\EFFECTS"));
    EXPECT_FALSE(FileExists(base + "sound"));
    EXPECT_TRUE(PathExists(base + "sound"));
    EXPECT_FALSE(PathExists(base + "nothing"));
}

TEST(Paths, AnExactNameWinsOverOneThatDiffersByCase)
{
    TempDir dir;
    // The two folders differ only by case, so this test needs a file system that tells them apart.
    std::filesystem::create_directories(dir.Path() + "Sound");
    std::filesystem::create_directories(dir.Path() + "sound");
    WriteFile(dir.Path() + "Sound/a.wav", "upper");
    WriteFile(dir.Path() + "sound/b.wav", "lower");
    // Each file is in only one of the folders, so taking the wrong folder would also miss the
    // file.
    EXPECT_EQ(ResolvePath(dir.Path() + "sound\\b.wav"), dir.Path() + "sound/b.wav");
    EXPECT_EQ(ResolvePath(dir.Path() + "Sound\\a.wav"), dir.Path() + "Sound/a.wav");
    // Neither spelled so: the first in byte order, every time.
    EXPECT_EQ(ResolvePath(dir.Path() + "SOUND"), dir.Path() + "Sound");
}

TEST(Paths, RelativePathsResolveAgainstTheCurrentFolder)
{
    TempDir dir;
    std::filesystem::create_directories(dir.Path() + "Temp");
    // Declared after dir and so destroyed before it: the process leaves the folder before the
    // folder is removed.
    const testing_support::ScopedCurrentPath workingFolder(dir.Path());
    // The answer stays relative, and a leading "./" is kept, rather than turning into a full path.
    EXPECT_EQ(ResolvePath("temp\\shot.jpg"), "Temp/shot.jpg");
    EXPECT_EQ(ResolvePath(".\\TEMP"), "./Temp");
}

TEST(Paths, ListsAFolderWithWildcardsAndFlags)
{
    TempDir dir;
    std::filesystem::create_directories(dir.Path() + "skins/Skin1");
    std::filesystem::create_directories(dir.Path() + "skins/skin2");
    WriteFile(dir.Path() + "skins/readme", "12345");
    WriteFile(dir.Path() + "skins/Old.INI", "x");
    WriteFile(dir.Path() + Utf8(u8"skins/方案.ini"), "x");
    ASSERT_EQ(chmod((dir.Path() + "skins/Old.INI").c_str(), 0444), 0);

    auto all = ListFolder(dir.Path() + "SKINS\\", "*.*");
    // "*.*" also takes names without a dot, such as readme. The order ignores case: by plain bytes
    // Skin1 would come before readme. The last name is UTF-8 on disk and GBK in the entry.
    EXPECT_EQ(Names(all), (std::vector<std::string> { "Old.INI", "readme", "Skin1", "skin2", "方案.ini" }));
    // Stops the test before the entries are read by index.
    ASSERT_EQ(all.size(), 5u);
    EXPECT_TRUE(all[0].isReadOnly);
    EXPECT_FALSE(all[0].isDirectory);
    EXPECT_EQ(all[1].size, 5u);
    EXPECT_FALSE(all[1].isReadOnly);
    EXPECT_TRUE(all[2].isDirectory);

    EXPECT_EQ(Names(ListFolder(dir.Path() + "skins", "*.ini")), (std::vector<std::string> { "Old.INI", "方案.ini" }));
    EXPECT_EQ(Names(ListFolder(dir.Path() + "skins", "SKIN?")), (std::vector<std::string> { "Skin1", "skin2" }));
    // Each '?' stands for one character, so the two Chinese characters match although they are
    // four bytes in GBK. Old.INI has three letters before the dot and stays out.
    EXPECT_EQ(Names(ListFolder(dir.Path() + "skins", "??.ini")), (std::vector<std::string> { "方案.ini" }));
    EXPECT_TRUE(ListFolder(dir.Path() + "missing").empty());

    // Skin1 and skin2 both match; the answer is the one that comes first in the listing's order.
    auto first = FindFirstMatch(dir.Path() + "skins\\skin*");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "Skin1");
    EXPECT_TRUE(FindFirstMatch(dir.Path() + "skins\\README"));
    EXPECT_FALSE(FindFirstMatch(dir.Path() + "skins\\*.bmp"));
}

TEST(Paths, WildcardsMatchCharactersNotBytes)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // A pattern must cover the whole name, so "*.ini" does not take "skin.ini.bak". In "aXbYbZc"
    // the stars stand for "X" and "YbZ". The pair 0x81 0x41 and 0x81 0x61 are different
    // characters, so their second bytes are not compared as letters without case.
    const Case cases[] = {
        { "*.*", "noext", true },
        { "*", "", true },
        { "*.bmp", "12.BMP", true },
        { "12*.bmp", "12_0.bmp", true },
        { "12*.bmp", "2_0.bmp", false },
        { "?", "中", true },
        { "??", "中", false },
        { "a*b*c", "aXbYbZc", true },
        { "a*b*c", "aXbYbZ", false },
        { "*.ini", "skin.ini.bak", false },
        { "\x81\x41", "\x81\x61", false },
        { "", "", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST(Paths, ReadsWritesAndReplacesWholeFiles)
{
    TempDir dir;
    std::string path = dir.Path() + "Temp\\Notice.TXT";
    EXPECT_FALSE(ReadFileBytes(path));
    EXPECT_FALSE(WriteFileBytes(path, "x")); // no folder yet
    ASSERT_TRUE(CreateFolders(dir.Path() + "Temp\\Deep\\Er"));
    EXPECT_TRUE(DirectoryExists(dir.Path() + "temp/deep/er"));
    EXPECT_TRUE(CreateFolders(dir.Path() + "TEMP")); // exists already, under another case

    // The length is given because the text holds a zero byte, at which a plain literal would end:
    // 8 characters, the zero and 0xFF make 10.
    std::string bytes("<notify>\0\xFF", 10);
    ASSERT_TRUE(WriteFileBytes(path, bytes));
    EXPECT_EQ(ReadFile(dir.Path() + "Temp/Notice.TXT"), bytes);
    EXPECT_EQ(ReadFileBytes(dir.Path() + "temp\\notice.txt"), bytes);

    // Sets a known mode, so that the check below can tell whether replacing the contents keeps the
    // file's permissions.
    ASSERT_EQ(chmod((dir.Path() + "Temp/Notice.TXT").c_str(), 0600), 0);
    ASSERT_TRUE(ReplaceFileBytes(dir.Path() + "TEMP\\NOTICE.txt", "new"));
    EXPECT_EQ(ReadFile(dir.Path() + "Temp/Notice.TXT"), "new");
    struct stat info;
    ASSERT_EQ(stat((dir.Path() + "Temp/Notice.TXT").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The full listing shows that replacing left no extra file behind and made no second one
    // spelled NOTICE.txt.
    EXPECT_EQ(Names(ListFolder(dir.Path() + "Temp")), (std::vector<std::string> { "Deep", "Notice.TXT" }));

    EXPECT_FALSE(ReadFileBytes(dir.Path() + "Temp")); // a folder is no file
    EXPECT_FALSE(ReplaceFileBytes(dir.Path() + "Temp", "x"));
}

TEST(Paths, ProgramFolderIsTheExecutablesFolderUnlessSetForTests)
{
    char real[4096];
    // readlink writes no terminating zero, so the string below is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", real, sizeof(real) - 1);
    ASSERT_GT(length, 0);
    std::string exe(real, static_cast<std::size_t>(length));
    EXPECT_EQ(GetProgramPath(), exe);
    EXPECT_EQ(GetProgramFolder(), exe.substr(0, exe.rfind('/') + 1));

    // The empty answer means that no folder was set before. The given one is stored with forward
    // slashes and a slash at its end.
    EXPECT_EQ(SetProgramFolderForTesting("C:\\Game"), "");
    EXPECT_EQ(GetProgramFolder(), "C:/Game/");
    // The setter answers the folder it replaced, for the caller to put back.
    EXPECT_EQ(SetProgramFolderForTesting(""), "C:/Game/");
    EXPECT_EQ(GetProgramFolder(), exe.substr(0, exe.rfind('/') + 1));
}

TEST(Paths, TheSystemFolderComesFromTheHallsSettingElseTheConfigFolder)
{
    {
        // Ends with its block, so the hall's setting does not reach the checks below.
        testing_support::ScopedEnvironmentVariable hall("GAMEHALL_SYSTEM_DIR", "/tmp/hall-system");
        EXPECT_EQ(GetSystemFolder(), "/tmp/hall-system/");
    }
    // Null takes the variable away for the rest of the test; a value set on the machine would
    // otherwise decide the results.
    testing_support::ScopedEnvironmentVariable noHall("GAMEHALL_SYSTEM_DIR", nullptr);
    {
        testing_support::ScopedEnvironmentVariable config("XDG_CONFIG_HOME", "/tmp/config/");
        // The setting already ends in a slash, and it is not doubled.
        EXPECT_EQ(GetSystemFolder(), "/tmp/config/gamehall/");
    }
    // A relative config folder is passed over, and the answer is built from HOME and ".config"
    // instead.
    testing_support::ScopedEnvironmentVariable relativeConfig("XDG_CONFIG_HOME", "relative/config");
    testing_support::ScopedEnvironmentVariable home("HOME", "/home/player");
    EXPECT_EQ(GetSystemFolder(), "/home/player/.config/gamehall/");
}
