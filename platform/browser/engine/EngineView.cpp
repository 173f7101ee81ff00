/*
 * Hosts one Chromium page in a QWebEngineView and reports its navigations, load results and
 * new-window requests through PageEvents. A QWebEnginePage subclass catches these and forwards
 * them, while the outer class passes loads, stops and script calls down to that page. The events
 * object is held by reference, so it must outlive the page.
 */
#include "platform/browser/engine/EngineView.h"

#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace platform::browser::engine {

namespace {

NavigationRequest::Kind KindOf(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return NavigationRequest::Kind::LinkClicked;
    case QWebEnginePage::NavigationTypeTyped:
        return NavigationRequest::Kind::Typed;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return NavigationRequest::Kind::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return NavigationRequest::Kind::BackForward;
    case QWebEnginePage::NavigationTypeReload:
        return NavigationRequest::Kind::Reload;
    case QWebEnginePage::NavigationTypeRedirect:
        return NavigationRequest::Kind::Redirect;
    // Types without a case above, including ones a newer Qt may add, land here.
    default:
        return NavigationRequest::Kind::Other;
    }
}

} // namespace

class EngineView::HookedPage final : public QWebEnginePage {
public:
    HookedPage(QWebEngineProfile& profile, QWebEngineView& view, PageEvents& events)
        : QWebEnginePage(&profile, &view)
        , m_events(events)
    {
        connect(this, &QWebEnginePage::loadingChanged, this, &HookedPage::OnLoadingChanged);
        // Nobody calls openIn, so no second page ever comes of it.
        connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) { m_events.OnNewWindowRequested(request.requestedUrl()); });
    }

protected:
    // The engine waits for this answer before it goes on, so the hook must decide before it
    // returns; false cancels the navigation.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        return m_events.OnNavigation(url, KindOf(type), isMainFrame);
    }

    // The pages' console stays out of the program's output.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override { }

private:
    void OnLoadingChanged(const QWebEngineLoadingInfo& info)
    {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            m_events.OnLoaded(info.url());
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            m_events.OnLoadFailed(info.url(), info.errorCode());
            break;
        default:
            // Started or stopped (a cancelled navigation): the document there stays.
            break;
        }
    }

    PageEvents& m_events;
};

// Both objects have a QObject parent as well as a unique_ptr. That works as long as the unique_ptr
// deletes first, which takes the object off its parent's child list; so this object must go before
// the parent widget deletes its children.
EngineView::EngineView(QWidget& parent, QWebEngineProfile& profile, PageEvents& events)
    : m_view(std::make_unique<QWebEngineView>(&parent))
    , m_page(std::make_unique<HookedPage>(profile, *m_view, events))
{
    m_view->setPage(m_page.get());
}

// Defined here because the header only declares QWebEngineView and HookedPage, and unique_ptr
// needs their full types to delete them.
EngineView::~EngineView() = default;

QWidget& EngineView::Widget()
{
    return *m_view;
}

QWebEnginePage* EngineView::EnginePage()
{
    return m_page.get();
}

void EngineView::Load(const QUrl& url, const HeaderList& headers, const QByteArray* postData)
{
    QWebEngineHttpRequest request(url);
    // setHeader replaces an earlier value, so a name given twice is sent with its last one.
    for (const auto& [name, value] : headers)
        request.setHeader(name, value);
    // The pointer, not the size, chooses the method: null leaves a GET, while an empty array makes
    // a POST with no body.
    if (postData != nullptr) {
        request.setMethod(QWebEngineHttpRequest::Post);
        request.setPostData(*postData);
    }
    m_page->load(request);
}

void EngineView::Stop()
{
    m_page->triggerAction(QWebEnginePage::Stop);
}

QUrl EngineView::Url() const
{
    return m_page->url();
}

// Returns before the script has answered. The engine may call done as late as the page's
// destruction, so done must guard whatever it captures.
void EngineView::RunScript(const QString& script, std::function<void(const QVariant&)> done)
{
    m_page->runJavaScript(script, std::move(done));
}

void EngineView::ReadText(std::function<void(const QString&)> done)
{
    m_page->toPlainText(std::move(done));
}

} // namespace platform::browser::engine
