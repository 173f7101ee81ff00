#include "platform/browser/EngineModuleLoader.h"

#include "foundation/DailyLog.h"
#include "platform/browser/AppSchemeList.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>
#include <QtGui/private/qopenglcontext_p.h>

namespace platform::browser {

namespace {

std::vector<std::string>& CandidatesForTesting()
{
    static std::vector<std::string> candidates;
    return candidates;
}

const engine::Module* LoadOne(const std::string& path, std::string& why)
{
    const QString file = QString::fromStdString(path);
    if (!QFileInfo::exists(file)) {
        why = "no such file";
        return nullptr;
    }
    // Never unloaded: the engine's threads and the Qt types it made outlive any owner.
    QLibrary library(file);
    if (!library.load()) {
        why = library.errorString().toStdString();
        return nullptr;
    }
    const auto entry = reinterpret_cast<engine::ModuleEntry>(library.resolve(engine::kModuleEntryName));
    if (entry == nullptr) {
        why = std::string("no ") + engine::kModuleEntryName;
        return nullptr;
    }
    const engine::Module* module = entry();
    if (module == nullptr || module->interfaceVersion != engine::kInterfaceVersion) {
        why = "interface version " + std::to_string(module != nullptr ? module->interfaceVersion : 0) + ", not "
            + std::to_string(engine::kInterfaceVersion);
        return nullptr;
    }
    return module;
}

// The engine expects the application's shared GL context that its start-up
// code asks for when it is linked into the program (it reads the context's
// format at its start, and says it was loaded too late without one). Made
// for real, that context maps the software GL and LLVM before the first
// window. Pages here draw without GL (the software scene graph, which also
// keeps Chromium off the GPU), so a context that is never created stands in:
// it has a format and loads nothing.
void ProvideShareContextStandIn()
{
    if (QOpenGLContext::globalShareContext() != nullptr || QCoreApplication::instance() == nullptr)
        return;
    auto* standIn = new QOpenGLContext(QCoreApplication::instance());
    QObject::connect(standIn, &QObject::destroyed, [] { qt_gl_set_global_share_context(nullptr); });
    qt_gl_set_global_share_context(standIn);
}

} // namespace

std::vector<std::string> EngineModuleCandidates()
{
    std::vector<std::string> candidates;
    if (QCoreApplication::instance() != nullptr)
        candidates.push_back((QCoreApplication::applicationDirPath() + "/" MJ_WEBENGINE_MODULE_FILE).toStdString());
    candidates.push_back(MJ_WEBENGINE_MODULE_BUILT);
    return candidates;
}

const engine::Module* LoadEngineModule(const std::vector<std::string>& candidates, std::string& why)
{
    // Before the engine's own start-up code runs, as the module loads.
    ProvideShareContextStandIn();
    why.clear();
    for (const std::string& path : candidates) {
        std::string fault;
        if (const engine::Module* module = LoadOne(path, fault)) {
            why.clear();
            return module;
        }
        why += (why.empty() ? "" : "; ") + path + ": " + fault;
    }
    if (candidates.empty())
        why = "nowhere to look";
    return nullptr;
}

const engine::Module* SharedEngineModule()
{
    static const engine::Module* const module = [] {
        std::string why;
        const std::vector<std::string>& given = CandidatesForTesting();
        const engine::Module* loaded = LoadEngineModule(given.empty() ? EngineModuleCandidates() : given, why);
        if (loaded == nullptr) {
            WriteLog("WebView: the web engine cannot be loaded, so no page is shown (%s)", why.c_str());
            return loaded;
        }
        loaded->start(RegisteredAppSchemes());
        return loaded;
    }();
    return module;
}

void SetEngineModuleCandidatesForTesting(std::vector<std::string> candidates)
{
    CandidatesForTesting() = std::move(candidates);
}

} // namespace platform::browser
