/*
 * Carries a notice job from the caller to a worker thread and back. StartNoticeDownload hands the
 * job to CNoticeWorkers, whose thread runs RunJob; that calls Download, sets the job's flag and
 * posts the job's address to its window. Download streams the body from CHttpGet into a
 * CNoticeFileWriter piece by piece. Logging, storing and posting run inside the gate, so they
 * cease once it is closed at exit. The receiver then calls TakeNoticeText, which consumes the
 * file.
 */
#include "client/notice/NoticeDownloader.h"

#include "client/notice/NoticeWorkers.h"
#include "client/ui/AppTextHelpers.h"
#include "foundation/DailyLog.h"
#include "platform/base/GbkText.h"
#include "platform/base/Paths.h"
#include "platform/messages/Messages.h"

#include <unistd.h>

namespace {

constexpr const char* kLogName = "CGameFrameWnd::NoticeThread";

// Fetches the job's address into its local file; true when the whole file
// is stored there.
bool Download(
    const NoticeJob& job, const NoticeDownloadSettings& settings, std::stop_token stop, CNoticeWorkers::Gate& gate)
{
    const std::string host = platform::GbkFromField(job.szNoticeHost, sizeof job.szNoticeHost);
    const std::string path = platform::GbkFromField(job.szNoticePath, sizeof job.szNoticePath);
    const std::string localFile = platform::GbkFromField(job.szLocalFile, sizeof job.szLocalFile);
    // MakeNoticeJob leaves a field empty when its text does not fit, and such a job ends here.
    if (host.empty() || localFile.empty()) {
        gate.Run([] { WriteLog("%s: no notice host or no local file, nothing downloaded", kLogName); });
        return false;
    }
    std::string url = host + "/" + path;
    EnsureHttpPrefix(url);

    // Optional because the constructor already creates a file and so must run inside the gate. A
    // closed gate leaves it empty, and the short-circuit below then keeps Failed from being called
    // on nothing.
    std::optional<CNoticeFileWriter> writer;
    if (!gate.Run([&] { writer.emplace(platform::ResolvePath(localFile), settings.maxBytes); }) || writer->Failed())
        return false;

    const auto store = [&](std::span<const std::uint8_t> piece) {
        // Stays false when the gate is closed, so the receiver answers as it does for a refused
        // piece.
        bool stored = false;
        gate.Run([&] { stored = writer->Append(piece); });
        return stored;
    };
    const HttpGetResult result = CHttpGet(settings.timeoutMs).Get(url, store, stop);
    bool stored = false;
    // With the gate closed Finish does not run: the result stays false and the writer's destructor
    // removes the temporary file.
    gate.Run([&] {
        if (result.Ok()) {
            stored = writer->Finish();
        } else if (result.error == HttpGetError::NotOk) {
            WriteLog("%s: %s answered %d", kLogName, platform::GbkTruncate(url, 300).c_str(), result.statusCode);
        } else if (result.error != HttpGetError::RefusedByReceiver && result.error != HttpGetError::Stopped) {
            // A file the writer refused has been logged by the writer.
            WriteLog(
                "%s: %s: %s", kLogName, platform::GbkTruncate(url, 300).c_str(), DescribeHttpGetError(result.error));
        }
    });
    return stored;
}

void RunJob(const std::shared_ptr<NoticeJob>& job, const NoticeDownloadSettings& settings, std::stop_token stop,
    CNoticeWorkers::Gate& gate)
{
    // The flag is set before the post, because the window may handle the message at once and
    // TakeNoticeText reads it.
    if (Download(*job, settings, stop, gate))
        job->bDownloaded = 1;
    gate.Run([&] {
        // A successful post leaves the file to the receiver. A stop, a vanished window or a failed
        // post falls through to the deletion.
        const HWND window = job->hFrameWnd;
        // A download stopped because the program ends is not reported any more.
        if (!stop.stop_requested() && IsWindow(window)
            && PostMessage(window, WM_NOTIFY_FILE_READY, reinterpret_cast<WPARAM>(job.get()), 0))
            return;
        // Nobody will take the file now: it goes with the job.
        if (job->bDownloaded) {
            const std::string localFile = platform::GbkFromField(job->szLocalFile, sizeof job->szLocalFile);
            ::unlink(platform::ResolvePath(localFile).c_str());
        }
    });
}

} // namespace

bool StartNoticeDownload(std::shared_ptr<NoticeJob> job, const NoticeDownloadSettings& settings)
{
    if (!job)
        return false;
    // The closure's reference keeps the job alive while the worker runs. The settings are copied,
    // as the default argument is a temporary that ends with the call.
    const bool started
        = CNoticeWorkers::Instance().Start([job = std::move(job), settings](std::stop_token stop,
                                               CNoticeWorkers::Gate& gate) { RunJob(job, settings, stop, gate); });
    if (!started)
        WriteLog("%s: the download thread cannot be started", kLogName);
    return started;
}

std::optional<std::string> TakeNoticeText(const NoticeJob& job)
{
    // The flag is not cleared here, but the file is deleted, so the text can be taken only once.
    if (!job.bDownloaded)
        return std::nullopt;
    const std::string localFile = platform::GbkFromField(job.szLocalFile, sizeof job.szLocalFile);
    std::optional<std::string> text = platform::ReadFileBytes(localFile);
    ::unlink(platform::ResolvePath(localFile).c_str());
    return text;
}

void StopNoticeDownloads(std::chrono::milliseconds wait)
{
    // Blocks the caller for up to the given wait, and cannot be undone: Start refuses afterwards.
    CNoticeWorkers::Instance().StopAll(wait);
}

std::size_t RunningNoticeDownloads()
{
    // StopAll empties the list, so a thread it detached is no longer counted.
    return CNoticeWorkers::Instance().Running();
}
