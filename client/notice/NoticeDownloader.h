// The notice download: a short-lived worker per job fetches
// "http://<host>/<path>" into the job's local file and posts the job back to
// its window with WM_NOTIFY_FILE_READY (wParam the job's address), whether or
// not the file was stored. The worker holds its own reference to the job, so
// the frame may drop its list at any time.
#pragma once

#include "client/notice/HttpGet.h"
#include "client/notice/NoticeFileWriter.h"
#include "client/notice/NoticeJob.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

struct NoticeDownloadSettings {
    std::size_t maxBytes = CNoticeFileWriter::kDefaultMaxBytes;
    unsigned timeoutMs = CHttpGet::kDefaultTimeoutMs;
};

// Starts the worker thread on the job. False (and nothing is posted) when the
// job is null or no thread could be started.
bool StartNoticeDownload(std::shared_ptr<NoticeJob> job, const NoticeDownloadSettings& settings = {});

// The downloaded notice file's text, read whole and the file deleted;
// nothing when the job's downloaded flag is clear or the file cannot be read.
std::optional<std::string> TakeNoticeText(const NoticeJob& job);

// At exit: asks the running downloads to stop, waits up to the time given,
// and starts no more. The process does the same by itself when it ends.
void StopNoticeDownloads(std::chrono::milliseconds wait = std::chrono::milliseconds(2000));

// How many downloads are still running (for tests and the log).
std::size_t RunningNoticeDownloads();
