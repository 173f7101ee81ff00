/*
 * Checks how MakeNoticeJob fills the fixed-size text fields of a NoticeJob from host, game id,
 * folder and room serial. The serial and game id form the local name and the game id alone the
 * path on the host.
 */
#include "client/notice/NoticeJob.h"

#include "tests/support/GbkPrint.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

using testing_support::Gbk;

TEST(NoticeJob, NamesTheGamesFileOnTheHostAndInTheTempFolder)
{
    const std::shared_ptr<NoticeJob> job = MakeNoticeJob(0x1234, "notice.example.com", 1001, "/opt/game/temp\\", 5);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->hFrameWnd, 0x1234u);
    EXPECT_EQ(job->nUnused, 0u);
    EXPECT_EQ(job->bDownloaded, 0);
    EXPECT_STREQ(job->szNoticeHost, "notice.example.com");
    EXPECT_STREQ(job->szNoticePath, "/notify/game/1001.txt");
    // The folder and name are joined without a separator, so the folder must bring its own, of
    // either kind.
    EXPECT_STREQ(job->szLocalFile, "/opt/game/temp\\5_1001.txt");

    const std::shared_ptr<NoticeJob> negative = MakeNoticeJob(1, "h", -7, "t/", -2);
    EXPECT_STREQ(negative->szNoticePath, "/notify/game/-7.txt");
    EXPECT_STREQ(negative->szLocalFile, "t/-2_-7.txt");
}

TEST(NoticeJob, KeepsGbkPathsAsTheyStand)
{
    const std::string folder = "/home/玩家/游戏/temp/";
    const std::shared_ptr<NoticeJob> job = MakeNoticeJob(1, "host", 3, folder, 9);
    EXPECT_EQ(Gbk(job->szLocalFile), Gbk(folder + "9_3.txt"));
}

TEST(NoticeJob, ANameThatDoesNotFitIsLeftEmptyNotCut)
{
    // 63 bytes is the longest host kept; with 64 the field stays empty.
    const std::string host63(63, 'h');
    EXPECT_EQ(std::string(MakeNoticeJob(1, host63, 1, "t/", 1)->szNoticeHost), host63);
    EXPECT_STREQ(MakeNoticeJob(1, std::string(64, 'h'), 1, "t/", 1)->szNoticeHost, "");
    // A host read from a fixed field ends at its first zero.
    EXPECT_STREQ(MakeNoticeJob(1, std::string("host\0rest", 9), 1, "t/", 1)->szNoticeHost, "host");

    // "1_1.txt" is 7 bytes: a folder of 252 bytes just fits the 259 the field holds.
    const std::string fits(252, 'd');
    EXPECT_EQ(std::string(MakeNoticeJob(1, "h", 1, fits, 1)->szLocalFile), fits + "1_1.txt");
    // 253 + 7 is 260 bytes, one too many. Only the local name is emptied; the path on the host is
    // still filled in, so each field has to be checked by itself.
    const std::shared_ptr<NoticeJob> tooLong = MakeNoticeJob(1, "h", 1, std::string(253, 'd'), 1);
    EXPECT_STREQ(tooLong->szLocalFile, "") << "a cut name would name another file";
    EXPECT_STREQ(tooLong->szNoticePath, "/notify/game/1.txt");
}
