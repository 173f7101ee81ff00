// One download of the game's notice file: the block the frame keeps in its
// notice-job list and the worker fills in. The worker holds a reference of
// its own, so the frame may drop its list while a download still runs.
#pragma once

#include "platform/base/Win32Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// The notice-download worker to the frame (posted): wParam the job's
// address (NoticeJob*). The frame does not own it: it finds the job in its
// list by that address, and a job it no longer lists is ignored.
inline constexpr UINT WM_NOTIFY_FILE_READY = 0x8617;

struct NoticeJob {
    HWND hFrameWnd = 0; // the window the finished job is posted to
    std::uint32_t nUnused = 0;
    std::int32_t bDownloaded = 0; // 1 once the whole file is at szLocalFile
    char szNoticeHost[64] = {};
    char szNoticePath[260] = {}; // "/notify/game/<game id>.txt"
    char szLocalFile[260] = {}; // GBK: "<temp folder><room serial>_<game id>.txt"

    static constexpr std::size_t kSize = 596;
};

static_assert(sizeof(NoticeJob) == NoticeJob::kSize);
static_assert(offsetof(NoticeJob, hFrameWnd) == 0 && offsetof(NoticeJob, nUnused) == 4);
static_assert(offsetof(NoticeJob, bDownloaded) == 8 && offsetof(NoticeJob, szNoticeHost) == 12);
static_assert(offsetof(NoticeJob, szNoticePath) == 76 && offsetof(NoticeJob, szLocalFile) == 336);

// A zeroed job for one download of the game's notice file from the room's
// notice host into the temp folder (GBK, ending in a separator). A host or a
// local name that does not fit its field is left empty rather than cut, so
// the download is refused instead of fetching or writing somewhere else.
std::shared_ptr<NoticeJob> MakeNoticeJob(HWND frameWindow, std::string_view noticeHost, std::int32_t gameId,
    std::string_view tempDir, std::int32_t roomSerial);
