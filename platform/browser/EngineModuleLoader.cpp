#include "platform/browser/EngineModuleLoader.h"

#include "foundation/DailyLog.h"
#include "platform/browser/AppSchemeList.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QMetaObject>
#include <QOpenGLContext>
#include <QPointer>
#include <QThreadPool>
#include <QtGlobal>
#include <QtGui/private/qopenglcontext_p.h>
#include <utility>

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

namespace {

// The module's state, on the GUI thread.
struct SharedModule {
    enum class State { NotAsked, Loading, Done };
    State state = State::NotAsked;
    const engine::Module* module = nullptr;
    std::vector<std::pair<QPointer<QObject>, std::function<void(const engine::Module*)>>> waiting;
};

SharedModule& Shared()
{
    static SharedModule shared;
    return shared;
}

void FinishLoading(const engine::Module* module, const std::string& why)
{
    SharedModule& shared = Shared();
    if (module == nullptr)
        WriteLog("WebView: the web engine cannot be loaded, so no page is shown (%s)", why.c_str());
    else
        module->start(RegisteredAppSchemes());
    shared.module = module;
    shared.state = SharedModule::State::Done;
    for (auto& [context, ready] : std::exchange(shared.waiting, {}))
        if (context)
            ready(module);
}

} // namespace

void WhenEngineModuleReady(QObject& context, std::function<void(const engine::Module*)> ready)
{
    SharedModule& shared = Shared();
    if (shared.state == SharedModule::State::Done) {
        ready(shared.module);
        return;
    }
    shared.waiting.emplace_back(&context, std::move(ready));
    if (shared.state == SharedModule::State::Loading)
        return;
    shared.state = SharedModule::State::Loading;
    // For telling the client's own memory and threads from the engine's: with
    // MJ_NO_WEB_ENGINE set, every view stays the empty pane it is where the
    // engine cannot be loaded, and nothing of the engine is mapped.
    if (qEnvironmentVariableIsSet("MJ_NO_WEB_ENGINE")) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { FinishLoading(nullptr, "MJ_NO_WEB_ENGINE is set"); },
            Qt::QueuedConnection);
        return;
    }
    // Before the engine's own start-up code runs, as the module loads.
    ProvideShareContextStandIn();
    const std::vector<std::string>& given = CandidatesForTesting();
    std::vector<std::string> candidates = given.empty() ? EngineModuleCandidates() : given;
    // The application waits for the pool's work before it goes, so the answer
    // always finds it.
    QCoreApplication* application = QCoreApplication::instance();
    QThreadPool::globalInstance()->start([application, candidates = std::move(candidates)] {
        std::string why;
        const engine::Module* module = LoadEngineModule(candidates, why);
        QMetaObject::invokeMethod(
            application, [module, why] { FinishLoading(module, why); }, Qt::QueuedConnection);
    });
}

std::vector<std::string> SetEngineModuleCandidatesForTesting(std::vector<std::string> candidates)
{
    return std::exchange(CandidatesForTesting(), std::move(candidates));
}

} // namespace platform::browser
