/*
 * Runs the profile functions against small INI files in a temporary directory and compares what
 * they return, and what they leave on disk, with exact text. Each test gets its own directory and
 * path from the fixture. The fixture's two read helpers guard the end of the buffer with a marker
 * byte and leave the returned count in a shared field, so a count has to be checked before the
 * next read replaces it. Reading tests write a file and then query it, while writing tests change
 * it through the calls and compare the raw bytes afterwards. The Windows-style calls and the
 * platform functions are used side by side on the same file.
 */
#include "platform/base/Profile.h"

#include "tests/support/GbkPrint.h"
#include "tests/support/TempDir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

using testing_support::Gbk;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

class ProfileTest : public testing::Test {
protected:
    // Builds the result from the returned count, not from the terminating zero, so a wrong count
    // shows up as a wrong string. A null default is passed on as it is.
    std::string Read(const char* section, const char* key, const char* defaultValue = "", DWORD size = 260)
    {
        // One byte more than the call is told about: the 'X' at index size must survive, whatever
        // the call writes into the bytes before it.
        std::vector<char> buffer(size + 1, 'X');
        DWORD count = GetPrivateProfileString(section, key, defaultValue, buffer.data(), size, m_file.c_str());
        lastCount = count;
        EXPECT_EQ(buffer[size], 'X') << "wrote past the buffer";
        return std::string(buffer.data(), count);
    }
    // The whole buffer of a list call, zeros included.
    std::string ReadList(const char* section, DWORD size)
    {
        // A null key asks for the key names of the section, and a null section for the section
        // names. The default plays no part in a list, so "ignored" must not turn up in the result.
        std::vector<char> buffer(size + 1, 'X');
        lastCount = GetPrivateProfileString(section, nullptr, "ignored", buffer.data(), size, m_file.c_str());
        EXPECT_EQ(buffer[size], 'X') << "wrote past the buffer";
        // Returns all size bytes, not just the counted ones, so that tests can see the closing
        // zeros and any 'X' the call left untouched.
        return std::string(buffer.data(), size);
    }

    TempDir m_dir;
    // Built from m_dir, so it has to stay declared after it: members are initialized in order of
    // declaration. The file itself does not exist until a test writes it.
    std::string m_file = m_dir.File("game.ini");
    DWORD lastCount = 0;
};

} // namespace

TEST_F(ProfileTest, LooksUpSectionsAndKeysWithoutRegardToCaseOnCrLfAndLfLines)
{
    // Mixes CRLF and LF ends, blanks around names and values, a line without '=' and a last line
    // without an end, so one file covers the parsing rules checked below.
    WriteFile(m_file,
        "; settings\r\n"
        "[SKIN]\r\n"
        "Path = C:\\Game\\skins\\skin1\\skin.ini  \r\n"
        "  Name=方案一\n"
        "[GameSet]\n"
        "QuickCatch=0\n"
        "Silence = 1 ; not a comment\n"
        "Empty=\n"
        "NoEquals\n"
        "Last=tail");
    EXPECT_EQ(Read("skin", "PATH"), "C:\\Game\\skins\\skin1\\skin.ini");
    // Blanks around the requested section name are ignored, as are the ones before the key in the
    // file.
    EXPECT_EQ(Gbk(Read(" Skin ", "name")), Gbk("方案一"));
    EXPECT_EQ(Read("GAMESET", "silence"), "1 ; not a comment");
    EXPECT_EQ(Read("GameSet", "Last"), "tail");
    EXPECT_EQ(Read("GameSet", "Empty", "dflt"), ""); // present but empty is not missing
    EXPECT_EQ(Read("GameSet", "NoEquals", "dflt"), "dflt");
    EXPECT_EQ(Read("GameSet", "Path", "dflt"), "dflt"); // the key of another section
    EXPECT_EQ(Read("Missing", "Path", "dflt  "), "dflt"); // the default loses trailing blanks
    EXPECT_EQ(Read("GameSet", "Missing", nullptr), "");

    EXPECT_EQ(GetPrivateProfileInt("gameset", "QUICKCATCH", 1, m_file.c_str()), 0u);
    // Reading the number stops at the first character that is no digit, so "1 ; not a comment"
    // gives 1.
    EXPECT_EQ(GetPrivateProfileInt("GameSet", "Silence", 7, m_file.c_str()), 1u);
    EXPECT_EQ(platform::ReadProfileString("skin", "name", "", m_file), "方案一");
    EXPECT_EQ(platform::ReadProfileInt("GameSet", "Missing", 42, m_file), 42);
}

