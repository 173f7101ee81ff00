/*
 * Filters the navigations of a web view by a list of hosts and manages the view's own end.
 * OnBeforeNavigate refuses everything once the window is destroyed and otherwise asks
 * OnBeforeNavigate2, which consults IsHostAllowed and, through it, LoadAllowList. Requests for a
 * new window take the same path before OpenOutside. WM_DESTROY sets m_destroyed, stops the page
 * and schedules the deletion; that flag also blocks later loads and a second destruction.
 */
#include "client/panes/FixHtmlView.h"

#include "client/app/GameApp.h"
#include "client/app/UrlOpener.h"
#include "client/panes/HostAllowList.h"
#include "foundation/DailyLog.h"
#include "platform/messages/Messages.h"
#include "platform/messages/WindowMessages.h"

#include <cstring>
#include <memory>

CFixHtmlView::CFixHtmlView(QWidget* parent)
    : WebView(parent)
{
}

CFixHtmlView::~CFixHtmlView() = default;

void CFixHtmlView::OnBeforeNavigate2(const platform::browser::NavigationRequest& request, BOOL* cancel)
{
    // With the filter off the list file is not touched. *cancel is written only on refusal, so the
    // caller must start it at FALSE.
    if (!m_hostFilter || IsHostAllowed(request.url))
        return;
    WriteLog("CFixHtmlView::OnBeforeNavigate2: %s is not on the allow-list", request.url.c_str());
    *cancel = TRUE;
}

BOOL CFixHtmlView::IsHostAllowed(const std::string& url)
{
    if (url.empty())
        return FALSE;
    if (IsScriptUrl(url))
        return TRUE;
    std::vector<std::string> list;
    // A list that is empty or cannot be read refuses every address that gets this far.
    if (LoadAllowList(list) == 0)
        return FALSE;
    return IsUrlInAllowList(url, list) ? TRUE : FALSE;
}

int CFixHtmlView::LoadAllowList(std::vector<std::string>& list)
{
    // The application read "keys.ini" at its start; without one (or before
    // it has) the file is read here.
    std::vector<std::string> read;
    const CGameApp* app = CGameApp::Current();
    if (app != nullptr && app->Keys().AllowListKey() != nullptr) {
        read = ReadAllowListFile(m_allowListFile, app->Keys().AllowListKey());
    } else {
        const CKeySettings keys = CKeySettings::Load();
        read = ReadAllowListFile(m_allowListFile, keys.AllowListKey());
    }
    // Appends: entries the caller already had stay, and the result counts only those read now.
    list.insert(list.end(), read.begin(), read.end());
    return static_cast<int>(read.size());
}

void CFixHtmlView::Navigate(
    const std::string& url, DWORD, const char*, const char* headers, const void* postData, std::size_t postLength)
{
    if (m_destroyed)
        return;
    std::string post;
    if (postData != nullptr) {
        const char* bytes = static_cast<const char*>(postData);
        // Length 0 means zero-terminated text, so data that may hold zero bytes needs its length
        // given.
        post.assign(bytes, postLength != 0 ? postLength : std::strlen(bytes));
    }
    // The pointer decides, not the content: postData pointing to "" still passes an empty body
    // instead of none.
    WebView::Navigate(url, headers != nullptr ? headers : "", postData != nullptr ? &post : nullptr);
}

void CFixHtmlView::DestroyWindow()
{
    if (!m_destroyed)
        SendMessage(Handle(), WM_DESTROY, 0, 0);
}

LRESULT CFixHtmlView::WindowProc(UINT message, WPARAM, LPARAM)
{
    // WM_DESTROY can also come from elsewhere than DestroyWindow, so the flag is tested here
    // again.
    if (message == WM_DESTROY && !m_destroyed)
        OnDestroy();
    return 0;
}

void CFixHtmlView::OnDestroy()
{
    DestroyPlainWindow();
    PostNcDestroy();
}

void CFixHtmlView::PostNcDestroy()
{
    // Deletion waits for the event loop, so the calls still on the stack, WindowProc among them,
    // finish on a live object.
    deleteLater();
}

void CFixHtmlView::DestroyPlainWindow()
{
    // Set before StopLoading, so that a navigation reported while the page stops is already
    // refused.
    m_destroyed = true;
    StopLoading();
    hide();
}

void CFixHtmlView::OpenOutside(const std::string& url, BOOL sign)
{
    if (CGameApp* app = CGameApp::Current()) {
        app->OpenUrl(url, sign);
        return;
    }
    auto job = std::make_unique<UrlOpenJob>();
    job->address = url;
    StartUrlOpener(std::move(job));
}

bool CFixHtmlView::OnBeforeNavigate(const platform::browser::NavigationRequest& request)
{
    if (m_destroyed)
        return false;
    BOOL cancel = FALSE;
    OnBeforeNavigate2(request, &cancel);
    // The sense turns round here: the base class wants true for "go on", the event sets TRUE for
    // "stop".
    return !cancel;
}

void CFixHtmlView::OnNewWindow(const std::string& url)
{
    platform::browser::NavigationRequest request;
    request.url = url;
    request.kind = platform::browser::NavigationRequest::Kind::LinkClicked;
    // The user's browser is the only other window a page may open, and only
    // where this view itself would go.
    if (OnBeforeNavigate(request))
        OpenOutside(url, FALSE);
}
