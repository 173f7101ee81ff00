#include "client/app/UrlOpener.h"

#include "client/app/FrameMessages.h"
#include "foundation/DailyLog.h"
#include "platform/base/GbkText.h"
#include "platform/base/Process.h"
#include "platform/messages/Messages.h"

#include <system_error>
#include <thread>

namespace {

void OpenAndReport(std::unique_ptr<UrlOpenJob> job)
{
    // Only http and https addresses reach the desktop's opener, whose
    // verdict the worker waits for: a desktop without a browser says so.
    job->opened = platform::OpenWebAddressAndWait(job->address, UrlOpenJob::kVerdictWaitMs);
    if (!job->opened)
        WriteLog("the address was not opened: %s", job->address.c_str());
    const HWND window = job->window;
    if (window != 0 && PostMessage(window, WM_URL_OPENED, reinterpret_cast<WPARAM>(job.get()), 0))
        job.release(); // the window frees it
}

// A report still queued when its window goes is freed where it is dropped.
void DiscardUrlOpenJob(UINT, WPARAM wParam, LPARAM)
{
    delete reinterpret_cast<UrlOpenJob*>(wParam);
}

} // namespace

bool StartUrlOpener(std::unique_ptr<UrlOpenJob> job)
{
    if (!job)
        return false;
    platform::SetMessageDiscarder(WM_URL_OPENED, &DiscardUrlOpenJob);
    job->address = platform::GbkTruncate(job->address, UrlOpenJob::kMaxAddressBytes);
    try {
        // The worker owns its job and touches nothing else, so it may outlive the window.
        std::thread(OpenAndReport, std::move(job)).detach();
        return true;
    } catch (const std::system_error& error) {
        WriteLog("no thread to open an address: %s", error.what());
        return false;
    }
}
