/*
 * Turns navigations to the program's own addresses into posted messages, so the action runs later
 * from WindowProc and not inside the navigation callback. The CUrlAction travels as a raw pointer
 * in wParam, and exactly one side must free it: WindowProc on delivery, or DiscardUrlAction when
 * the queued message is dropped.
 */
#include "client/panes/AppHtmlCtrl.h"

#include "client/app/FrameMessages.h"
#include "client/panes/UrlAction.h"
#include "platform/browser/AppSchemes.h"
#include "platform/messages/Messages.h"

#include <memory>

namespace {

// An action still queued when its control goes is freed where it is dropped.
void DiscardUrlAction(UINT, WPARAM wParam, LPARAM)
{
    delete reinterpret_cast<CUrlAction*>(wParam);
}

} // namespace

CAppHtmlCtrl::CAppHtmlCtrl(QWidget* parent)
    : CHtmlCtrl(parent)
{
    platform::SetMessageDiscarder(WM_URL_ACTION, &DiscardUrlAction);
}

CAppHtmlCtrl::~CAppHtmlCtrl() = default;

bool CAppHtmlCtrl::RegisterSchemes()
{
    return platform::browser::RegisterAppSchemes({ "zelqold", "zelqnew", "zelqapp" });
}

void CAppHtmlCtrl::OnBeforeNavigate2(const platform::browser::NavigationRequest& request, BOOL* cancel)
{
    auto action = std::make_unique<CUrlAction>(request.url, this);
    if (action->PostToBrowser()) {
        action.release(); // the message owns it now
        *cancel = TRUE;
        return;
    }
    // The action was not posted, so it is freed here before the base class decides on the
    // navigation.
    action.reset();
    CHtmlCtrl::OnBeforeNavigate2(request, cancel);
}

void CAppHtmlCtrl::ClickElementByText(const std::string& text, std::function<void(int)> done)
{
    // Here done runs before the call returns, unlike the later answer from a page.
    if (IsWindowDestroyed() || !HasDocument()) {
        if (done)
            done(0);
        return;
    }
    ClickLinksByText(text, std::move(done));
}

LRESULT CAppHtmlCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_URL_ACTION)
        return CHtmlCtrl::WindowProc(message, wParam, lParam);
    // Ownership is taken before the check, so the action is freed even when the window is already
    // destroyed.
    const std::unique_ptr<CUrlAction> action(reinterpret_cast<CUrlAction*>(wParam));
    if (action && !IsWindowDestroyed())
        action->Perform();
    return 0;
}
