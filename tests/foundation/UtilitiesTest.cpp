/*
 * Checks the small foundation helpers one by one: integer logarithms, splitting and trimming text,
 * hex and random identifiers, bounded copying, path handling and the state of sockets. Most tests
 * run a table of inputs and expected results, and output values often start as junk so that a
 * helper which writes nothing is noticed. The tests share no state; only the two SystemInfo tests
 * share a helper, ListenOnLoopback, and work on real descriptors, where the order of connecting,
 * noting and closing decides the result.
 */
#include "foundation/IntMath.h"
#include "foundation/PathParts.h"
#include "foundation/RandomId.h"
#include "foundation/SystemInfo.h"
#include "foundation/TextFields.h"
#include "platform/base/Paths.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TEST(IntMath, Log2AndPowers)
{
    // The logarithm is rounded down: 1023 lies between 512 and 1024 and gives 9. Zero and negative
    // values give 0.
    const std::pair<int, int> log2Cases[]
        = { { -5, 0 }, { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 1 }, { 1023, 9 }, { 1024, 10 }, { 0x7FFFFFFF, 30 } };
    for (auto [v, expected] : log2Cases)
        EXPECT_EQ(IntLog2(v), expected) << v;
    // A negative exponent counts as 0 and gives 1. The table ends at 30 because 1 << 31 no longer
    // fits a 32-bit int.
    const std::pair<int, int> powerCases[] = { { -3, 1 }, { 0, 1 }, { 1, 2 }, { 10, 1024 }, { 30, 1 << 30 } };
    for (auto [n, expected] : powerCases)
        EXPECT_EQ(PowerOfTwo(n), expected) << n;
}

struct SplitCase {
    const char* text;
    // Must not exceed 16, the number of slots in the array the test passes.
    int max;
    std::vector<std::string> fields;
    const char* rest; // nullptr: rest must be null
};

TEST(SplitBarList, Table)
{
    // A bar at the end opens one more empty field if there is room: "a|b|" gives three fields with
    // max 10. With max 2 the text after the second bar becomes the rest, which is then empty but
    // not null. Null means that no bar was left over.
    const SplitCase cases[] = {
        { "a|b|", 10, { "a", "b", "" }, nullptr },
        { "a|b|c", 2, { "a", "b" }, "c" },
        { "", 5, { "" }, nullptr },
        { "abc", 1, { "abc" }, nullptr },
        { "a|b", 1, { "a" }, "b" },
        { "|", 5, { "", "" }, nullptr },
        { "a||b", 5, { "a", "", "b" }, nullptr },
        { "a|b|", 2, { "a", "b" }, "" },
        { "1|2|3|4|5|6|7|8|9", 9, { "1", "2", "3", "4", "5", "6", "7", "8", "9" }, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " max " + std::to_string(c.max));
        // The table's texts are literals, which must not be written to, so each case splits a
        // fresh writable copy.
        std::string buffer = c.text;
        char* fields[16] = {};
        // Neither null nor a usable address: a case that expects null passes only if the split
        // stored null itself.
        char* rest = reinterpret_cast<char*>(1);
        const int n = SplitBarList(buffer.data(), fields, c.max, &rest);
        // A wrong count has to stop the test here, because the loop below would index c.fields
        // past its end.
        ASSERT_EQ(n, static_cast<int>(c.fields.size()));
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(fields[i], c.fields[i]);
        if (c.rest) {
            ASSERT_NE(rest, nullptr);
            EXPECT_STREQ(rest, c.rest);
        } else {
            EXPECT_EQ(rest, nullptr);
        }
    }
}

TEST(SplitBarList, NullTextLeavesRestAlone)
{
    char* fields[2];
    char marker = 'x';
    char* rest = &marker;
    // Null differs from the empty text in the table above, which yields one empty field and sets
    // rest to null.
    EXPECT_EQ(SplitBarList(nullptr, fields, 2, &rest), 0);
    EXPECT_EQ(rest, &marker);
    char text[] = "a|b";
    EXPECT_EQ(SplitBarList(text, fields, 0, &rest), 0) << "no room for any field";
}

TEST(TrimSpaces, OnlyTheSpaceCharacterIsBlank)
{
    // Tabs and line breaks survive even at the ends: " \tx\n " loses just its two outer spaces.
    const std::pair<const char*, const char*> cases[] = { { "  a b  ", "a b" }, { "\t\t", "\t\t" }, { "", "" },
        { "    ", "" }, { "x", "x" }, { " \tx\n ", "\tx\n" } };
    for (auto [in, out] : cases) {
        std::string buffer = in;
        EXPECT_STREQ(TrimSpaces(buffer.data()), out) << '"' << in << '"';
    }
    EXPECT_EQ(TrimSpaces(nullptr), nullptr);
}