TEST_F(ProfileTest, IntegersFollowTheWindowsRules)
{
    // Digits count up to the first other character, so B gives 12. C has text but no digits and
    // gives 0, while an empty D and a missing key give the default 5. The quotes of F go before
    // the number is read.
    WriteFile(m_file, "[AI]\nA=-15\nB=12abc\nC=abc\nD=\nE=+7\nF=\"33\"\nG=99999999999\n");
    struct Case {
        const char* key;
        int expected;
    };
    const Case cases[] = {
        { "A", -15 }, { "B", 12 }, { "C", 0 }, { "D", 5 }, { "E", 7 }, { "F", 33 }, { "Missing", 5 },
        { "G", static_cast<int>(99999999999ull & 0xFFFFFFFFull) }, // wraps, never overflows
    };
    // The 5 passed as default differs from the other expected values, so a fallback cannot be
    // mistaken for a parsed number.
    for (const auto& c : cases)
        EXPECT_EQ(platform::ReadProfileInt("AI", c.key, 5, m_file), c.expected) << c.key;
}

TEST_F(ProfileTest, QuotesAroundAWholeValueAreDropped)
{
    // The blank inside A's quotes survives because trimming does not reach past them. E is a
    // single quote mark, which cannot be a pair and stays, while F is an empty pair and becomes an
    // empty value.
    WriteFile(m_file, "[S]\nA=\"quoted value \"\nB='single'\nC=\"unbalanced\nD=\"a\" and \"b\"\nE=\"\nF=''\n");
    EXPECT_EQ(Read("S", "A"), "quoted value ");
    EXPECT_EQ(Read("S", "B"), "single");
    EXPECT_EQ(Read("S", "C"), "\"unbalanced");
    EXPECT_EQ(Read("S", "D"), "a\" and \"b"); // the outer pair goes, as on Windows
    EXPECT_EQ(Read("S", "E"), "\"");
    EXPECT_EQ(Read("S", "F"), "");
}

TEST_F(ProfileTest, SingleValuesAreCutToTheBufferWithoutSplittingACharacter)
{
    WriteFile(m_file, "[S]\nAscii=abcdef\nWide=ab中文\n");
    EXPECT_EQ(Read("S", "Ascii", "", 4), "abc");
    EXPECT_EQ(lastCount, 3u); // size - 1
    // Six characters and the terminating zero fill a size of 7 exactly, so nothing is cut; a size
    // of 1 has room for the zero only.
    EXPECT_EQ(Read("S", "Ascii", "", 7), "abcdef");
    EXPECT_EQ(Read("S", "Ascii", "", 1), "");
    EXPECT_EQ(Gbk(Read("S", "Wide", "", 4)), Gbk("ab")); // room for 3 text bytes: 中 would be split
    EXPECT_EQ(lastCount, 2u); // so one byte short of size - 1
    EXPECT_EQ(Gbk(Read("S", "Wide", "", 5)), Gbk("ab中"));
    EXPECT_EQ(Read("S", "Missing", "default", 4), "def"); // the default is cut the same way

    // With a size of 0 there is no room even for the terminating zero, so the call must leave the
    // buffer alone and return 0.
    char untouched = 'X';
    EXPECT_EQ(GetPrivateProfileString("S", "Ascii", "", &untouched, 0, m_file.c_str()), 0u);
    EXPECT_EQ(untouched, 'X');
}

