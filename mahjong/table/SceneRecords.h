// The fixed records the game object keeps beside the table's tile places
// and bindings (mahjong/table/TileRecord.h): a recorded echo of a sent
// request, a claim offered on one button, the turn state around the clock
// and the words of a gang's replacement draw. Every field is a signed
// 32-bit word.
#pragma once

#include "mahjong/table/TableModel.h"
#include "mahjong/table/TileRecord.h"

#include <array>
#include <cstdint>

namespace mjscene {

using mjtable::kPositions;
inline constexpr int kWallPlaces = 168;
inline constexpr int kHandPlaces = 32;
inline constexpr int kDiscardPlaces = 36;
inline constexpr int kFlowerPlaces = 36;
inline constexpr int kCandidates = 32;
inline constexpr int kOperationRecords = 9;
// The tile id of a place without tile, or of a back the client may not see.
inline constexpr std::int32_t kNoTile = 200;
// The clock points at 2 x position; the own position is at the bottom.
using mjtable::kOwnPosition;
inline constexpr std::int32_t kOwnClockTarget = 6;

// How the tile of a place is drawn.
inline constexpr std::int32_t kFaceDown = 0;
inline constexpr std::int32_t kFaceUp = 1;
inline constexpr std::int32_t kStandingBack = 2;

// What a meld place holds.
inline constexpr std::int32_t kMeldNone = 0;
inline constexpr std::int32_t kMeldPeng = 1;
inline constexpr std::int32_t kMeldGang = 2;
inline constexpr std::int32_t kMeldChi = 3;

// The claim a tile click works for (the turn state's claim word).
inline constexpr std::int32_t CLAIM_NONE = 0;
inline constexpr std::int32_t CLAIM_PENG = 1;
inline constexpr std::int32_t CLAIM_GANG = 2;
inline constexpr std::int32_t CLAIM_CHI = 3;
inline constexpr std::int32_t CLAIM_HU = 4;

} // namespace mjscene

// A sent request's echo as it was kept.
struct RecordedNotice {
    static constexpr int kBodyBytes = 64;
    std::int32_t nChair = 0; // the body's 12th word
    std::int32_t nSequence = 0;
    std::int32_t nCode = 0;
    std::array<std::uint8_t, kBodyBytes> body {};
};

// The claim offered on one operation button (1 peng, 2 gang, 3 chi, 4 hu, 5 pass).
struct OperationRecord {
    std::int32_t nChair = 0;
    std::int32_t nTile = 0;
    std::int32_t nCount = 0;
    std::array<std::int32_t, mjscene::kCandidates> nCandidates {};
    std::int32_t bEnabled = 0;
    std::int32_t nRobbedGangKind = 0;
    // Another chair may still take the tile (the throw notice's bits).
    std::int32_t bOthersMayClaim = 0;
};

// The turn: the countdown, the clock and the claim in progress.
struct TableStateBlock {
    std::int32_t bClockShown = 0;
    std::int32_t bVoice = 0; // the last seconds are spoken
    std::int32_t nCountdown = 0;
    std::int32_t bClockStarted = 0;
    std::int32_t nClockTarget = 0; // 2 x screen position
    std::int32_t nClockFrame = 0;
    std::int32_t nHandX = 4;
    std::int32_t nHandY = 4;
    std::int32_t nDigitsX = 24;
    std::int32_t nDigitsY = 25;
    std::int32_t nClaimState = mjscene::CLAIM_NONE;
    std::int32_t bClaimWindow = 0;
};

// The words the replacement draw of a gang hands to the scene: the second
// is the tile, the third its wall index, the fourth the self-hu bits.
struct ReplacementDraw {
    std::array<std::int32_t, 8> words {};
    std::int32_t Tile() const { return words[1]; }
    std::int32_t WallIndex() const { return words[2]; }
    std::int32_t HuBits() const { return words[3]; }
};
