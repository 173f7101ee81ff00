// Helpers of the resource manager's tests: a fatal-error handler that
// throws instead of ending the process, and the engine log's text.
#pragma once

#include "engine/core/EngineFiles.h"
#include "engine/core/EngineLog.h"
#include "engine/resources/ResourceManager.h"
#include "tests/support/DailyLogFiles.h"
#include "tests/support/TempDir.h"

#include <string>

struct FatalErrorRaised {
    std::string text;
};

// While it lives, a fatal resource error throws FatalErrorRaised.
class ThrowingFatalErrors {
public:
    ThrowingFatalErrors()
    {
        ResourceManager::SetFatalErrorHandler([](const std::string& text) { throw FatalErrorRaised { text }; });
    }
    ~ThrowingFatalErrors() { ResourceManager::SetFatalErrorHandler(nullptr); }
    ThrowingFatalErrors(const ThrowingFatalErrors&) = delete;
    ThrowingFatalErrors& operator=(const ThrowingFatalErrors&) = delete;
};

// The engine's logs in the program folder (GBK), every day's, or empty.
inline std::string EngineLogText()
{
    return testing_support::DailyLogsIn(GetExeDir());
}

// A manager whose base folder is a fresh temporary folder.
struct ManagerInFolder {
    testing_support::TempDir folder;
    ResourceManager manager;
    ManagerInFolder() { manager.SetBasePath(folder.Path()); }
    void Write(const std::string& name, const std::string& bytes) const
    {
        testing_support::WriteFile(folder.File(name), bytes);
    }
};