TEST_F(ProfileTest, ListsSectionNamesAndKeysAndCutsThemTheWindowsWay)
{
    // [One] and [one] are the same section, and so are the keys A and a. The first spelling is the
    // one listed.
    WriteFile(m_file, "[One]\r\nA=1\r\n;B=comment\r\nbare\r\n[Two]\r\nLong=x\r\n[one]\r\nC=3\r\na=dup\r\n");
    EXPECT_EQ(ReadList(nullptr, 32).substr(0, 9), std::string("One\0Two\0\0", 9));
    // The count takes in the zero after each name but not the final one: "One" and "Two" with
    // their zeros make 4 + 4 = 8.
    EXPECT_EQ(lastCount, 8u);
    std::vector<char> names(32, 'X');
    EXPECT_EQ(GetPrivateProfileSectionNames(names.data(), 32, m_file.c_str()), 8u);
    EXPECT_EQ(std::string(names.data(), 9), std::string("One\0Two\0\0", 9));

    // Keys of every section of that name, each once; comments and bare lines are no keys.
    EXPECT_EQ(ReadList("ONE", 16).substr(0, 5), std::string("A\0C\0\0", 5));
    EXPECT_EQ(lastCount, 4u);
    EXPECT_EQ(platform::ReadProfileKeys("one", m_file), (std::vector<std::string> { "A", "C" }));
    EXPECT_EQ(platform::ReadProfileSectionNames(m_file), (std::vector<std::string> { "One", "Two" }));

    // Cut: the last name is shortened and the list still ends in two zeros; size - 2.
    EXPECT_EQ(ReadList(nullptr, 7), std::string("One\0T\0\0", 7));
    // Of 7 bytes, two are kept for the closing zeros, which leaves 5: "One", its zero and the "T"
    // of "Two".
    EXPECT_EQ(lastCount, 5u);
    EXPECT_EQ(ReadList(nullptr, 8), std::string("One\0Tw\0\0", 8));
    EXPECT_EQ(lastCount, 6u);
    EXPECT_EQ(ReadList(nullptr, 2), std::string("\0\0", 2));
    EXPECT_EQ(lastCount, 0u);
    // An empty list still gets its two zeros, and the bytes behind them are not touched.
    EXPECT_EQ(ReadList("Missing", 4), std::string("\0\0XX", 4));
    EXPECT_EQ(lastCount, 0u);
}

TEST_F(ProfileTest, ACutListNeverSplitsADoubleByteName)
{
    WriteFile(m_file, "[S]\n中文=1\nab=2\n");
    // Room for "中" plus half of "文": the half goes, zeros fill the rest.
    EXPECT_EQ(ReadList("S", 5), std::string("中\0\0\0", 5));
    // Still size - 2, although only two bytes of text are left: the dropped half was replaced by a
    // zero that counts. A cut single value returns the shorter length instead.
    EXPECT_EQ(lastCount, 3u);
}

TEST_F(ProfileTest, SectionListingGivesItsEntries)
{
    // Blanks around '=' are dropped, and comments and empty lines are left out. The bare line is
    // listed here, although it does not count as a key elsewhere.
    WriteFile(m_file, "[PROXY]\nNeed = 1\n; comment\n\nHost=127.0.0.1\nbare\n[Other]\nX=1\n");
    std::vector<char> buffer(64, 'X');
    DWORD count = GetPrivateProfileSection("proxy", buffer.data(), 64, m_file.c_str());
    EXPECT_EQ(std::string(buffer.data(), count + 1), std::string("Need=1\0Host=127.0.0.1\0bare\0\0", 28));
    EXPECT_EQ(count, 27u);
    // Cut like the name lists: 10 - 2 leaves 8 bytes, which hold the first entry with its zero and
    // the "H" of the next.
    EXPECT_EQ(GetPrivateProfileSection("proxy", buffer.data(), 10, m_file.c_str()), 8u);
    EXPECT_EQ(std::string(buffer.data(), 10), std::string("Need=1\0H\0\0", 10));
}

