#include "mahjong/views/AdvertHtmlCtrl.h"

#include "platform/base/GbkText.h"

CAdvertHtmlCtrl::CAdvertHtmlCtrl(QWidget* parent)
    : CAppHtmlCtrl(parent)
{
}

void CAdvertHtmlCtrl::OnBeforeNavigate2(const platform::browser::NavigationRequest& request, BOOL* cancel)
{
    // The browser's own page for a cancelled navigation.
    if (platform::GbkToLowerAscii(request.url).find("navcancl.") != std::string::npos)
        m_failed = 1;
    CAppHtmlCtrl::OnBeforeNavigate2(request, cancel);
}

void CAdvertHtmlCtrl::OnDocumentComplete(const std::string& url)
{
    CAppHtmlCtrl::OnDocumentComplete(url);
    if (!url.empty() && platform::GbkToLowerAscii(url).find("about:blank") == std::string::npos && m_failed == 0)
        m_loaded = 1;
}

void CAdvertHtmlCtrl::OnNavigateError(const std::string& url, int errorCode)
{
    CAppHtmlCtrl::OnNavigateError(url, errorCode);
    // The browser shows its own error page; the advert never counts as loaded.
    m_failed = 1;
}
