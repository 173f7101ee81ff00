/*
 * Adds watch permissions to the framework's player list: a seated player lets a looker-on at his
 * own chair see his hand, or stops him. The menu item's command is sent as WM_MJ_KANPAI_PERMIT to
 * WindowProc, and OnKanPaiPermit checks it, passes the request on and only then changes the
 * permission set and writes the chat line. The end of a hand clears the set, after the result has
 * gone to the results pane.
 */
#include "mahjong/views/MJGamePlayerView.h"

#include "client/app/FrameMessages.h"
#include "client/app/GameApp.h"
#include "client/ui/ColumnListCtrl.h"
#include "client/ui/IconMenu.h"
#include "foundation/DailyLog.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/dialogs/QuitLines.h"
#include "mahjong/notices/ClaimNotices.h"
#include "mahjong/views/AdvertBetView.h"
#include "mahjong/views/MJGameChatView.h"
#include "mahjong/views/PaneSettings.h"
#include "mahjong/views/ResultsPaneSource.h"
#include "mahjong/views/TableObjects.h"
#include "mahjong/views/WatchRequests.h"
#include "platform/messages/Messages.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Menus.h"
#include "rules/TableRecords.h"

#include <QPalette>
#include <cstdio>

namespace {

using platform::ui::MF_BYCOMMAND;
using platform::ui::MF_DISABLED;
using platform::ui::MF_GRAYED;

// The format must hold exactly one %s. A text over 255 bytes is cut to fit.
std::string FormatName(const char* format, const std::string& name)
{
    char text[256];
    std::snprintf(text, sizeof text, format, name.c_str());
    return text;
}

} // namespace

CMJGamePlayerView::CMJGamePlayerView(QWidget* parent)
    : CGamePlayerView(kTemplateId, parent)
{
}

void CMJGamePlayerView::OnInitialUpdate()
{
    CGamePlayerView::OnInitialUpdate();
    if (PaneSettings* settings = Ports().settings) {
        const QColor color = platform::ui::ToQColor(settings->GetPaneBackColor());
        QPalette palette = List().palette();
        palette.setColor(QPalette::Base, color);
        palette.setColor(QPalette::AlternateBase, color);
        List().setPalette(palette);
    }
}

bool CMJGamePlayerView::WatchesThisChair(std::int32_t userId) const
{
    const CGameApp* app = GetApp();
    // A user who is only looking on himself has no hand to show, so the answer is no for him
    // whatever the chair.
    if (app == nullptr || app->IsLookOn())
        return false;
    return app->Seats().IsLookerUser(userId) && app->GetChairOfUser(userId) == app->GetMyChair();
}

void CMJGamePlayerView::ExtendContextMenu(int row, CIconMenu& menu)
{
    const CGameApp* app = GetApp();
    const std::int32_t userId = static_cast<std::int32_t>(List().GetItemData(row));
    // The item stays grey unless the row is a looker-on at the own chair. A looker-on at another
    // chair still gets the text with his name, but cannot be chosen: with own chair 2, one at
    // chair 1 stays grey.
    bool enabled = false;
    if (app != nullptr && !app->IsLookOn() && app->Seats().IsLookerUser(userId)) {
        enabled = app->GetChairOfUser(userId) == app->GetMyChair();
        const std::string name = List().GetItemText(row, 0);
        // The text names what a click will do, the opposite of the present state: forbid when
        // watching is allowed, allow when it is not.
        menu.SetMenuText(
            kAllowLookItem, FormatName(IsWatchAllowed(userId) ? "禁止%s看牌" : "允许%s看牌", name), MF_BYCOMMAND);
    }
    platform::ui::EnableMenuItem(
        menu.GetSafeHmenu(), kAllowLookItem, MF_BYCOMMAND | (enabled ? 0u : MF_GRAYED | MF_DISABLED));
}

void CMJGamePlayerView::OnCommand(int id)
{
    if (id != static_cast<int>(kAllowLookItem)) {
        CGamePlayerView::OnCommand(id);
        return;
    }
    const CMJGameDesc* desc = Ports().objects ? Ports().objects->GetTableDesc() : nullptr;
    const std::int32_t userId = ContextUserId();
    // The hand may have ended or the user may have left while the menu was open, so both are
    // looked at again here.
    if (desc == nullptr || !desc->IsPlaying() || List().FindItemByData(userId) < 0)
        return;
    // lParam carries the new state, the reverse of the present one: 0 takes a permission back, 1
    // gives it.
    SendMessage(Handle(), WM_MJ_KANPAI_PERMIT, static_cast<WPARAM>(userId), IsWatchAllowed(userId) ? 0 : 1);
}

int CMJGamePlayerView::SendKanPaiPermit(std::int32_t userId, int allow)
{
    WatchRequests* requests = Ports().watch;
    // A missing request port counts as not sent, so the caller changes nothing.
    return requests && requests->RequestKanPaiPermit(userId, allow).sent ? 1 : 0;
}

void CMJGamePlayerView::OnKanPaiPermit(std::int32_t userId, int allow)
{
    CGameApp* app = GetApp();
    // Only a looker-on watching this chair can see this hand, and only a
    // seated player can let him.
    if (app == nullptr || !WatchesThisChair(userId)) {
        WriteLog("CMJGamePlayerView: no watch permission for user %d", userId);
        return;
    }
    // If the request was not sent, the permission set and the chat stay as they were and the
    // player can try again.
    if (SendKanPaiPermit(userId, allow) == 0)
        return;
    if (allow != 0)
        WatchPermissions().insert(userId);
    else
        WatchPermissions().erase(userId);
    // The record the server sends the table: the own user and chair, the looker-on and the decision.
    const mjnotice::WatchPermission own { app->GetUserId(), app->GetMyChair(), userId, allow != 0 ? 1 : 0 };
    // The cast gives null when there is no chat pane or it is of another class; the permission
    // then holds without a line.
    if (auto* chat = dynamic_cast<CMJGameChatView*>(app->GetChatPane()))
        chat->ShowWatchPermission(own);
}

void CMJGamePlayerView::OnQuitReply(std::int32_t userId, int agree)
{
    AnswerQuitRequest(GetApp(), Ports().quit, userId, agree);
}

void CMJGamePlayerView::ApplyRoundResult(const rules::GameResultRecord& result)
{
    // AddRound reads the hand's number and stake from the table description, so it runs before
    // that description's state is set to 0 below.
    if (ResultsPaneSource* results = Ports().results)
        if (CAdvertBetView* advert = results->GetAdvertView())
            advert->AddRound(result);
    if (TableObjects* objects = Ports().objects)
        if (CMJGameDesc* desc = objects->GetTableDesc())
            desc->SetTableState(0);
    // Every permission ends with the hand.
    WatchPermissions().clear();
    CGamePlayerView::ApplyRoundResult(result);
}

LRESULT CMJGamePlayerView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handled here in full; every other message goes on to the base class.
    if (message == WM_MJ_KANPAI_PERMIT) {
        OnKanPaiPermit(static_cast<std::int32_t>(wParam), static_cast<int>(lParam));
        return 0;
    }
    return CGamePlayerView::WindowProc(message, wParam, lParam);
}
