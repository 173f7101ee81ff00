/*
 * Carries GBK requests from the program to an engine page that is made late, and brings the page's
 * events and answers back through virtual hooks and callbacks. Navigate loads at once when the
 * page exists; otherwise it parks the request in m_pending until OnEngineReady makes the page and
 * loads it. Reads without a page are answered with empty results from the event loop. Callbacks
 * given to the page share the m_alive flag, which the destructor clears before the page goes.
 */
#include "platform/browser/WebView.h"

#include "platform/base/GbkText.h"
#include "platform/browser/EngineInterface.h"
#include "platform/browser/EngineModuleLoader.h"
#include "platform/browser/HeaderLines.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>
#include <QUrl>
#include <optional>

namespace platform::browser {

namespace {

QString FromGbk(std::string_view gbk)
{
    return QString::fromStdString(GbkToUtf8(gbk));
}

std::string ToGbk(const QString& text)
{
    return Utf8ToGbk(text.toStdString());
}

// The encoded form is plain ASCII, which reads the same in GBK, so no conversion follows.
std::string EncodedUrl(const QUrl& url)
{
    return url.toEncoded().toStdString();
}

} // namespace

// Passes the page's events to the view's protected hooks. The view owns this object and declares
// it before m_page, so it outlives the page that calls it.
class WebView::Events final : public engine::PageEvents {
public:
    explicit Events(WebView& view)
        : m_view(view)
    {
    }

    bool OnNavigation(const QUrl& url, NavigationRequest::Kind kind, bool mainFrame) override
    {
        NavigationRequest request;
        request.url = EncodedUrl(url);
        request.mainFrame = mainFrame;
        request.kind = kind;
        return m_view.OnBeforeNavigate(request);
    }

    void OnLoaded(const QUrl& url) override
    {
        // Set before the hook, so an override that asks HasDocument already gets true. A later
        // failed load does not clear it.
        m_view.m_hasDocument = true;
        m_view.OnDocumentComplete(EncodedUrl(url));
    }

    void OnLoadFailed(const QUrl& url, int errorCode) override { m_view.OnNavigateError(EncodedUrl(url), errorCode); }

    void OnNewWindowRequested(const QUrl& url) override { m_view.OnNewWindow(EncodedUrl(url)); }

private:
    WebView& m_view;
};

// Holds copies, because the caller's views may be gone when the engine is ready. No postData means
// an ordinary request; postData with zero bytes still makes a POST.
struct WebView::PendingNavigation {
    QUrl url;
    engine::HeaderList headers;
    std::optional<QByteArray> postData;
};

WebView::WebView(QWidget* parent)
    : QWidget(parent)
    , m_events(std::make_unique<Events>(*this))
{
}

WebView::~WebView()
{
    *m_alive = false;
    // Events raised while the page goes still find the view's members in place. The hooks they
    // reach are this class's own, as any derived part is already destroyed.
    m_page.reset();
}

void WebView::OnEngineReady(const engine::Module* module)
{
    // Each Navigate made before the page exists queues a call to this method. The first to run
    // takes m_pending and the others return here, as does a call whose navigation StopLoading
    // dropped.
    if (m_page || !m_pending)
        return;
    // Taken out before the null test, so a navigation that can't be served is dropped rather than
    // kept.
    const std::unique_ptr<PendingNavigation> pending = std::move(m_pending);
    if (module == nullptr)
        return;
    m_page.reset(module->createPage(*this, *m_events));
    QWidget& shown = m_page->Widget();
    // The child is sized by hand here and in resizeEvent. Added to a parent already on screen, it
    // would stay hidden without show().
    shown.setGeometry(rect());
    setFocusProxy(&shown);
    shown.show();
    m_page->Load(pending->url, pending->headers, pending->postData ? &*pending->postData : nullptr);
}

void WebView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_page)
        m_page->Widget().setGeometry(rect());
}

