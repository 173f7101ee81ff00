// The embedded HTML view: a Chromium page in a widget, on a profile of its
// own that keeps nothing on disk (no cookies, cache or history survive the
// run), with plugins off and local content barred from remote addresses.
//
// Every navigation of the main frame and of its sub-frames, the program's
// own included, passes OnBeforeNavigate first, which may cancel it. A page's
// request for a new window (a link with a target of _blank, window.open)
// never opens a second browser: it reaches OnNewWindow with its address.
// Texts and addresses are GBK; the page's scripts answer asynchronously,
// and their callbacks never run once the view has gone.
//
// The engine is loaded on the first navigation of the first view, not
// before: a view that never navigates costs a plain widget. That first
// navigation starts once the engine has loaded (off the GUI thread); a later
// one made meanwhile takes its place, and StopLoading drops it. Until then,
// and where the engine cannot be loaded (said in the log), the view shows
// nothing and its document is empty.
#pragma once

#include "platform/browser/NavigationRequest.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QWebEnginePage;

namespace platform::browser {

namespace engine {
class Page;
struct Module;
}

struct LinkInfo {
    std::string text; // the link's inner text
    std::string href; // its address, as the document resolves it
};

class WebView : public QWidget {
public:
    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // Loads an address. Headers are "Name: value" lines separated by CR LF;
    // with post data (even empty) the request is a POST carrying it.
    void Navigate(std::string_view gbkUrl, std::string_view headers = {}, const std::string* postData = nullptr);
    void StopLoading();

    // The address of the current document (encoded form); empty before the first.
    std::string CurrentUrl() const;
    // Whether a document has finished loading; a cancelled navigation keeps it.
    bool HasDocument() const { return m_hasDocument; }

    // The document's links, in document order.
    void ReadLinks(std::function<void(std::vector<LinkInfo>)> done);
    // Clicks every link whose inner text equals the text; the count clicked.
    // The text reaches the page's script as data, never as script source.
    void ClickLinksByText(std::string_view gbkText, std::function<void(int)> done);
    // The document's text as the user reads it.
    void ReadText(std::function<void(std::string)> done);

    // The engine's page once the view has navigated; null before.
    QWebEnginePage* page() const;

protected:
    // True lets the navigation go on; false cancels it.
    virtual bool OnBeforeNavigate(const NavigationRequest& request);
    virtual void OnDocumentComplete(const std::string& url);
    // errorCode: the engine's error (negative network errors, or an HTTP
    // status of 400 and above).
    virtual void OnNavigateError(const std::string& url, int errorCode);
    // A page asked for a new window; nothing opens unless this does it.
    virtual void OnNewWindow(const std::string& url);

    void resizeEvent(QResizeEvent* event) override;

private:
    class Events;

    struct PendingNavigation;

    // The engine is there: the page is made and the navigation waiting for it goes.
    void OnEngineReady(const engine::Module* module);
    // Runs a script on the page; the callback gets its result unless the view has gone.
    void RunScript(const QString& script, std::function<void(const QVariant&)> done);
    // Without a page: the answer of an empty document, as late as a page's would be.
    void AnswerLater(std::function<void()> answer);

    std::unique_ptr<Events> m_events;
    std::unique_ptr<engine::Page> m_page; // its widget is a child of the view
    std::unique_ptr<PendingNavigation> m_pending;
    bool m_hasDocument = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace platform::browser
