#include "platform/base/GbkText.h"

#include "tests/support/GbkPrint.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace platform;
using testing_support::Gbk;
using testing_support::Utf8;

TEST(GbkText, NarrowLiteralsAreGbkAndRoundTripThroughUtf8)
{
    // "中文" in GBK is D6 D0 CE C4.
    EXPECT_EQ(std::string("中文"), std::string("\xD6\xD0\xCE\xC4"));
    EXPECT_EQ(GbkToUtf8("中文"), Utf8(u8"中文"));
    EXPECT_EQ(Gbk(Utf8ToGbk(Utf8(u8"无法连接游戏服务器，请稍后再试。"))), Gbk("无法连接游戏服务器，请稍后再试。"));
    EXPECT_EQ(GbkToUtf8("plain ascii"), "plain ascii");
    EXPECT_EQ(GbkToUtf8(""), "");
}

TEST(GbkText, CharactersOutsideGbkBecomeQuestionMarks)
{
    // An emoji and a Korean syllable have no GBK form; bad UTF-8 bytes are one '?' each.
    EXPECT_EQ(Gbk(Utf8ToGbk(Utf8(u8"a😀b한c中"))), Gbk("a?b?c中"));
    EXPECT_EQ(Utf8ToGbk("x\xFFy\xC3"), "x?y?");
    // Conversion goes on correctly after a replacement.
    EXPECT_EQ(Gbk(Utf8ToGbk(Utf8(u8"😀😀中文"))), Gbk("??中文"));
}

TEST(GbkText, BytesThatAreNotGbkBecomeReplacementCharacters)
{
    // 0xFF is never GBK; a lead byte at the very end is an incomplete character.
    EXPECT_EQ(GbkToUtf8("a\xFF"
                        "b"),
        Utf8(u8"a\uFFFDb"));
    EXPECT_EQ(GbkToUtf8("中\xD6"), Utf8(u8"中\uFFFD"));
    // Longer than one conversion buffer, with the bad byte at the very end.
    std::string longGbk;
    std::string longUtf8;
    for (int i = 0; i < 2500; ++i) {
        longGbk += "中";
        longUtf8 += Utf8(u8"中");
    }
    EXPECT_TRUE(GbkToUtf8(longGbk + "\xD6") == longUtf8 + Utf8(u8"\uFFFD"));
}

TEST(GbkText, LowerCasingNeverTouchesSecondBytes)
{
    // 0x81 0x41 is a double-byte character whose second byte is 'A'.
    std::string mixed = "ABC\x81\x41Z中文";
    EXPECT_EQ(GbkToLowerAscii(mixed), "abc\x81\x41z中文");
    std::string inPlace = "SKIN\x81\x5A.INI";
    GbkLowerAsciiInPlace(inPlace);
    EXPECT_EQ(inPlace, "skin\x81\x5A.ini");
    // A stray lead byte before a non-trail byte is a character of its own.
    EXPECT_EQ(GbkToLowerAscii("\x81 A"), "\x81 a");
}

TEST(GbkText, ComparesWithoutCaseCharacterByCharacter)
{
    EXPECT_TRUE(GbkEqualsNoCase("GameSet", "GAMESET"));
    EXPECT_TRUE(GbkEqualsNoCase("皮肤Skin", "皮肤SKIN"));
    EXPECT_FALSE(GbkEqualsNoCase("GameSet", "GameSe"));
    // The second bytes 'A' and 'a' belong to different characters.
    EXPECT_FALSE(GbkEqualsNoCase("\x81\x41", "\x81\x61"));
    EXPECT_TRUE(GbkEqualsNoCase("", ""));
}

TEST(GbkText, TruncationNeverSplitsACharacter)
{
    struct Case {
        std::string text;
        std::size_t maxBytes;
        std::string expected;
    };
    const Case cases[] = {
        { "ab中文", 4, "ab中" }, // the cut falls just after a character
        { "ab中文", 5, "ab中" }, // the cut would split 文
        { "ab中文", 3, "ab" }, // the cut would split 中
        { "ab中文", 6, "ab中文" }, // everything fits
        { "ab中文", 100, "ab中文" }, { "中", 1, "" }, { "中", 0, "" },
        { "a\x81", 2, "a\x81" }, // a stray lead byte at the end counts alone
        { "\x81\x5C"
          "b",
            1, "" }, // a backslash as second byte stays with its lead
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Gbk(GbkTruncate(c.text, c.maxBytes)), Gbk(c.expected)) << "max " << c.maxBytes;
        EXPECT_EQ(GbkFitLength(c.text, c.maxBytes), c.expected.size());
    }
}

TEST(GbkText, FixedFieldsAreZeroTerminatedAndZeroFilled)
{
    char field[6];
    std::memset(field, 'X', sizeof(field));
    GbkCopyToField(field, sizeof(field), "abc中文");
    // Five text bytes at most; 中 would end at byte 5, so it fits, 文 does not.
    EXPECT_EQ(std::string(field, sizeof(field)), std::string("abc中\0", 6));

    std::memset(field, 'X', sizeof(field));
    GbkCopyToField(field, sizeof(field), "abcd中");
    EXPECT_EQ(std::string(field, sizeof(field)), std::string("abcd\0\0", 6));

    GbkCopyToField(field, 0, "ignored"); // nothing to write, nothing written
    EXPECT_EQ(field[0], 'a');

    EXPECT_EQ(GbkFromField(field, sizeof(field)), "abcd");
    const char unterminated[3] = { 'x', 'y', 'z' };
    EXPECT_EQ(GbkFromField(unterminated, sizeof(unterminated)), "xyz");
}

TEST(GbkText, OneCharacterToItsCodePoint)
{
    EXPECT_EQ(GbkCharToUcs4("A"), U'A');
    EXPECT_EQ(GbkCharToUcs4("确"), U'\u786E');
    EXPECT_EQ(GbkCharToUcs4("定"), U'\u5B9A');
    // A lead byte alone, a lead byte with a byte that cannot follow it, and more than one character.
    EXPECT_EQ(GbkCharToUcs4("\x81"), 0u);
    EXPECT_EQ(GbkCharToUcs4("\x81\x20"), 0u);
    EXPECT_EQ(GbkCharToUcs4("ab"), 0u);
    EXPECT_EQ(GbkCharToUcs4(""), 0u);
}
