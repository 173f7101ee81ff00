// The mahjong requests of the game protocol, their reply codes and the codes
// under which a sent request is recorded by the game object. Head word 1 of
// the message, as for the generic requests.
#pragma once

inline constexpr int MJ_KANPAI_ASK = 221050;
inline constexpr int MJ_KANPAI_PERMIT = 221052;
inline constexpr int MJ_THROW = 221080;
inline constexpr int MJ_CATCH = 229000;
inline constexpr int MJ_PASS = 229005;
inline constexpr int MJ_PENG_ANNOUNCE = 229010;
inline constexpr int MJ_GANG_ANNOUNCE = 229015;
inline constexpr int MJ_CHI_ANNOUNCE = 229020;
inline constexpr int MJ_PENG_EXECUTE = 229025;
inline constexpr int MJ_CHI_EXECUTE = 229030;
inline constexpr int MJ_GANG_EXECUTE_A = 229045;
inline constexpr int MJ_GANG_EXECUTE_B = 229047;
inline constexpr int MJ_GANG_EXECUTE_C = 229049;
inline constexpr int MJ_FLOWER = 229060;
inline constexpr int MJ_HU = 229080;
inline constexpr int MJ_NET_BROKEN = 229405;
inline constexpr int MJ_PLAYER_PRESENCE = 229500;
inline constexpr int MJ_SPARE_REQUEST = 229505;
inline constexpr int MJ_QUIT_ASK = 400006;
inline constexpr int MJ_QUIT_ANSWER = 400007;

// Codes up to this one are the framework's own requests.
inline constexpr int MJ_LAST_GENERIC_CODE = 220000;

// Reply codes.
inline constexpr int MJ_REPLY_ACCEPTED = 210050; // decided when the claim window closes
inline constexpr int MJ_REPLY_NO_TILE = 229101;
inline constexpr int MJ_REPLY_THROW_REFUSED = 229450; // well formed, but the table does not allow it
// Local: a throw that failed, so that nothing moves.
inline constexpr int MJ_THROW_FAILED = 10100;

// The codes a sent request is recorded under.
inline constexpr int MJ_ECHO_THROW = 221170;
inline constexpr int MJ_ECHO_CATCH = 229160;
inline constexpr int MJ_ECHO_PENG = 229185;
inline constexpr int MJ_ECHO_CHI = 229190;
inline constexpr int MJ_ECHO_HU = 229080;
inline constexpr int MJ_ECHO_FLOWER = 229210;
