// The hall's allow-list file and the host test on parsed addresses.
#include "client/panes/HostAllowList.h"

#include "foundation/AesCipher.h"
#include "tests/support/TempDir.h"
#include "tools/test-hall/HallFolder.h"

#include <gtest/gtest.h>

namespace {

const CKeySettings::Key kKey
    = { 0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87, 0x98, 0xA9, 0xBA, 0xCB, 0xDC, 0xED, 0xFE, 0x0F };

std::string Bytes(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST(HostAllowList, AHostIsComparedWholeWithoutItsFirstLabelAndAsItsLastTwo)
{
    const std::vector<std::string> list = { "y.z", "b.c.d", "single", "allowed.example", "x.y:8080", "about:blank" };
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        // x.y.z by x.y.z or y.z
        { "http://y.z/", true },
        { "http://x.y.z/page.html", true },
        { "http://w.x.y.z/", true }, // by its last two labels
        { "http://a.b.c.d/", true }, // by the part after its first dot
        { "http://b.c.d", true },
        { "http://z.b.c.d.e/", false },
        { "http://c.d/", false }, // a parent is not vouched for by its child
        // a host without a dot only by itself
        { "http://single/", true },
        { "http://other/", false },
        // labels end at dots
        { "http://evily.z/", false },
        { "http://x.evily.z/", false },
        { "http://allowed.example.evil/", false },
        // any case, both sides
        { "HTTP://WWW.Allowed.Example/A", true },
        // a port stays part of the host
        { "http://x.y:8080/", true },
        { "http://x.y/", false },
        { "http://w.x.y:8080/", true },
        { "http://allowed.example:8080/", false },
        // https of a listed host like http
        { "https://www.allowed.example/login", true },
        { "https://evil.example/", false },
        // only the host counts: user name, path, query and fragment never do
        { "http://evil.example?.allowed.example", false },
        { "http://evil.example#.allowed.example", false },
        { "http://evil.example/.allowed.example", false },
        { "http://allowed.example@evil.example/", false },
        { "http://evil.example@allowed.example/", true },
        { "http://evil.example\\.allowed.example/", false },
        { "http://evil.example\\@allowed.example/", false },
        { "http://allowed.example /x", false },
        // other schemes
        { "about:blank", true },
        { "ABOUT:BLANK", true },
        { "about:srcdoc", false },
        { "ftp://allowed.example/", false },
        { "file:///allowed.example", false },
        { "zelqold://allowed.example/", false },
        { "allowed.example", false },
        { "", false },
        { "http:///path", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUrlInAllowList(c.url, list), c.allowed) << c.url;
}

TEST(HostAllowList, AboutBlankNeedsItsOwnEntryAndScriptsAreKnownByTheirPrefix)
{
    EXPECT_FALSE(IsUrlInAllowList("about:blank", { "allowed.example" }));
    EXPECT_TRUE(IsScriptUrl("javascript:void(0)"));
    EXPECT_TRUE(IsScriptUrl("JavaScript:alert(1)"));
    EXPECT_FALSE(IsScriptUrl("javascript"));
    EXPECT_FALSE(IsScriptUrl(" javascript:x"));
}

TEST(HostAllowList, TheFileIsReadRecordByRecordWithItsKey)
{
    testing_support::TempDir dir;
    std::string file = Bytes(test_hall::CHallFolder::EncodeAllowList({ "Allowed.Example", "127.0.0.1" }, kKey));
    // A record that fills all 64 bytes, without a terminating zero.
    const std::string full(64, 'a');
    std::uint8_t sealed[64];
    CAesCipher cipher;
    cipher.SetKey(kKey.data(), 128);
    for (std::size_t block = 0; block < 64; block += 16)
        cipher.EncryptBlock(full.data() + block, sealed + block);
    file.append(reinterpret_cast<const char*>(sealed), sizeof sealed);
    // A tail shorter than a record.
    file.append(63, '\x55');
    testing_support::WriteFile(dir.File("domain.dat"), file);

    const std::vector<std::string> list = ReadAllowListFile(dir.File("domain.dat"), &kKey);
    EXPECT_EQ(list, (std::vector<std::string> { "allowed.example", "127.0.0.1", full }));

    CKeySettings::Key otherKey = kKey;
    otherKey[0] ^= 1;
    const std::vector<std::string> garbled = ReadAllowListFile(dir.File("domain.dat"), &otherKey);
    for (const std::string& name : garbled) {
        EXPECT_NE(name, "allowed.example");
        EXPECT_LE(name.size(), 64u);
    }
}

TEST(HostAllowList, NoFileNoKeyOrAnEmptyFileGiveNoEntry)
{
    testing_support::TempDir dir;
    EXPECT_TRUE(ReadAllowListFile(dir.File("missing.dat"), &kKey).empty());
    testing_support::WriteFile(dir.File("empty.dat"), "");
    EXPECT_TRUE(ReadAllowListFile(dir.File("empty.dat"), &kKey).empty());
    testing_support::WriteFile(dir.File("short.dat"), std::string(63, 'x'));
    EXPECT_TRUE(ReadAllowListFile(dir.File("short.dat"), &kKey).empty());
    testing_support::WriteFile(
        dir.File("domain.dat"), Bytes(test_hall::CHallFolder::EncodeAllowList({ "allowed.example" }, kKey)));
    EXPECT_TRUE(ReadAllowListFile(dir.File("domain.dat"), nullptr).empty());
    // The hall names files in another letter case than the disk.
    EXPECT_EQ(ReadAllowListFile(dir.Path() + "DOMAIN.dat", &kKey).size(), 1u);
}

} // namespace
