// Ids of the program's dialog templates and of their controls.
#pragma once

namespace resources {

// The communication thread's waiting dialog.
inline constexpr int IDD_COMM_WAIT = 142;
inline constexpr int IDC_WAIT_BAR = 1008;
inline constexpr int IDC_WAIT_TEXT = 1009;

// The timed message boxes, modal and modeless. Buttons 1 and 2 are IDOK and IDCANCEL.
inline constexpr int IDD_TIMED_MSGBOX = 143;
inline constexpr int IDC_MSGBOX_TEXT = 1010;
inline constexpr int IDC_MSGBOX_COUNTDOWN = 1011;
inline constexpr int IDC_MSGBOX_ICON = 1012;

// The player list pane: its list is made in code.
inline constexpr int IDD_PLAYER_PANE = 144;

// The chat pane: the chat text; the input and the face button are made in code.
inline constexpr int IDD_CHAT_PANE = 147;
inline constexpr int IDC_CHAT_TEXT = 1005;

// The look-on request pop-up: the requester's portrait and name, agree and refuse.
inline constexpr int IDD_LOOKON_REQUEST = 148;
inline constexpr int IDC_STATIC_TEXT = -1;
inline constexpr int IDC_LOOKON_NAME = 1015;
inline constexpr int IDC_LOOKON_PORTRAIT = 1016;
inline constexpr int IDC_LOOKON_AGREE = 1017;
inline constexpr int IDC_LOOKON_REFUSE = 1018;

// The quit-request pop-up: the asking player's portrait, name and reason, agree and refuse.
inline constexpr int IDD_QUIT_REPLY = 275;
inline constexpr int IDC_QUIT_PORTRAIT = 1096;
inline constexpr int IDC_QUIT_LABEL = 1097;
inline constexpr int IDC_QUIT_NAME = 1098;
inline constexpr int IDC_QUIT_AGREE = 1099;
inline constexpr int IDC_QUIT_REFUSE = 1100;
inline constexpr int IDC_QUIT_REASON_SHOWN = 1103;

// The quit-request dialog: force the quit (IDOK), play on (IDCANCEL), or ask the others.
inline constexpr int IDD_QUIT_REQUEST = 276;
inline constexpr int IDC_QUIT_REASON = 1101;
inline constexpr int IDC_QUIT_ASK = 1102;

} // namespace resources