TEST_F(ProfileTest, WritingKeepsEveryOtherLineByteForByte)
{
    const std::string original = "; the hall writes this file\r\n"
                                 "\r\n"
                                 "[SYSTEM]\r\n"
                                 "ExePath = C:\\Hall\\hall.exe   ; spaced\r\n"
                                 "UniqueID=old\r\n"
                                 "   odd line without equals\r\n"
                                 "\r\n"
                                 "[其他]\r\n"
                                 "名字=值\r\n";
    WriteFile(m_file, original);
    ASSERT_TRUE(WritePrivateProfileString("system", "uniqueid", "001a2b", m_file.c_str()));
    std::string expected = original;
    // Only the value changes. The key keeps the spelling it has in the file, although the call
    // asked for "uniqueid".
    expected.replace(expected.find("UniqueID=old"), 12, "UniqueID=001a2b");
    EXPECT_EQ(Gbk(ReadFile(m_file)), Gbk(expected));

    // A new key goes after the section's last line, before the blank line.
    ASSERT_TRUE(WritePrivateProfileString("SYSTEM", "New", "v", m_file.c_str()));
    // The + 2 steps over the CRLF that ends the odd line, so the new key lands between that line
    // and the blank one.
    expected.insert(expected.find("\r\n\r\n[其他]") + 2, "New=v\r\n");
    EXPECT_EQ(Gbk(ReadFile(m_file)), Gbk(expected));

    // A new section goes at the end.
    ASSERT_TRUE(WritePrivateProfileString("GAMESET", "Silence", "0", m_file.c_str()));
    expected += "[GAMESET]\r\nSilence=0\r\n";
    EXPECT_EQ(Gbk(ReadFile(m_file)), Gbk(expected));

    EXPECT_EQ(Gbk(Read("其他", "名字")), Gbk("值"));
    EXPECT_EQ(Read("system", "exepath"), "C:\\Hall\\hall.exe   ; spaced");
}

TEST_F(ProfileTest, WritingFollowsTheFilesLineEndsAndMendsAMissingLastEnd)
{
    // The last line has no end, so one must be added before the new key, or the result would be
    // "x=1y=2". The added ends are LF because the file uses LF.
    WriteFile(m_file, "[A]\nx=1");
    ASSERT_TRUE(WritePrivateProfileString("A", "y", "2", m_file.c_str()));
    EXPECT_EQ(ReadFile(m_file), "[A]\nx=1\ny=2\n");
    ASSERT_TRUE(WritePrivateProfileString("B", "z", "3", m_file.c_str()));
    EXPECT_EQ(ReadFile(m_file), "[A]\nx=1\ny=2\n[B]\nz=3\n");
}

TEST_F(ProfileTest, WritingCreatesTheFileAndReadsBack)
{
    EXPECT_EQ(Read("GAMESET", "QuickCatch", "1"), "1"); // no file: the default
    EXPECT_EQ(GetPrivateProfileInt("GAMESET", "QuickCatch", 1, m_file.c_str()), 1u);
    ASSERT_TRUE(WritePrivateProfileString("GAMESET", "QuickCatch", "0", m_file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("GAMESET", "Language", "2", m_file.c_str()));
    // A new file has no line ends to follow, so it gets CRLF.
    EXPECT_EQ(ReadFile(m_file), "[GAMESET]\r\nQuickCatch=0\r\nLanguage=2\r\n");
    EXPECT_EQ(GetPrivateProfileInt("GAMESET", "QuickCatch", 1, m_file.c_str()), 0u);

    // The folder must exist, as on Windows; a failure says so.
    std::string inMissingFolder = m_dir.File("no/such/folder.ini");
    EXPECT_FALSE(WritePrivateProfileString("A", "b", "c", inMissingFolder.c_str()));
    EXPECT_FALSE(WritePrivateProfileString("A", "b", "c", nullptr));
}

TEST_F(ProfileTest, DeletesKeysAndSections)
{
    WriteFile(m_file, "[A]\nx=1\n; note of A\ny=2\n[B]\nz=3\n[a]\nX=again\n");
    // A null value deletes the key from every section of that name: x goes from [A] and X from
    // [a]. The comment and the emptied [a] header stay.
    ASSERT_TRUE(WritePrivateProfileString("a", "X", nullptr, m_file.c_str()));
    EXPECT_EQ(ReadFile(m_file), "[A]\n; note of A\ny=2\n[B]\nz=3\n[a]\n");
    // A null key deletes whole sections, both [A] and [a], together with the comment inside.
    ASSERT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, m_file.c_str()));
    EXPECT_EQ(ReadFile(m_file), "[B]\nz=3\n");
    // Deleting something that is not there succeeds and leaves the file as it was.
    ASSERT_TRUE(WritePrivateProfileString("Missing", "k", nullptr, m_file.c_str()));
    EXPECT_EQ(ReadFile(m_file), "[B]\nz=3\n");
}

