// The codes of the generic requests every table game sends, and the reply
// codes the game connection itself interprets. Head word 1 of the message.
#pragma once

inline constexpr int GAME_ENTER = 200110;
inline constexpr int GAME_CHECK_VERSION = 201001;
inline constexpr int GAME_NET_STATS = 201020;
inline constexpr int GAME_LEAVE = 201120;
inline constexpr int GAME_ASK_LEAVE = 201125;
inline constexpr int GAME_QUERY_RUNNING = 201130;
inline constexpr int GAME_RESYNC = 201140;
inline constexpr int GAME_READY = 201160;
inline constexpr int GAME_REQUEST_201180 = 201180;
inline constexpr int GAME_CALL_PLAYER = 201200;
inline constexpr int GAME_CHAT = 201210;
inline constexpr int GAME_CHAT2 = 201211;

// Reply codes.
inline constexpr int REPLY_OK = 10; // also the success of GAME_RESYNC: the data is the table state
inline constexpr int REPLY_ENTERED = 200500; // the data is the table state
inline constexpr int REPLY_GAME_RUNNING = 210030;
inline constexpr int REPLY_LEAVE_WAIT = 210085; // word 0: seconds to wait
inline constexpr int REPLY_LEAVE_REFUSED = 210086;
// Local codes: never on the wire.
inline constexpr int REPLY_TIMED_OUT = 1030;
inline constexpr int REPLY_DISCONNECTED = 1031;
