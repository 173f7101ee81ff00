#include "client/notice/NoticeJob.h"

#include "foundation/DailyLog.h"
#include "platform/base/GbkText.h"

#include <cstdio>
#include <string>

namespace {

// Copies the whole text into the field, or leaves the field empty when the
// text (with its terminator) does not fit.
template <std::size_t N> bool CopyWhole(char (&field)[N], std::string_view text)
{
    if (text.size() >= N)
        return false;
    platform::GbkCopyToField(field, N, text);
    return true;
}

} // namespace

std::shared_ptr<NoticeJob> MakeNoticeJob(HWND frameWindow, std::string_view noticeHost, std::int32_t gameId,
    std::string_view tempDir, std::int32_t roomSerial)
{
    auto job = std::make_shared<NoticeJob>();
    job->hFrameWnd = frameWindow;
    // A host field may end before its 64 bytes: the text stops at its first zero.
    noticeHost = noticeHost.substr(0, noticeHost.find('\0'));
    if (!CopyWhole(job->szNoticeHost, noticeHost))
        WriteLog("CGameFrameWnd::NoticeThread: the notice host is too long");

    char number[40];
    std::snprintf(number, sizeof number, "/notify/game/%d.txt", static_cast<int>(gameId));
    CopyWhole(job->szNoticePath, number);

    std::snprintf(number, sizeof number, "%d_%d.txt", static_cast<int>(roomSerial), static_cast<int>(gameId));
    std::string localFile(tempDir.substr(0, tempDir.find('\0')));
    localFile += number;
    if (!CopyWhole(job->szLocalFile, localFile))
        WriteLog("CGameFrameWnd::NoticeThread: the temp folder's path is too long for the notice file");
    return job;
}