TEST_F(ProfileTest, AValueCannotAddLinesOfItsOwn)
{
    // The value ends at its first line break. Written whole, it would have created a [KEYS]
    // section with a key of its own.
    ASSERT_TRUE(WritePrivateProfileString("SKIN", "Path", "a.ini\r\n[KEYS]\r\nGameKey=00", m_file.c_str()));
    EXPECT_EQ(ReadFile(m_file), "[SKIN]\r\nPath=a.ini\r\n");
    EXPECT_EQ(platform::ReadProfileSectionNames(m_file), (std::vector<std::string> { "SKIN" }));
}

TEST_F(ProfileTest, BracketAndBackslashSecondBytesStayInsideNames)
{
    // 0x81 0x5D ends in ']' and 0x81 0x5C in '\': both are one character each.
    std::string section = "x\x81\x5Dy";
    std::string key = "k\x81\x5C";
    ASSERT_TRUE(WritePrivateProfileString(section.c_str(), key.c_str(), "v", m_file.c_str()));
    EXPECT_EQ(platform::ReadProfileSectionNames(m_file), (std::vector<std::string> { section }));
    EXPECT_EQ(Read(section.c_str(), key.c_str()), "v");
    // Case-insensitivity never folds a second byte: 0x81 0x7D is not 0x81 0x5D.
    EXPECT_EQ(Read("X\x81\x7Dy", key.c_str(), "none"), "none");
    // The single-byte x and y fold as usual, while the two-byte character between them has to
    // match exactly.
    EXPECT_EQ(Read("X\x81\x5DY", key.c_str(), "none"), "v");
}

TEST_F(ProfileTest, KeepsTheFilesPermissions)
{
    WriteFile(m_file, "[KEYS]\nGameKey=0\n");
    // A mode tighter than the usual default, so a file created anew during the write without
    // copying the mode would show.
    ASSERT_EQ(chmod(m_file.c_str(), 0600), 0);
    ASSERT_TRUE(WritePrivateProfileString("KEYS", "Greeting", "hello", m_file.c_str()));
    struct stat info;
    ASSERT_EQ(stat(m_file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ProfileTest, FindsTheFileWithoutRegardToCase)
{
    WriteFile(m_dir.File("VeruDera.ini"), "[PROXY]\nNeed=1\n");
    std::string otherCase = m_dir.Path() + "VERUDERA.INI";
    EXPECT_EQ(GetPrivateProfileInt("PROXY", "Need", 0, otherCase.c_str()), 1u);
    // The write must land in the existing file too. A second file in the other spelling would
    // leave Sock out of the one read below.
    ASSERT_TRUE(WritePrivateProfileString("PROXY", "Sock", "5", otherCase.c_str()));
    EXPECT_EQ(ReadFile(m_dir.File("VeruDera.ini")), "[PROXY]\nNeed=1\nSock=5\n");
}

TEST_F(ProfileTest, WritersOnSeveralThreadsAllKeepTheirKeys)
{
    // Each write changes one key in a shared file. If two writers started from the same old
    // content, the later one would drop the other's key.
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([this, t] {
            for (int i = 0; i < 25; ++i) {
                std::string key = "K" + std::to_string(t) + "_" + std::to_string(i);
                WritePrivateProfileString("S", key.c_str(), "1", m_file.c_str());
            }
        });
    }
    for (auto& writer : writers)
        writer.join();
    // Four threads with 25 distinct keys each. Any lost update brings the number below 100.
    EXPECT_EQ(platform::ReadProfileKeys("S", m_file).size(), 100u);
}
