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
