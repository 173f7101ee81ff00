// The bodies of the mahjong notices, as fixed-size blocks mirroring the wire
// word for word (little-endian 32-bit words): the test game server fills and
// sends them whole (BytesOf), the client's notice readers (mahjong/notices)
// check a body's size against the words they read, take the block
// (ReadBlock) and check the values in it. A notice whose body is a request's
// as a player sent it keeps that request's layout (MJRequestBodies.h): the
// peng and chi announcements and the melds placed (ClaimBody), the presence
// reports (PresenceBody), the watch answers (PermitBody), the quit requests
// and answers. The hand's start and result records are the rule engine's
// (rules/TableRecords.h).
#pragma once

#include "foundation/RequestHeader.h"
#include "mahjong/protocol/MJRequestBodies.h"

#include <cstddef>
#include <cstdint>

namespace mjwire {

// The chair words a notice carries, one per chair of the table.
inline constexpr int kWireChairs = 4;

// 221170, a tile thrown: the thrower and each chair's claim bits on the tile.
struct TileThrownBody {
    i32 nUserId; // the thrower's
    i32 nChair;
    i32 nTable;
    i32 nSpare12[3];
    i32 nClaimBits[kWireChairs];
    i32 nSpare40[11];
    i32 nTile;
    i32 nSpare88[4];
};
static_assert(offsetof(TileThrownBody, nClaimBits) == 24 && offsetof(TileThrownBody, nTile) == 84);
static_assert(sizeof(TileThrownBody) == 104);

// 229160, a tile caught: the tile is kHiddenTile to those who may not see it.
struct TileCaughtBody {
    i32 nChair;
    i32 nTile;
    i32 nWallIndex;
};
static_assert(sizeof(TileCaughtBody) == 12);

// 221200, a hand replaced (a looker-on let see it): the count, then as many ids.
inline constexpr int kReplacedHandTiles = 32;
struct HandReplacedBody {
    i32 nSpare0;
    i32 nChair;
    i32 nCount;
    i32 nTiles[kReplacedHandTiles];
};
static_assert(offsetof(HandReplacedBody, nTiles) == 12);
static_assert(sizeof(HandReplacedBody) == 12 + 4 * kReplacedHandTiles);

// 229180, a gang announced: the announcing chair, the chair the tile came
// from, the tile, the gang kind, and each chair's claim bits (8: it may rob).
struct GangAnnouncedBody {
    i32 nChair;
    i32 nRobbedChair;
    i32 nTile;
    i32 nKind;
    i32 nClaimBits[kWireChairs];
};
static_assert(offsetof(GangAnnouncedBody, nClaimBits) == 16 && sizeof(GangAnnouncedBody) == 32);

// 229210, a flower replaced: the flower, its replacement (-1 none) and the
// replacement's wall record.
struct FlowerReplacedBody {
    RequestHeader header;
    i32 nFlower;
    i32 nReplacement;
    i32 nWallIndex;
};
static_assert(offsetof(FlowerReplacedBody, nFlower) == 16 && sizeof(FlowerReplacedBody) == 28);

// The framework's game-over notice as this game's server fills it: the
// leaving player, his chair, 1 when he left a running hand by force, and
// what leaving cost him.
struct GameOverBody {
    i32 nUserId;
    i32 nChair;
    i32 bForced;
    i32 nSpare12[2];
    i32 nScoreChange;
    i32 nSilverChange;
    i32 nSpare28;
};
static_assert(offsetof(GameOverBody, nScoreChange) == 20 && offsetof(GameOverBody, nSilverChange) == 24);
static_assert(sizeof(GameOverBody) == 32);

} // namespace mjwire
