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

// The mahjong settings dialog: the four play settings.
inline constexpr int IDD_GAME_SETTINGS = 145;
inline constexpr int IDC_SET_SILENCE = 1032;
inline constexpr int IDC_SET_LANGUAGE = 1036;
inline constexpr int IDC_SET_REJECT_KANPAI = 1067;
inline constexpr int IDC_SET_QUICK_CATCH = 1088;

// The mahjong player-details pop-up: the portrait's place, the read-only
// fields beside their labels and the two links.
inline constexpr int IDD_PLAYER_DETAIL = 146;
inline constexpr int IDC_DETAIL_PORTRAIT = 1033;
inline constexpr int IDC_DETAIL_CLOSE = 1034;
inline constexpr int IDC_DETAIL_REFRESH = 1035;
inline constexpr int IDC_DETAIL_NAME = 1040;
inline constexpr int IDC_DETAIL_NICKNAME = 1042;
inline constexpr int IDC_DETAIL_WEALTH = 1043;
inline constexpr int IDC_DETAIL_SILVER = 1044;
inline constexpr int IDC_DETAIL_EXPERIENCE = 1045;
inline constexpr int IDC_DETAIL_NET_SPEED = 1046;
inline constexpr int IDC_DETAIL_LEVEL = 1047;
inline constexpr int IDC_DETAIL_BREAK_RATE = 1048;
inline constexpr int IDC_DETAIL_SCORE = 1049;
inline constexpr int IDC_DETAIL_WINS = 1050;
inline constexpr int IDC_DETAIL_LOSSES = 1051;
inline constexpr int IDC_DETAIL_DRAWS = 1052;
inline constexpr int IDC_DETAIL_WIN_RATE = 1053;
inline constexpr int IDC_DETAIL_FRIEND = 1054;
inline constexpr int IDC_DETAIL_UNWELCOME = 1055;
inline constexpr int IDC_DETAIL_WATCHING = 1056;

// The classic table pane: start, the looker-on's request to see the hand and
// the five operation buttons, all hidden at first.
inline constexpr int IDD_CLASSIC_TABLE = 140;
inline constexpr int IDC_CLASSIC_START = 1800;
inline constexpr int IDC_CLASSIC_ASK_WATCH = 1801;
inline constexpr int IDC_CLASSIC_PASS = 1810;
inline constexpr int IDC_CLASSIC_HU = 1811;
inline constexpr int IDC_CLASSIC_GANG = 1812;
inline constexpr int IDC_CLASSIC_PENG = 1813;
inline constexpr int IDC_CLASSIC_CHI = 1814;

} // namespace resources
