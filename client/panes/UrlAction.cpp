/*
 * Turns an address with one of the program's own schemes into a plain http address and opens it.
 * The scheme picks the target: the attached browser or the user's own. PostToBrowser only queues
 * the action's pointer, so the action must outlive the call and Perform runs later, when the
 * message is handled. The signature is decided in Perform, on the converted address.
 */
#include "client/panes/UrlAction.h"

#include "client/app/FrameMessages.h"
#include "client/app/GameApp.h"
#include "client/panes/FixHtmlView.h"
#include "foundation/DailyLog.h"
#include "platform/base/GbkText.h"
#include "platform/messages/Messages.h"

#include <cstring>

CUrlAction::CUrlAction(std::string url, CFixHtmlView* browser)
    : m_url(std::move(url))
    , m_browser(browser)
{
}

CUrlAction::~CUrlAction() = default;

bool CUrlAction::HasScheme(const char* scheme) const
{
    const std::size_t length = std::strlen(scheme);
    // The length test comes first so that a shorter address cannot match. The scheme includes its
    // colon, and case is ignored: "ZELQOLD:x" matches "zelqold:".
    return m_url.size() >= length && platform::GbkEqualsNoCase(std::string_view(m_url).substr(0, length), scheme);
}

BOOL CUrlAction::IsOldScheme() const
{
    return HasScheme("zelqold:");
}

BOOL CUrlAction::IsNewScheme() const
{
    return HasScheme("zelqnew:");
}

BOOL CUrlAction::IsBlank() const
{
    return platform::GbkEqualsNoCase(m_url, "about:blank");
}

BOOL CUrlAction::IsHttp() const
{
    return HasScheme("http:");
}

BOOL CUrlAction::IsAppScheme() const
{
    return HasScheme("zelqapp:");
}

BOOL CUrlAction::PostToBrowser()
{
    if (m_browser == nullptr || (!IsOldScheme() && !IsNewScheme()))
        return FALSE;
    // The message carries a raw pointer; on FALSE nothing was queued and the caller still owns the
    // action.
    return PostMessage(m_browser->Handle(), WM_URL_ACTION, reinterpret_cast<WPARAM>(this), 0);
}

std::string CUrlAction::ToHttp() const
{
    const std::size_t colon = m_url.find(':');
    return colon == std::string::npos ? std::string("http") : "http" + m_url.substr(colon);
}

bool CUrlAction::MaySign(const std::string& httpUrl) const
{
    const CGameApp* app = CGameApp::Current();
    if (app == nullptr || app->IsStandAlone())
        return false;
    // The signature goes only where the hall's list says the pages are ours.
    if (m_browser == nullptr || !m_browser->IsHostAllowed(httpUrl)) {
        WriteLog("CUrlAction::Perform: %s is not on the allow-list; it is not signed", httpUrl.c_str());
        return false;
    }
    return true;
}

BOOL CUrlAction::Perform()
{
    const std::string http = ToHttp();
    if (IsNewScheme()) {
        CFixHtmlView::OpenOutside(http, MaySign(http) ? TRUE : FALSE);
    } else if (IsOldScheme() && m_browser != nullptr) {
        CGameApp* app = CGameApp::Current();
        // MaySign returns true only when there is an application, so app is not null where it is
        // used.
        m_browser->Navigate(MaySign(http) ? app->BuildSignedUrl(http, 1) : http);
    }
    return TRUE;
}
