// The small types the table chain shares: the owner's user object, a wall
// slot, the level-name map, the start codes and the chair and position tests.
#pragma once

#include "platform/base/Win32Types.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace rules {

// The owner's object for one entered user; the table reads and writes only
// these members.
class TableUser {
public:
    virtual ~TableUser() = default;
    DWORD nUserId = 0;
    int bLookerOn = 0;
    int nScore = 0;
    int nDeposit = 0;
    int nLevel = 0;
    int nMinutes = 0;
    int nBouts = 0;
    int nSeedLow = 0;
    int nSeedHigh = 0;
};

namespace tile_state {
inline constexpr int kInWall = 0;
inline constexpr int kInHand = 1;
inline constexpr int kThrown = -1;
inline constexpr int kPicked = -2;
inline constexpr int kPengHand = 10;
inline constexpr int kGang = 12;
inline constexpr int kChiHand = 14;
inline constexpr int kFlower = 16;
inline constexpr int kPengClaimed = 30;
inline constexpr int kGangClaimed = 32;
inline constexpr int kChiClaimed = 34;
inline constexpr int kNoSuchTile = -999999;
} // namespace tile_state

struct WallSlot {
    int nTile = -1;
    int nSuit = 0;
    int nRank = 0;
    int nState = 0;
    int nOwner = -1;
    int nSpare1 = -1;
    int nSpare2 = 0;
};

// Level -> 36-byte record whose bytes 4 to 35 hold the level's name.
using LevelNameMap = std::map<int, std::array<char, 36>>;

inline constexpr int START_EMPTY_CHAIR = -10010;
inline constexpr int START_DEPOSIT_LOW = -10001;
inline constexpr int START_SCORE_LOW = -10100;
inline constexpr int START_SCORE_HIGH = -10200;
inline constexpr int START_PLAYER_BOUTS = -10300;
inline constexpr int START_TABLE_BOUTS = -10400;

inline constexpr int kMaxChairs = 8;

// A mahjong table seats four. Chairs are numbered as the server counts them;
// positions are where a client draws them (its own at the bottom, 3). Both
// run over the same four values, but they are different numbers for the
// same player, so each has its own test.
inline constexpr int kTableChairs = 4;
constexpr bool IsChair(int chair)
{
    return chair >= 0 && chair < kTableChairs;
}
constexpr bool IsPosition(int position)
{
    return position >= 0 && position < kTableChairs;
}

} // namespace rules
