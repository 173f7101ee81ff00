#include "resources/Dialogs.h"

#include "resources/DialogIds.h"

namespace resources {

namespace {

using platform::ui::ControlKind;
using platform::ui::ControlTemplate;
using platform::ui::DialogTemplate;
namespace ControlStyle = platform::ui::ControlStyle;
namespace DialogStyle = platform::ui::DialogStyle;

constexpr ControlTemplate kCommWaitControls[] = {
    { IDC_WAIT_BAR, ControlKind::Static, "", 5, 32, 197, 9 },
    { IDC_WAIT_TEXT, ControlKind::Static, "", 17, 12, 174, 18 },
};

constexpr ControlTemplate kTimedMsgBoxControls[] = {
    { platform::ui::IDOK, ControlKind::Button, "确定", 39, 46, 50, 18, ControlStyle::DefaultButton },
    { platform::ui::IDCANCEL, ControlKind::Button, "取消", 95, 46, 50, 18 },
    { IDC_MSGBOX_ICON, ControlKind::Icon, "", 7, 8, 0, 0 },
    { IDC_MSGBOX_COUNTDOWN, ControlKind::Static, "10", 150, 50, 17, 8,
        ControlStyle::AlignRight | ControlStyle::NoWrap },
    { IDC_MSGBOX_TEXT, ControlKind::Static, "", 39, 11, 130, 31 },
};

constexpr ControlTemplate kChatPaneControls[] = {
    { IDC_CHAT_TEXT, ControlKind::RichEdit, "", 87, 25, 49, 25 },
};

constexpr ControlTemplate kLookOnRequestControls[] = {
    { IDC_LOOKON_PORTRAIT, ControlKind::Static, "", 2, 2, 15, 14 },
    { IDC_STATIC_TEXT, ControlKind::Static, "请求\r\n看牌", 4, 25, 16, 16 },
    { IDC_LOOKON_NAME, ControlKind::Static, "", 27, 8, 85, 8, ControlStyle::NoWrap },
    { IDC_LOOKON_AGREE, ControlKind::Static, "同意", 33, 28, 22, 8, ControlStyle::NoWrap },
    { IDC_LOOKON_REFUSE, ControlKind::Static, "拒绝", 74, 28, 22, 8, ControlStyle::NoWrap },
};

constexpr ControlTemplate kQuitReplyControls[] = {
    { IDC_QUIT_PORTRAIT, ControlKind::Static, "", 2, 2, 15, 14 },
    { IDC_QUIT_LABEL, ControlKind::Static, "请求\r\n退出", 4, 25, 16, 16 },
    { IDC_QUIT_NAME, ControlKind::Static, "", 27, 4, 90, 8, ControlStyle::NoWrap },
    { IDC_QUIT_REASON_SHOWN, ControlKind::Edit, "", 27, 14, 93, 26, ControlStyle::Disabled },
    { IDC_QUIT_AGREE, ControlKind::Static, "同意", 35, 45, 22, 8, ControlStyle::NoWrap },
    { IDC_QUIT_REFUSE, ControlKind::Static, "拒绝", 78, 45, 22, 8, ControlStyle::NoWrap },
};

constexpr ControlTemplate kQuitRequestControls[] = {
    { IDC_STATIC_TEXT, ControlKind::Static,
        "游戏还没结束，强退操作将扣除大量积分。输入理由请求其他玩家同意。（最多30个汉字，最多请求2次）", 7, 6, 206,
        26 },
    { IDC_QUIT_REASON, ControlKind::Edit, "", 7, 34, 206, 34 },
    { IDC_QUIT_ASK, ControlKind::Button, "请求退出", 14, 78, 55, 17 },
    { platform::ui::IDOK, ControlKind::Button, "强行退出", 86, 78, 53, 17 },
    { platform::ui::IDCANCEL, ControlKind::Button, "继续游戏", 153, 78, 53, 17 },
};

constexpr DialogTemplate kTemplates[] = {
    { IDD_COMM_WAIT, "", 207, 45, DialogStyle::Disabled | DialogStyle::CenterScreen | DialogStyle::SystemModal, "宋体",
        9, kCommWaitControls },
    { IDD_TIMED_MSGBOX, "游戏", 179, 71,
        DialogStyle::Caption | DialogStyle::SysMenu | DialogStyle::ModalFrame | DialogStyle::SystemModal
            | DialogStyle::SetForeground,
        "宋体", 9, kTimedMsgBoxControls },
    // Panes: child windows without a frame of their own.
    { IDD_PLAYER_PANE, "", 217, 110, 0, "宋体", 9, {} },
    { IDD_CHAT_PANE, "", 217, 110, 0, "宋体", 9, kChatPaneControls },
    { IDD_LOOKON_REQUEST, "", 115, 41, DialogStyle::ModalFrame | DialogStyle::SystemModal | DialogStyle::SetForeground,
        "宋体", 9, kLookOnRequestControls },
    { IDD_QUIT_REPLY, "", 125, 57, DialogStyle::ModalFrame | DialogStyle::SystemModal | DialogStyle::SetForeground,
        "宋体", 9, kQuitReplyControls },
    { IDD_QUIT_REQUEST, "请求退出", 220, 104,
        DialogStyle::Caption | DialogStyle::SysMenu | DialogStyle::ModalFrame | DialogStyle::CenterScreen, "宋体", 9,
        kQuitRequestControls },
};

} // namespace

const DialogTemplate* FindDialogTemplate(int id)
{
    for (const DialogTemplate& t : kTemplates)
        if (t.id == id)
            return &t;
    return nullptr;
}

} // namespace resources