TEST(HexEncode, AppendsLowerCasePairs)
{
    // Starts with text, so that overwriting instead of appending would show. The bytes 0x00 and
    // 0x0f check that leading zeros are kept.
    std::string out = "k=";
    const unsigned char bytes[] = { 0x00, 0x0f, 0xA0, 0xff };
    HexEncode(bytes, 4, out);
    EXPECT_EQ(out, "k=000fa0ff");
    // A count of zero or less appends nothing.
    HexEncode(bytes, 0, out);
    HexEncode(bytes, -1, out);
    EXPECT_EQ(out, "k=000fa0ff");
}

TEST(RandomId, FillsOnlyAnEmptyIdentifier)
{
    // Thirty hex digits and the terminator. The array must start zeroed, since an identifier that
    // already holds text is kept and the call returns 0.
    char id[31] = {};
    ASSERT_EQ(MakeRandomId(id), 1);
    ASSERT_EQ(std::strlen(id), 30u);
    for (char c : std::string(id))
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << c;
    char other[31] = {};
    MakeRandomId(other);
    EXPECT_STRNE(id, other);

    char held[31] = "keep me";
    EXPECT_EQ(MakeRandomId(held), 0);
    EXPECT_STREQ(held, "keep me");

    std::vector<unsigned char> bytes(100, 0);
    EXPECT_EQ(RandomBytes(bytes.data(), 100), 1);
    // Single zero bytes are fine in random data; just a buffer still zero throughout fails.
    EXPECT_NE(std::count(bytes.begin(), bytes.end(), 0), 100);
}

TEST(CopyString, BoundedAndWhole)
{
    char d[8];
    // The filler shows which bytes a copy touched. With limit 6, "abc" is padded with zeros up to
    // byte 5, and bytes 6 and 7 keep their z.
    std::memset(d, 'z', sizeof d);
    CopyString(d, "abc", 6);
    EXPECT_EQ(std::string(d, 8), std::string("abc\0\0\0zz", 8));
    std::memset(d, 'z', sizeof d);
    CopyString(d, "abcdef", 3);
    EXPECT_EQ(std::string(d, 4), "abcz") << "unterminated, as a bounded copy leaves it";
    // A negative limit copies the whole text with its terminator, so the target must be large
    // enough; "whole" needs 6 of the 8 bytes.
    CopyString(d, "whole", -1);
    EXPECT_STREQ(d, "whole");
    CopyString(nullptr, "x", -1);
    CopyString(d, nullptr, -1);
    EXPECT_STREQ(d, "whole");
}

TEST(SplitPathParts, Selections)
{
    // The parts number is a sum of bits: 1 drive, 2 folder, 4 name, 8 extension. So 12 asks for
    // name and extension, 3 for drive and folder. The extension starts at the last dot of the file
    // name, and a dot in a folder name does not count.
    const struct {
        const char* path;
        int parts;
        const char* expected;
    } cases[] = {
        { "C:\\Games\\Mahjong\\skins\\table.bmp", 12, "table.bmp" },
        { "C:\\Games\\Mahjong\\skins\\table.bmp", 3, "C:\\Games\\Mahjong\\skins\\" },
        { "C:\\Games\\Mahjong\\skins\\table.bmp", 1, "C:" }, { "C:\\Games\\Mahjong\\skins\\table.bmp", 8, ".bmp" },
        { "C:\\Games\\Mahjong\\skins\\table.bmp", 15, "C:\\Games\\Mahjong\\skins\\table.bmp" },
        { "/opt/game/Game.tar.gz", 4, "Game.tar" }, { "/opt/game/Game.tar.gz", 3, "/opt/game/" },
        { "noext", 12, "noext" }, { "dir.d/file", 8, "" },
        { "\xD5\\\\x.txt", 2, "\xD5\\\\" }, // a GBK character whose trail byte is '\\'
    };
    for (const auto& c : cases) {
        std::string out = "junk";
        SplitPathParts(c.path, c.parts, out);
        EXPECT_EQ(out, c.expected) << c.path << " / " << c.parts;
    }
    std::string out = "junk";
    // One character over the limit: the result is emptied, neither cut short nor left as junk.
    SplitPathParts(std::string(260, 'a').c_str(), 15, out);
    EXPECT_EQ(out, "") << "longer than 259 characters";
}

