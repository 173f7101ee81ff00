/*
 * Checks the client's small text and number helpers, the signing of addresses and the scaling of
 * screen units against fixed results. Each test calls free functions directly and sets up its own
 * input, so the tests share no state and need no order.
 */
#include "client/ui/AppTextHelpers.h"

#include "client/hall/SignedUrl.h"
#include "client/ui/ScreenUnits.h"
#include "tests/support/GbkPrint.h"

#include <gtest/gtest.h>

using testing_support::Gbk;

TEST(AppTextHelpers, WealthTitles)
{
    // The pairs 99/100, 199/200 and 26214399/26214400 sit on both sides of a limit, and the upper
    // amount already has the new title. 1LL << 40 has 32 zero low bits, so an amount cut to 32
    // bits would read as 0 and give the title of 0.
    const std::pair<long long, const char*> cases[] = {
        { -1, "负债" },
        { 0, "待业" },
        { 99, "待业" },
        { 100, "临时工" },
        { 199, "临时工" },
        { 200, "合同工" },
        { 12800, "副总经理" },
        { 26214399, "超级大富豪" },
        { 26214400, "世界首富" },
        { 1LL << 40, "世界首富" },
    };
    for (const auto& [amount, title] : cases)
        EXPECT_EQ(Gbk(GetWealthTitle(amount)), Gbk(title)) << amount;
}

TEST(AppTextHelpers, ColourTexts)
{
    EXPECT_EQ(ParseColorString("255 0 128", 7), RGB(255, 0, 128));
    EXPECT_EQ(ParseColorString("255", 7), 0xFFFFFFu);
    EXPECT_EQ(ParseColorString("", 7), 7u);
    // Each part keeps its low byte: 300 - 256 = 44 = 0x2C, and red is the lowest byte of the
    // colour.
    EXPECT_EQ(ParseColorString("300 0 0", 7), 0x2Cu);
    EXPECT_EQ(ParseColorString("1   2  3", 7), RGB(1, 2, 3));
    // A missing part repeats the last one read, so a lone "255" above gives white; only the empty
    // text gives the default.
    EXPECT_EQ(ParseColorString("10 20", 7), RGB(10, 20, 20));
}

TEST(AppTextHelpers, HttpPrefixAndNumbers)
{
    std::string upper = "HTTP://host/";
    EnsureHttpPrefix(upper);
    EXPECT_EQ(upper, "HTTP://host/");
    std::string bare = "host.example";
    EnsureHttpPrefix(bare);
    EXPECT_EQ(bare, "http://host.example");
    std::string shortText = "ht";
    EnsureHttpPrefix(shortText);
    EXPECT_EQ(shortText, "http://ht");
    EXPECT_EQ(IntToString(-42), "-42");
}

TEST(SignedUrl, QueryJoinedWithQuestionMarkOrAmpersand)
{
    int asked = 0;
    auto signature = [&] {
        ++asked;
        return std::string("s1g");
    };
    EXPECT_EQ(BuildSignedUrl("http://h/p", false, 5, signature), "http://h/p");
    EXPECT_EQ(asked, 0) << "no signature is asked for without the flag";
    EXPECT_EQ(BuildSignedUrl("http://h/p", true, 5, signature), "http://h/p?uid=5&sign=s1g");
    EXPECT_EQ(BuildSignedUrl("http://h/p?a=1", true, 5, signature), "http://h/p?a=1&uid=5&sign=s1g");
    EXPECT_EQ(BuildSignedUrl("http://h/p", true, 5, [] { return std::string(); }), "http://h/p?uid=5&sign=");
    EXPECT_EQ(AppendQuery("http://h/p", ""), "http://h/p");
}

TEST(ScreenUnits, LogicalUnitsScaleByTheScreensDpi)
{
    EXPECT_EQ(ScaleByDpi(10, 120), 12);
    EXPECT_EQ(ScaleByDpi(10, 96), 10);
    EXPECT_EQ(ScaleByDpi(-10, 120), -12);
    // 7 x 100 / 96 is 7.29, cut to 7; in the same way -10 at 120 is -12.5 and gives -12.
    EXPECT_EQ(ScaleByDpi(7, 100), 7) << "truncated toward zero";
    // Without a screen the factor is the logical one.
    EXPECT_EQ(PointsToPixelsX(50), 50);
    EXPECT_EQ(PointsToPixelsY(50), 50);
}
