// The program's private window messages that the main frame and its panes
// exchange. Those of the communication thread and its waiting dialog are in
// CommMessages.h, those to the hall in HallRecordTypes.h, the notice
// download's in NoticeJob.h.
#pragma once

#include "client/net/CommMessages.h"

// To the frame: show the skins menu. wParam: a 16-byte record whose fourth
// int32 is a vertical offset.
inline constexpr UINT WM_SKIN_MENU = 0x724;
// The frame to itself once the server let the player in; the game's frame
// sends it on to its panes. To the advert pane wParam is a heap copy of the
// advert address (std::string*, the receiver's).
inline constexpr UINT WM_TABLE_ENTERED = 0x85B1;
inline constexpr UINT WM_CHAT_CLEAR = 0x85B3;
// To the chat pane (sent): wParam a mark-up text (const std::string*), the sender's.
inline constexpr UINT WM_CHAT_APPEND = 0x85B5;
// To the chat pane (sent): wParam the text that replaces the input's (const std::string*, GBK, the sender's).
inline constexpr UINT WM_CHAT_SET_INPUT = 0x85B6;
// The face picker to its owner (sent): wParam the face number.
inline constexpr UINT WM_FACE_CHOSEN = 0x85B7;
// The chat pane to itself (sent): wParam the link's shown text (const std::string*), lParam its first position.
inline constexpr UINT WM_CHAT_LINK = 0x85B8;
inline constexpr UINT WM_URL_ACTION = 0x85B9;
inline constexpr UINT WM_ADVERT_TEXT = 0x85BA;
// The frame to itself: the hall's enter record was accepted.
inline constexpr UINT WM_ENTER_LOADED = 0x8615;
// The frame to itself: send the enter request.
inline constexpr UINT WM_ENTER_REQUEST = 0x8616;
// The address-opening worker to the frame: wParam its job (UrlOpenJob*, the receiver's).
inline constexpr UINT WM_URL_OPENED = 0x8618;
// The frame to itself (sent) on the hall's player details: wParam the PlayerRecord.
inline constexpr UINT WM_SHOW_PLAYER_DETAIL = 0x8679;
inline constexpr UINT WM_MJ_KANPAI_PERMIT = 0x867A;
