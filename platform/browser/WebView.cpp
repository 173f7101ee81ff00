#include "platform/browser/WebView.h"

#include "platform/base/GbkText.h"
#include "platform/browser/HeaderLines.h"
#include "platform/browser/WebProfile.h"

#include <QJsonArray>
#include <QQuickWindow>
#include <QJsonDocument>
#include <QUrl>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>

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

std::string EncodedUrl(const QUrl& url)
{
    return url.toEncoded().toStdString();
}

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
    default:
        return NavigationRequest::Kind::Other;
    }
}

// The page's pictures reach the window as the widgets' own do, painted into
// the window's raster backing store. With Qt Quick on OpenGL the view is a
// texture, and a window that has once held a texture widget is composed
// through OpenGL whole on every flush, whatever changed and wherever. The
// software scene graph also leaves Chromium on its software compositor, so
// no GL context (and no software GL with it) is made for a page. Set before
// the first view, as Qt Quick takes it at its first window.
QWidget* WithSoftwareSceneGraph(QWidget* parent)
{
    static const bool chosen = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    (void)chosen;
    return parent;
}

} // namespace

class WebView::Page final : public QWebEnginePage {
public:
    explicit Page(WebView& view)
        : QWebEnginePage(&SharedWebProfile(), &view)
        , m_view(view)
    {
        connect(this, &QWebEnginePage::loadingChanged, this, &Page::OnLoadingChanged);
        // Nobody calls openIn, so no second page ever comes of it.
        connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) { m_view.OnNewWindow(EncodedUrl(request.requestedUrl())); });
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        NavigationRequest request;
        request.url = EncodedUrl(url);
        request.mainFrame = isMainFrame;
        request.kind = KindOf(type);
        return m_view.OnBeforeNavigate(request);
    }

    // The pages' console stays out of the program's output.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override { }

private:
    void OnLoadingChanged(const QWebEngineLoadingInfo& info)
    {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            m_view.m_hasDocument = true;
            m_view.OnDocumentComplete(EncodedUrl(info.url()));
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            m_view.OnNavigateError(EncodedUrl(info.url()), info.errorCode());
            break;
        default:
            // Started or stopped (a cancelled navigation): the document there stays.
            break;
        }
    }

    WebView& m_view;
};

WebView::WebView(QWidget* parent)
    : QWebEngineView(WithSoftwareSceneGraph(parent))
{
    m_page = new Page(*this);
    setPage(m_page);
}

WebView::~WebView()
{
    *m_alive = false;
    delete m_page;
}

void WebView::Navigate(std::string_view gbkUrl, std::string_view headers, const std::string* postData)
{
    QWebEngineHttpRequest request(QUrl(FromGbk(gbkUrl), QUrl::TolerantMode));
    for (const auto& [name, value] : ParseHeaderLines(headers))
        request.setHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    if (postData != nullptr) {
        request.setMethod(QWebEngineHttpRequest::Post);
        request.setPostData(QByteArray::fromStdString(*postData));
    }
    m_page->load(request);
}

void WebView::StopLoading()
{
    m_page->triggerAction(QWebEnginePage::Stop);
}

std::string WebView::CurrentUrl() const
{
    return EncodedUrl(m_page->url());
}

void WebView::RunScript(const QString& script, std::function<void(const QVariant&)> done)
{
    // The engine calls back even while the page goes; by then the view is half gone.
    m_page->runJavaScript(script, [alive = m_alive, done = std::move(done)](const QVariant& result) {
        if (*alive && done)
            done(result);
    });
}

void WebView::ReadLinks(std::function<void(std::vector<LinkInfo>)> done)
{
    RunScript(QStringLiteral("Array.from(document.links, function (a) { return [a.innerText, a.href]; })"),
        [done = std::move(done)](const QVariant& result) {
            std::vector<LinkInfo> links;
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
    const QString script = QStringLiteral("(function (wanted) { var clicked = 0;"
                                          " Array.from(document.links).forEach(function (a) {"
                                          " if (a.innerText === wanted) { a.click(); clicked++; } });"
                                          " return clicked; })(%1[0])")
                               .arg(text);
    RunScript(script, [done = std::move(done)](const QVariant& result) {
        if (done)
            done(result.toInt());
    });
}

void WebView::ReadText(std::function<void(std::string)> done)
{
    m_page->toPlainText([alive = m_alive, done = std::move(done)](const QString& text) {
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
