/*
 * Adds the game's own lines to the framework's chat pane. The opening and result lines come
 * ready-made from the table description and are dropped when there is none. The started and
 * permission lines are built here as chat markup, with the user names looked up by id and stripped
 * of links first.
 */
#include "mahjong/views/MJGameChatView.h"

#include "client/app/GameApp.h"
#include "client/ui/ChatMarkup.h"
#include "client/ui/ChatRichEdit.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/notices/ClaimNotices.h"
#include "mahjong/views/PaneSettings.h"
#include "mahjong/views/TableObjects.h"
#include "platform/ui/Colors.h"

#include <QPalette>
#include <cstdio>

CMJGameChatView::CMJGameChatView(QWidget* parent)
    : CGameChatView(kTemplateId, parent)
{
}

void CMJGameChatView::OnInitialUpdate()
{
    CGameChatView::OnInitialUpdate();
    // The palette is changed only after the base class has done its own set-up; without settings
    // the base's colour stays.
    if (PaneSettings* settings = Ports().settings) {
        QPalette palette = ChatText().palette();
        palette.setColor(QPalette::Base, platform::ui::ToQColor(settings->GetPaneBackColor()));
        ChatText().setPalette(palette);
    }
    SetFaceIcon(kFaceIconId);
}

const CMJGameDesc* CMJGameChatView::TableDesc() const
{
    return Ports().objects != nullptr ? Ports().objects->GetTableDesc() : nullptr;
}

void CMJGameChatView::OnTableEntered()
{
    CGameChatView::OnTableEntered();
    // This game's entry text is empty; a hand already running gets its opening line.
    if (const CMJGameDesc* desc = TableDesc(); desc && desc->IsPlaying())
        ShowRoundLine();
}

void CMJGameChatView::ShowRoundLine()
{
    if (const CMJGameDesc* desc = TableDesc())
        AppendLine(desc->GetRoundStartLine());
}

void CMJGameChatView::ShowHandResult(const rules::GameResultRecord&)
{
    if (const CMJGameDesc* desc = TableDesc())
        AppendLine(desc->GetRoundEndLine());
}

void CMJGameChatView::ShowGameStarted(const mjnotice::PlayerReady& ready)
{
    const CGameApp* app = GetApp();
    if (app == nullptr)
        return;
    // The line is read as markup, so links are taken out of the name before it goes in. snprintf
    // cuts a line too long for the buffer, and the closing line break is then lost with the end.
    const std::string name = chat_markup::RemoveLinks(app->Seats().GetUserDisplayName(ready.nUserId));
    char line[256];
    std::snprintf(line, sizeof line, "<c=%d> %s 已经开始\r\n", static_cast<int>(kStartedColor), name.c_str());
    AppendLine(line);
}

void CMJGameChatView::ShowWatchPermission(const mjnotice::WatchPermission& permission)
{
    const CGameApp* app = GetApp();
    if (app == nullptr)
        return;
    const std::string decider = chat_markup::RemoveLinks(app->GetUserName(permission.nUserId));
    const std::string looker = chat_markup::RemoveLinks(app->GetUserName(permission.nLookerId));
    // Any value but 0 means allowed. The line names the one who decided first and the looker-on
    // last.
    const bool allowed = permission.bAllow != 0;
    char line[256];
    std::snprintf(line, sizeof line, " <c=%d>%s%s%s看牌 \r\n", static_cast<int>(kPermissionColor), decider.c_str(),
        allowed ? "允许" : "禁止", looker.c_str());
    AppendLine(line);
}