TEST(PathExists, FilesFoldersAndWildcards)
{
    testing_support::TempDir dir;
    testing_support::WriteFile(dir.File("Game.ini"), "x");
    std::filesystem::create_directory(dir.File("skins"));
    // The second argument picks the kind looked for, 0 a file and 1 a folder; an entry of the
    // other kind counts as missing.
    EXPECT_EQ(PathExists(dir.File("Game.ini").c_str(), 0), 1);
    EXPECT_EQ(PathExists(dir.File("Game.ini").c_str(), 1), 0);
    EXPECT_EQ(PathExists(dir.File("skins").c_str(), 1), 1);
    EXPECT_EQ(PathExists(dir.File("skins").c_str(), 0), 0);
    EXPECT_EQ(PathExists(dir.File("GAME.INI").c_str(), 0), 1) << "case does not matter";
    EXPECT_EQ(PathExists(dir.File("*.ini").c_str(), 0), 1);
    EXPECT_EQ(PathExists(dir.File("*.bmp").c_str(), 0), 0);
    EXPECT_EQ(PathExists(dir.File("missing").c_str(), 0), 0);
    EXPECT_EQ(PathExists(nullptr, 0), 0);
}

TEST(GetModuleDir, IsTheProgramFolder)
{
    char out[260];
    ASSERT_EQ(GetModuleDir(out), 1);
    EXPECT_EQ(std::string(out), platform::GetProgramFolder());
    // Has to stop the test when empty, as back() on an empty string is undefined.
    ASSERT_FALSE(std::string(out).empty());
    EXPECT_EQ(std::string(out).back(), '/');
}

// A TCP listener on a free loopback port, its address in addr; -1 when none could be made.
int ListenOnLoopback(sockaddr_in& addr)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so bind picks a free one; getsockname then writes the real port back into
    // addr for the callers to connect to.
    addr = sockaddr_in {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener, 4) != 0
        || getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return -1;
    return listener;
}

TEST(SystemInfo, ModernFlagsAndSocketLiveness)
{
    DWORD flags = 1234;
    ASSERT_EQ(GetOSVersionFlags(flags), 1);
    EXPECT_GE(flags, 16u);
    EXPECT_EQ(GetConnectTime(-1), -1);
    EXPECT_EQ(GetConnectTime(0), -1);

    sockaddr_in addr {};
    const int listener = ListenOnLoopback(addr);
    ASSERT_GE(listener, 0);
    EXPECT_EQ(IsSocketAlive(listener), 0) << "a listening socket is not connected";

    const int client = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(IsSocketAlive(client), 0);
    // Succeeds before accept is called, because the kernel completes the handshake in the listen
    // queue; one thread can therefore play both ends.
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(IsSocketAlive(client), 1);
    const int server = accept(listener, nullptr, nullptr);
    close(server);
    // Gives the server's end of stream time to arrive, so that the next check really meets a
    // half-closed connection.
    usleep(20000);
    EXPECT_EQ(IsSocketAlive(client), 1) << "a half-closed connection is still connected until closed here";
    close(client);
    close(listener);

    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(IsSocketAlive(pair[0]), 1);
    close(pair[0]);
    close(pair[1]);
}

TEST(SystemInfo, AConnectTimeBelongsToTheConnectionThatWasNoted)
{
    sockaddr_in addr {};
    const int listener = ListenOnLoopback(addr);
    ASSERT_GE(listener, 0);
    // These connections are never accepted; they wait in the listener's queue.
    auto connected = [&addr] {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        return fd;
    };

    const int first = connected();
    EXPECT_EQ(GetConnectTime(first), 0) << "nobody noted it: connected, for no time known";
    NoteSocketConnected(first);
    // Just over a second, as the time is counted in whole seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(GetConnectTime(first), 1);
    // Closed without a word: the handle comes back for another connection,
    // which is not taken for the noted one.
    close(first);
    const int second = connected();
    // Without the same number the next check would prove nothing, so no other descriptor may be
    // opened between the close and this connect.
    ASSERT_EQ(second, first) << "the system hands the lowest free handle out again";
    EXPECT_EQ(GetConnectTime(second), 0);
    NoteSocketConnected(second);
    ForgetSocketConnection(second);
    // Forgetting drops the noted time, not the connection: 0 still means connected, and -1 follows
    // after the close.
    EXPECT_EQ(GetConnectTime(second), 0);
    close(second);
    EXPECT_EQ(GetConnectTime(second), -1);
    NoteSocketConnected(-1); // nothing to note
    close(listener);
}

} // namespace
