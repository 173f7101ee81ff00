// What the web view and the engine's module say to each other. The engine
// (Chromium, and the Qt Quick and OpenGL code that comes with it) lives in a
// module of its own, loaded on the first page a view shows, so a program that
// shows none never maps it. Only Qt's own types cross: both sides share the
// program's Qt libraries, and GBK text stays on the view's side.
#pragma once

#include "platform/browser/NavigationRequest.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

class QWidget;
class QWebEnginePage;

namespace platform::browser::engine {

// Raised whenever a declaration below changes: a module of another version is refused.
inline constexpr int kInterfaceVersion = 1;

// What a page tells its view, always on the GUI thread.
class PageEvents {
public:
    // True lets the navigation go on; false cancels it.
    virtual bool OnNavigation(const QUrl& url, NavigationRequest::Kind kind, bool mainFrame) = 0;
    virtual void OnLoaded(const QUrl& url) = 0;
    virtual void OnLoadFailed(const QUrl& url, int errorCode) = 0;
    virtual void OnNewWindowRequested(const QUrl& url) = 0;

protected:
    ~PageEvents() = default;
};

using HeaderList = std::vector<std::pair<QByteArray, QByteArray>>;

// One page and the widget that shows it, a child of the view's widget; the
// view deletes it before its own children go.
class Page {
public:
    virtual ~Page() = default;

    virtual QWidget& Widget() = 0;
    virtual QWebEnginePage* EnginePage() = 0;
    // With post data (even empty) the request is a POST carrying it.
    virtual void Load(const QUrl& url, const HeaderList& headers, const QByteArray* postData) = 0;
    virtual void Stop() = 0;
    virtual QUrl Url() const = 0;
    // The engine may answer while the page goes: the caller guards its callbacks.
    virtual void RunScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
    virtual void ReadText(std::function<void(const QString&)> done) = 0;
};

struct Module {
    int interfaceVersion;
    // Once, before the first page: registers the program's schemes (each
    // refused when a navigation to it is let through) and readies the engine.
    void (*start)(const std::vector<QByteArray>& appSchemes);
    // A page in a new child of parent; the caller owns it.
    Page* (*createPage)(QWidget& parent, PageEvents& events);
};

// The module's one exported function, by its C name, and its type.
inline constexpr char kModuleEntryName[] = "mj_webengine_module";
using ModuleEntry = const Module* (*)();

} // namespace platform::browser::engine
