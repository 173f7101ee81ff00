#include "client/app/LibraryExitGuard.h"

#include "client/app/GameApp.h"
#include "foundation/DailyLog.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

void OnProcessExit(int status, void*)
{
    CGameApp* app = CGameApp::Current();
    // The application has gone: the program ended as it meant to.
    if (app == nullptr)
        return;
    WriteLog("the process is ending from inside a library (status %d): the exit is reported and the program ends",
        status);
    // Off this thread, which may be the user-interface thread inside a Qt
    // call: the report then waits plainly for the hall's answer instead of
    // turning an event loop that is being torn down.
    if (!app->HasReportedExit()) {
        std::thread reporter([app] { app->ReportExitToHall(app->GetMainWindowHandle()); });
        reporter.join();
    }
    app->StopCommThread();
    CloseLog();
    std::fflush(nullptr);
    _exit(status);
}

} // namespace

void GuardLibraryExit()
{
    static std::once_flag registered;
    std::call_once(registered, [] { on_exit(&OnProcessExit, nullptr); });
}
