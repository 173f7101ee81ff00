// The fixed records the game object keeps of the table: a tile place, the
// binding of a place to a pooled tile entity, a recorded echo of a sent
// request, the right-button drag of an own tile, a claim offered on one
// button, and the turn state around the clock. Every field is a signed
// 32-bit word; a free place or binding is all zero.
#pragma once

#include <array>
#include <cstdint>

namespace mjscene {

inline constexpr int kPositions = 4;
inline constexpr int kWallPlaces = 168;
inline constexpr int kHandPlaces = 32;
inline constexpr int kDiscardPlaces = 36;
inline constexpr int kFlowerPlaces = 36;
inline constexpr int kCandidates = 32;
inline constexpr int kOperationRecords = 9;
// The tile id of a place without tile, or of a back the client may not see.
inline constexpr std::int32_t kNoTile = 200;
// The own position is always drawn at the bottom; the clock points at 2 x position.
inline constexpr int kOwnPosition = 3;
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

// The kind of record a binding shows.
enum BindingKind : std::int32_t {
    kBindFree = 0,
    kBindWall = 1,
    kBindStanding = 2, // a standing tile of a hand
    kBindLying = 3, // a tile of a hand laid down or in a meld
    kBindFlower = 4,
    kBindDiscard = 5,
    kBindThrown = 6,
};

} // namespace mjscene

struct TileRecord {
    std::int32_t nTile = 0;
    std::int32_t x = 0; // relative to the top-left corner of its area's rectangle
    std::int32_t y = 0;
    std::int32_t nFace = 0;
    std::int32_t nSide = 0; // the position a lying tile's face is turned to
    std::int32_t bInHand = 0;
    std::int32_t bRaised = 0;
    std::int32_t bDrag = 0;
    std::int32_t bPresent = 0;
    std::int32_t bLocked = 0;
    std::int32_t nMeldKind = 0;
    std::int32_t nPosition = 0;
    std::int32_t bZoom = 0;
    std::int32_t nSort = 0;
    std::int32_t bHu = 0;
    std::int32_t nObject = 0; // the binding that shows the place, 1-336; 0 none
    std::int32_t z = 0;
};

struct TileBinding {
    std::int32_t nEntity = 0; // the pooled entity's id
    std::int32_t nKind = mjscene::kBindFree;
    std::int32_t nPosition = 0;
    std::int32_t nIndex = 0;
    std::int32_t nFace = 0;
    std::int32_t nSide = 0;
    std::int32_t nTile = 0; // 200 when free, -1 before the first binding
    std::int32_t bLocked = 0;
    std::int32_t nControl = 0; // the tile control, 1-31; 0 none
    std::int32_t bRaised = 0;
};

// A sent request's echo as it was kept.
struct RecordedNotice {
    static constexpr int kBodyBytes = 64;
    std::int32_t nChair = 0; // the body's 12th word
    std::int32_t nSequence = 0;
    std::int32_t nCode = 0;
    std::array<std::uint8_t, kBodyBytes> body {};
};

struct DragState {
    std::int32_t nTile = 0;
    std::int32_t nSort = 0;
    std::int32_t nSlot = -1;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t bDragging = 0;
    std::int32_t bDragEnded = 0;
    std::int32_t nGrabOffset = 0; // pointer x - hand rectangle x - tile x
    std::int32_t nZ = 0;
};

// The claim offered on one operation button (1 peng, 2 gang, 3 chi, 4 hu, 5 pass).
struct OperationRecord {
    std::int32_t nChair = 0;
    std::int32_t nTile = 0;
    std::int32_t nCount = 0;
    std::array<std::int32_t, mjscene::kCandidates> nCandidates {};
    std::int32_t bEnabled = 0;
    std::int32_t nRobbedGangKind = 0;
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
