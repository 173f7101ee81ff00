// The connection's parts on their own: statistics, proxy settings, the
// test server's fault script.
#include "client/net/ProxySettings.h"
#include "client/net/RequestStatistics.h"
#include "tests/support/TempDir.h"
#include "tools/test-server/FaultScript.h"

#include <gtest/gtest.h>

namespace {

// The mean is cut to a whole number: 29300 / 3 gives 9766. The cap of 60000 applies to the
// finished figures and not to single round trips: 70000 and 10 give a mean of 35005, where capping
// first would give 30005.
TEST(RequestStatistics, MeanAndLongestCappedAndStartedAgain)
{
    struct Case {
        std::vector<std::uint32_t> roundTrips;
        std::uint32_t mean, longest;
    } cases[] = {
        { { 100, 200, 29000 }, 9766, 29000 },
        { {}, 0, 0 },
        { { 70000 }, 60000, 60000 },
        { { 70000, 10 }, 35005, 60000 },
    };
    for (const Case& c : cases) {
        CRequestStatistics stats;
        for (std::uint32_t ms : c.roundTrips)
            stats.AddRoundTrip(ms);
        const NetStatsReport report = stats.TakeReport();
        EXPECT_EQ(report.nMeanMs, c.mean);
        EXPECT_EQ(report.nLongestMs, c.longest);
        // Taking a report also clears the figures, so a second one straight after is all zero.
        const NetStatsReport next = stats.TakeReport();
        EXPECT_EQ(next.nMeanMs, 0u);
        EXPECT_EQ(next.nLongestMs, 0u);
        EXPECT_EQ(stats.Count(), 0);
    }
}

TEST(ProxySettings, DefaultsAndCutTexts)
{
    testing_support::TempDir folder;
    const std::string ini = folder.File("VeruDera.ini");
    // Only the host is given, so the other values checked below are the defaults.
    testing_support::WriteFile(ini, "[PROXY]\r\nHost=proxy.example\r\n");
    ProxySettings settings = ProxySettings::Load(ini);
    EXPECT_EQ(settings.nUseProxy, 0);
    EXPECT_EQ(settings.nProxyPort, 1080);
    EXPECT_EQ(settings.nProxyType, 3);
    EXPECT_STREQ(settings.szProxyHost, "proxy.example");

    // Forty characters are more than the fields hold: 31 remain, followed by the terminator.
    const std::string longText(40, 'h');
    testing_support::WriteFile(ini,
        "[PROXY]\r\nNeed=1\r\nPort=3128\r\nSock=4\r\nHost=" + longText + "\r\nUser=" + longText + "\r\npwd=" + longText
            + "\r\n");
    settings = ProxySettings::Load(ini);
    EXPECT_EQ(settings.nUseProxy, 1);
    EXPECT_EQ(settings.nProxyPort, 3128);
    EXPECT_EQ(settings.nProxyType, 4);
    EXPECT_EQ(std::string(settings.szProxyHost), std::string(31, 'h'));
    EXPECT_EQ(std::string(settings.szProxyUser), std::string(31, 'h'));
    EXPECT_EQ(std::string(settings.szProxyPassword), std::string(31, 'h'));
    settings.Clear();
    EXPECT_STREQ(settings.szProxyPassword, "");

    // A missing file: every default.
    settings = ProxySettings::Load(folder.File("missing.ini"));
    EXPECT_EQ(settings.nUseProxy, 0);
    EXPECT_EQ(settings.nProxyType, 3);
}

TEST(FaultScript, RulesAreTakenOnceByTheirCode)
{
    CFaultScript script;
    std::string error;
    // The comment and the blank line make no rules, so three are pending.
    ASSERT_TRUE(script.Parse("# comment\n\ndelay 201130 250\ndrop *\nreply 201125 210085 90 -1\n", error)) << error;
    EXPECT_EQ(script.Pending(), 3u);
    // Take removes the first rule in script order that fits the code. For 201125 it passes over
    // the delay for 201130, then gives the drop, and on the next call the reply.
    auto rule = script.Take(201125); // the wildcard comes first
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->kind, FaultKind::Drop);
    rule = script.Take(201125);
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->kind, FaultKind::Reply);
    EXPECT_EQ(rule->replyCode, 210085);
    EXPECT_EQ(rule->words, (std::vector<std::int32_t> { 90, -1 }));
    // The delay rule is still pending here, but it belongs to another code.
    EXPECT_FALSE(script.Take(201125));
    rule = script.Take(201130);
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->kind, FaultKind::Delay);
    EXPECT_EQ(rule->delayMs, 250);
    EXPECT_EQ(script.Pending(), 0u);
}

TEST(FaultScript, BadLinesAreRefusedWhole)
{
    // The last text starts with a valid line. Its second line is bad, so the first must not stay
    // pending either.
    const char* bad[] = { "delay 201130\n", "delay 201130 -5\n", "drop 12x\n", "explode 1\n", "reply 1\n",
        "close 1 2\n", "corrupt 0\n", "drop 1\nreply 1 abc\n" };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        CFaultScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(text, error));
        // The error text has to mention a line, and not merely be non-empty.
        EXPECT_NE(error.find("line"), std::string::npos);
        EXPECT_EQ(script.Pending(), 0u);
    }
}

} // namespace
