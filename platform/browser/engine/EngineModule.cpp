// The engine module's entry: the engine readied once, and its pages.
#include "platform/browser/EngineInterface.h"
#include "platform/browser/engine/EngineView.h"
#include "platform/browser/engine/WebProfile.h"

#include <QQuickWindow>
#include <QWebEngineUrlScheme>

namespace platform::browser::engine {

namespace {

QWebEngineProfile* g_profile = nullptr;

void RegisterSchemes(const std::vector<QByteArray>& appSchemes)
{
    for (const QByteArray& scheme : appSchemes) {
        if (!QWebEngineUrlScheme::schemeByName(scheme).name().isEmpty())
            continue;
        // Any text may follow the colon, as in the program's own links.
        QWebEngineUrlScheme entry(scheme);
        entry.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(entry);
    }
}

void Start(const std::vector<QByteArray>& appSchemes)
{
    if (g_profile != nullptr)
        return;
    // The page's pictures reach the window as the widgets' own do, painted
    // into the window's raster backing store. With Qt Quick on OpenGL the view
    // is a texture, and a window that has once held a texture widget is
    // composed through OpenGL whole on every flush, whatever changed and
    // wherever. The software scene graph also leaves Chromium on its software
    // compositor, so no GL context (and no software GL with it) is made for a
    // page. Set before the first view, as Qt Quick takes it at its first window.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The schemes go in before anything starts the engine's context, which
    // reads them once; the profile is the first thing that does.
    RegisterSchemes(appSchemes);
    g_profile = &MakeWebProfile(appSchemes);
}

Page* CreatePage(QWidget& parent, PageEvents& events)
{
    Start({});
    return std::make_unique<EngineView>(parent, *g_profile, events).release();
}

constexpr Module kModule { kInterfaceVersion, &Start, &CreatePage };

} // namespace

} // namespace platform::browser::engine

extern "C" __attribute__((visibility("default"))) const platform::browser::engine::Module* mj_webengine_module()
{
    return &platform::browser::engine::kModule;
}
