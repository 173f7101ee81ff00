/*
 * Runs two string helpers over tables of cases: one strips a given set of characters from both
 * ends of a text, the other keeps a path up to and including its last separator. A failing row
 * prints its input in quotes, so blanks stay visible.
 */
#include "platform/base/TextHelpers.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(TextHelpers, TrimBlanksDropsOnlyTheGivenCharactersAtTheEnds)
{
    struct Case {
        std::string_view text;
        std::string_view blanks;
        std::string_view trimmed;
    };
    // The tabs in the fifth row stay because only the space is given as a blank there.
    const Case cases[] = {
        { "  12 34  ", " ", "12 34" },
        { "12", " ", "12" },
        { "    ", " ", "" },
        { "", " ", "" },
        { "\t 5 \t", " ", "\t 5 \t" },
        { " \t 100\t\r", " \t\r", "100" },
        { "\r\r", " \t\r", "" },
        { "a \t b", " \t\r", "a \t b" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimBlanks(c.text, c.blanks), c.trimmed) << '"' << c.text << '"';
}

TEST(TextHelpers, FolderOfKeepsTheLastSeparatorAndSkipsGbkTrailBytes)
{
    struct Case {
        std::string_view path;
        std::string folder;
    };
    // In "a/\xD5\\/x.ini" the slash after the pair is the separator, so the pair stays in the
    // folder.
    const Case cases[] = {
        { "skins/blue/skin.ini", "skins/blue/" },
        { "skins\\blue\\skin.ini", "skins\\blue\\" },
        { "skins/blue\\skin.ini", "skins/blue\\" },
        { "skin.ini", "" },
        { "", "" },
        { "skins/", "skins/" },
        { "/skin.ini", "/" },
        // "\xD5\\" is one character (its trail byte is a backslash): not a separator.
        { "a/\xD5\\x.ini", "a/" },
        { "a/\xD5\\/x.ini", "a/\xD5\\/" },
        // A lead byte at the very end stands alone.
        { "a/\xD5", "a/" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderOf(c.path), c.folder) << '"' << c.path << '"';
}
