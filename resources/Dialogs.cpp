/*
 * Holds the layouts of the program's dialogs and panes as constant tables and finds one by its id.
 * A control row gives id, kind, text, x, y, width and height, then style flags where it needs
 * them; kTemplates joins each control array to the caption, size, style and font of its dialog.
 * The control arrays must stand above kTemplates, which names them. Nothing here changes at run
 * time, so a style such as hidden or disabled is only the state a control starts in.
 */
#include "resources/Dialogs.h"

#include "resources/DialogIds.h"

namespace resources {

namespace {

using platform::ui::ControlKind;
using platform::ui::ControlTemplate;
using platform::ui::DialogTemplate;
namespace ControlStyle = platform::ui::ControlStyle;
namespace DialogStyle = platform::ui::DialogStyle;

// Both texts start empty, so whoever opens the dialog has to fill them. The bar spans 5 to 202 of
// the 207 width, an equal margin on both sides, and the text ends at 12 + 18 = 30, just above the
// bar at 32.
constexpr ControlTemplate kCommWaitControls[] = {
    { IDC_WAIT_BAR, ControlKind::Static, "", 5, 32, 197, 9 },
    { IDC_WAIT_TEXT, ControlKind::Static, "", 17, 12, 174, 18 },
};

// The buttons take 39 to 89 and 95 to 145, which leaves the countdown its place from 150 to 167.
// The countdown is aligned right, so a one-digit number ends at the same edge as the "10" it
// starts with. The icon row gives only a position: its width and height are zero.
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

// Agree and refuse are Static controls with ids of their own, not buttons with IDOK and IDCANCEL,
// so code that waits for those two ids never hears of them from this table. The label holds two
// lines in a height of 16 and therefore goes without the NoWrap that the 8-high single lines
// carry.
constexpr ControlTemplate kLookOnRequestControls[] = {
    { IDC_LOOKON_PORTRAIT, ControlKind::Static, "", 2, 2, 15, 14 },
    { IDC_STATIC_TEXT, ControlKind::Static, "请求\r\n看牌", 4, 25, 16, 16 },
    { IDC_LOOKON_NAME, ControlKind::Static, "", 27, 8, 85, 8, ControlStyle::NoWrap },
    { IDC_LOOKON_AGREE, ControlKind::Static, "同意", 33, 28, 22, 8, ControlStyle::NoWrap },
    { IDC_LOOKON_REFUSE, ControlKind::Static, "拒绝", 74, 28, 22, 8, ControlStyle::NoWrap },
};

// Laid out like the look-on request but taller, to fit the reason at 14 to 40 above the two
// answers at 45. The reason is an Edit that starts disabled, so it shows text without taking
// input. The label has its own id here, so code can address it.
constexpr ControlTemplate kQuitReplyControls[] = {
    { IDC_QUIT_PORTRAIT, ControlKind::Static, "", 2, 2, 15, 14 },
    { IDC_QUIT_LABEL, ControlKind::Static, "请求\r\n退出", 4, 25, 16, 16 },
    { IDC_QUIT_NAME, ControlKind::Static, "", 27, 4, 90, 8, ControlStyle::NoWrap },
    { IDC_QUIT_REASON_SHOWN, ControlKind::Edit, "", 27, 14, 93, 26, ControlStyle::Disabled },
    { IDC_QUIT_AGREE, ControlKind::Static, "同意", 35, 45, 22, 8, ControlStyle::NoWrap },
    { IDC_QUIT_REFUSE, ControlKind::Static, "拒绝", 78, 45, 22, 8, ControlStyle::NoWrap },
};

// The limits in the text, 30 characters and 2 requests, are wording only: no row enforces them, so
// text and enforcing code have to be changed together. IDOK is the forced quit, and none of the
// three buttons is marked as the default.
constexpr ControlTemplate kQuitRequestControls[] = {
    { IDC_STATIC_TEXT, ControlKind::Static,
        "游戏还没结束，强退操作将扣除大量积分。输入理由请求其他玩家同意。（最多30个汉字，最多请求2次）", 7, 6, 206,
        26 },
    { IDC_QUIT_REASON, ControlKind::Edit, "", 7, 34, 206, 34 },
    { IDC_QUIT_ASK, ControlKind::Button, "请求退出", 14, 78, 55, 17 },
    { platform::ui::IDOK, ControlKind::Button, "强行退出", 86, 78, 53, 17 },
    { platform::ui::IDCANCEL, ControlKind::Button, "继续游戏", 153, 78, 53, 17 },
};

// Below the portrait and name come 15 rows at a step of 12: row n, from 0, has its label at y = 32
// + 12n and its field at 30 + 12n, so the last pair stands at 200 and 198. Labels end at x = 42
// and fields begin at 44. The labels share IDC_STATIC_TEXT and cannot be told apart by id; the
// fields can. The last field ends at 209 and the links stand at 214, so one more row means moving
// the links and raising the template's height of 227 by 12.
constexpr ControlTemplate kPlayerDetailControls[] = {
    { IDC_DETAIL_PORTRAIT, ControlKind::Static, "", 6, 3, 21, 20 },
    { IDC_DETAIL_NAME, ControlKind::Edit, "", 32, 8, 68, 11, ControlStyle::ReadOnly },
    { IDC_STATIC_TEXT, ControlKind::Static, "昵称：", 2, 32, 40, 8, ControlStyle::AlignRight | ControlStyle::NoWrap },
    { IDC_DETAIL_NICKNAME, ControlKind::Edit, "", 44, 30, 56, 11, ControlStyle::ReadOnly },
    { IDC_STATIC_TEXT, ControlKind::Static, "财富等级：", 2, 44, 40, 8,
        ControlStyle::AlignRight | ControlStyle::NoWrap },
    { IDC_DETAIL_WEALTH, ControlKind::Edit, "", 44, 42, 56, 11, ControlStyle::ReadOnly },
    { IDC_STATIC_TEXT, ControlKind::Static, "银子：", 2, 56, 40, 8, ControlStyle::AlignRight | ControlStyle::NoWrap },
    { IDC_DETAIL_SILVER, ControlKind::Edit, "", 44, 54, 56, 11, ControlStyle::ReadOnly },
    { IDC_STATIC_TEXT, ControlKind::Static, "级别：", 2, 68, 40, 8, ControlStyle::AlignRight | ControlStyle::NoWrap },
    { IDC_DETAIL_LEVEL, ControlKind::Edit, "", 44, 66, 56, 11, ControlStyle::ReadOnly },
    { IDC_STATIC_TEXT, ControlKind::Static, "积分：", 2, 80, 40, 8, ControlStyle::AlignRight | ControlStyle::NoWrap },
    { IDC_DETAIL_SCORE, ControlKind::Edit, "", 44, 78, 56, 11, ControlStyle::ReadOnly },
    { IDC_STATIC_TEXT, ControlKind::Static, "经验：", 2, 92, 40, 8, ControlStyle::AlignRight | ControlStyle::NoWrap },
    { IDC_DETAIL_EXPERIENCE, ControlKind::Edit, "", 44, 90, 56, 11, ControlStyle::ReadOnly },
    { IDC_STATIC_TEXT, ControlKind::Static, "断线率：", 2, 104, 40, 8,
        ControlStyle::AlignRight | ControlStyle::NoWrap },
    { IDC_DETAIL_BREAK_RATE, ControlKind::Edit, "", 44, 102, 56, 11, ControlStyle::ReadOnly },
    { IDC_STATIC_TEXT, ControlKind::Static, "网速：", 2, 116, 40, 8, ControlStyle::AlignRight | ControlStyle::NoWrap },
    { IDC_DETAIL_NET_SPEED, ControlKind::Edit, "", 44, 114, 56, 11, ControlStyle::ReadOnly },
    { IDC_STATIC_TEXT, ControlKind::Static, "赢：", 2, 128, 40, 8, ControlStyle::AlignRight | ControlStyle::NoWrap },
    { IDC_DETAIL_WINS, ControlKind::Edit, "", 44, 126, 56, 11, ControlStyle::ReadOnly },
    { IDC_STATIC_TEXT, ControlKind::Static, "输：", 2, 140, 40, 8, ControlStyle::AlignRight | ControlStyle::NoWrap },
    { IDC_DETAIL_LOSSES, ControlKind::Edit, "", 44, 138, 56, 11, ControlStyle::ReadOnly },
    { IDC_STATIC_TEXT, ControlKind::Static, "和：", 2, 152, 40, 8, ControlStyle::AlignRight | ControlStyle::NoWrap },
    { IDC_DETAIL_DRAWS, ControlKind::Edit, "", 44, 150, 56, 11, ControlStyle::ReadOnly },
    { IDC_STATIC_TEXT, ControlKind::Static, "胜率：", 2, 164, 40, 8, ControlStyle::AlignRight | ControlStyle::NoWrap },
    { IDC_DETAIL_WIN_RATE, ControlKind::Edit, "", 44, 162, 56, 11, ControlStyle::ReadOnly },
    { IDC_STATIC_TEXT, ControlKind::Static, "我的好友：", 2, 176, 40, 8,
        ControlStyle::AlignRight | ControlStyle::NoWrap },
    { IDC_DETAIL_FRIEND, ControlKind::Edit, "", 44, 174, 56, 11, ControlStyle::ReadOnly },
    { IDC_STATIC_TEXT, ControlKind::Static, "不受欢迎：", 2, 188, 40, 8,
        ControlStyle::AlignRight | ControlStyle::NoWrap },
    { IDC_DETAIL_UNWELCOME, ControlKind::Edit, "", 44, 186, 56, 11, ControlStyle::ReadOnly },
    { IDC_STATIC_TEXT, ControlKind::Static, "正在旁观：", 2, 200, 40, 8,
        ControlStyle::AlignRight | ControlStyle::NoWrap },
    { IDC_DETAIL_WATCHING, ControlKind::Edit, "", 44, 198, 56, 11, ControlStyle::ReadOnly },
    { IDC_DETAIL_CLOSE, ControlKind::Static, "关闭", 20, 214, 20, 8, ControlStyle::NoWrap },
    { IDC_DETAIL_REFRESH, ControlKind::Static, "刷新", 64, 214, 20, 8, ControlStyle::NoWrap },
};

// The check boxes stand at a step of 18, from 22 to 76, and the last ends at 88, inside the group
// box that reaches 101. Cancel ends at 168 + 50 = 218, level with the box's right edge. A fifth
// check box would need a taller group box, lower buttons and a taller dialog.
constexpr ControlTemplate kGameSettingsControls[] = {
    { IDC_STATIC_TEXT, ControlKind::GroupBox, "打牌设置", 7, 7, 211, 94 },
    { IDC_SET_QUICK_CATCH, ControlKind::CheckBox, "快速抓牌（可能会泄漏牌张信息，高手之间打牌慎用）", 16, 22, 198, 12 },
    { IDC_SET_REJECT_KANPAI, ControlKind::CheckBox, "不接受看牌请求", 16, 40, 198, 12 },
    { IDC_SET_SILENCE, ControlKind::CheckBox, "打牌时保持安静", 16, 58, 198, 12 },
    { IDC_SET_LANGUAGE, ControlKind::CheckBox, "使用普通话音效", 16, 76, 198, 12 },
    { platform::ui::IDOK, ControlKind::Button, "确定", 112, 110, 50, 14, ControlStyle::DefaultButton },
    { platform::ui::IDCANCEL, ControlKind::Button, "取消", 168, 110, 50, 14 },
};

// A control with both flags has to be shown and enabled before it can be used; showing it alone
// leaves it dead to input.
constexpr DWORD kHiddenOff = ControlStyle::Hidden | ControlStyle::Disabled;

// Start and the look-on request are only hidden, so showing them is enough, while the five
// operation buttons also need enabling. Those five stand at a step of 27 (114, 141, 168, 195,
// 222), each 20 wide with a gap of 7.
constexpr ControlTemplate kClassicTableControls[] = {
    { IDC_CLASSIC_START, ControlKind::Button, "开始", 115, 120, 55, 18, ControlStyle::Hidden },
    { IDC_CLASSIC_ASK_WATCH, ControlKind::Button, "请求看牌", 0, 140, 50, 18, ControlStyle::Hidden },
    { IDC_CLASSIC_PASS, ControlKind::Button, "过", 114, 82, 20, 18, kHiddenOff },
    { IDC_CLASSIC_HU, ControlKind::Button, "胡", 141, 82, 20, 18, kHiddenOff },
    { IDC_CLASSIC_GANG, ControlKind::Button, "豆", 168, 82, 20, 18, kHiddenOff },
    { IDC_CLASSIC_PENG, ControlKind::Button, "碰", 195, 82, 20, 18, kHiddenOff },
    { IDC_CLASSIC_CHI, ControlKind::Button, "吃", 222, 82, 20, 18, kHiddenOff },
};

// Ids must stay unique, since the lookup returns the first match. The player details have style 0
// like the panes, so their caption text comes without the Caption flag. An empty control list, as
// for the player pane, is a valid template.
constexpr DialogTemplate kTemplates[] = {
    { IDD_COMM_WAIT, "", 207, 45, DialogStyle::Disabled | DialogStyle::CenterScreen | DialogStyle::SystemModal, "宋体",
        9, kCommWaitControls },
    { IDD_TIMED_MSGBOX, "游戏", 179, 71,
        DialogStyle::Caption | DialogStyle::SysMenu | DialogStyle::ModalFrame | DialogStyle::SystemModal
            | DialogStyle::SetForeground,
        "宋体", 9, kTimedMsgBoxControls },
    // Panes: child windows without a frame of their own.
    { IDD_PLAYER_PANE, "", 217, 110, 0, "宋体", 9, {} },
    { IDD_CLASSIC_TABLE, "", 274, 158, 0, "宋体", 9, kClassicTableControls },
    { IDD_CHAT_PANE, "", 217, 110, 0, "宋体", 9, kChatPaneControls },
    { IDD_LOOKON_REQUEST, "", 115, 41, DialogStyle::ModalFrame | DialogStyle::SystemModal | DialogStyle::SetForeground,
        "宋体", 9, kLookOnRequestControls },
    { IDD_QUIT_REPLY, "", 125, 57, DialogStyle::ModalFrame | DialogStyle::SystemModal | DialogStyle::SetForeground,
        "宋体", 9, kQuitReplyControls },
    { IDD_QUIT_REQUEST, "请求退出", 220, 104,
        DialogStyle::Caption | DialogStyle::SysMenu | DialogStyle::ModalFrame | DialogStyle::CenterScreen, "宋体", 9,
        kQuitRequestControls },
    { IDD_GAME_SETTINGS, "设置", 225, 132,
        DialogStyle::Caption | DialogStyle::SysMenu | DialogStyle::ModalFrame | DialogStyle::CenterScreen, "宋体", 9,
        kGameSettingsControls },
    { IDD_PLAYER_DETAIL, "详细信息", 105, 227, 0, "宋体", 9, kPlayerDetailControls },
};

} // namespace

// The pointer leads into the constant table: it stays valid for the whole run and the caller must
// not delete it.
const DialogTemplate* FindDialogTemplate(int id)
{
    for (const DialogTemplate& t : kTemplates)
        if (t.id == id)
            return &t;
    return nullptr;
}

} // namespace resources