void WebView::Navigate(std::string_view gbkUrl, std::string_view headers, const std::string* postData)
{
    auto navigation = std::make_unique<PendingNavigation>();
    navigation->url = QUrl(FromGbk(gbkUrl), QUrl::TolerantMode);
    for (const auto& [name, value] : ParseHeaderLines(headers))
        navigation->headers.emplace_back(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    if (postData != nullptr)
        navigation->postData = QByteArray::fromStdString(*postData);
    if (m_page) {
        m_page->Load(navigation->url, navigation->headers, navigation->postData ? &*navigation->postData : nullptr);
        return;
    }
    // Stored before asking, because once loading has finished the callback runs inside the call
    // below and needs it. With A and then B requested during loading, B replaces A and is the one
    // loaded.
    m_pending = std::move(navigation);
    WhenEngineModuleReady(*this, [this](const engine::Module* module) { OnEngineReady(module); });
}

void WebView::StopLoading()
{
    if (m_page)
        m_page->Stop();
    m_pending.reset();
}

std::string WebView::CurrentUrl() const
{
    return m_page ? EncodedUrl(m_page->Url()) : std::string();
}

QWebEnginePage* WebView::page() const
{
    return m_page ? m_page->EnginePage() : nullptr;
}

void WebView::AnswerLater(std::function<void()> answer)
{
    // Queued on the view: it never runs once the view has gone.
    QMetaObject::invokeMethod(this, std::move(answer), Qt::QueuedConnection);
}

// done must be callable, since it is called untested; ReadLinks and ClickLinksByText therefore
// wrap the caller's function, which may be empty. Without a page the result is an invalid
// QVariant.
void WebView::RunScript(const QString& script, std::function<void(const QVariant&)> done)
{
    if (!m_page) {
        AnswerLater([done = std::move(done)] { done(QVariant()); });
        return;
    }
    // The engine calls back even while the page goes; by then the view is half gone.
    m_page->RunScript(script, [alive = m_alive, done = std::move(done)](const QVariant& result) {
        // The lambda co-owns the flag, so reading it is valid even after the view's memory is
        // freed.
        if (*alive)
            done(result);
    });
}

void WebView::ReadLinks(std::function<void(std::vector<LinkInfo>)> done)
{
    RunScript(QStringLiteral("Array.from(document.links, function (a) { return [a.innerText, a.href]; })"),
        [done = std::move(done)](const QVariant& result) {
            std::vector<LinkInfo> links;
            // An invalid result converts to an empty list, so a view without a page reports no
            // links.
            for (const QVariant& item : result.toList()) {
                const QVariantList pair = item.toList();
                if (pair.size() == 2)
                    links.push_back({ ToGbk(pair[0].toString()), ToGbk(pair[1].toString()) });
            }
            if (done)
                done(std::move(links));
        });
}

void WebView::ClickLinksByText(std::string_view gbkText, std::function<void(int)> done)
{
    // A JSON string literal is a valid script literal: the text stays data.
    const QString text
        = QString::fromUtf8(QJsonDocument(QJsonArray { FromGbk(gbkText) }).toJson(QJsonDocument::Compact));
    // QJsonDocument holds an array or object rather than a bare string, so the text travels in a
    // one-element array and [0] takes it out: for OK the script ends in (["OK"][0]). The
    // comparison is exact, including case and blanks.
    const QString script = QStringLiteral("(function (wanted) { var clicked = 0;"
                                          " Array.from(document.links).forEach(function (a) {"
                                          " if (a.innerText === wanted) { a.click(); clicked++; } });"
                                          " return clicked; })(%1[0])")
                               .arg(text);
    RunScript(script, [done = std::move(done)](const QVariant& result) {
        // An invalid result converts to 0, the count for a view without a page.
        if (done)
            done(result.toInt());
    });
}

void WebView::ReadText(std::function<void(std::string)> done)
{
    if (!m_page) {
        AnswerLater([done = std::move(done)] {
            if (done)
                done(std::string());
        });
        return;
    }
    m_page->ReadText([alive = m_alive, done = std::move(done)](const QString& text) {
        if (*alive && done)
            done(ToGbk(text));
    });
}

bool WebView::OnBeforeNavigate(const NavigationRequest&)
{
    return true;
}

void WebView::OnDocumentComplete(const std::string&) { }

void WebView::OnNavigateError(const std::string&, int) { }

void WebView::OnNewWindow(const std::string&) { }

} // namespace platform::browser
