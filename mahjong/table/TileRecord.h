// The table's records: a TileRecord is one tile place on the table (the
// wall, a hand slot, a discard, a flower, a thrown tile), a TileBinding one
// pooled engine entity that shows a record, and the DragState the own tile
// being dragged with the right button.
#pragma once

#include "mahjong/protocol/MJNoticeCodes.h"

#include <array>
#include <cstdint>

class CImageEntity;

// A free place is all zero.
struct TileRecord {
    std::int32_t nTile; // 0-151, 200 a back the client may not see
    std::int32_t x; // relative to its area's rectangle
    std::int32_t y;
    std::int32_t nFace; // 0 lying face down, 1 face up, 2 standing back
    std::int32_t nSide; // a lying tile: the position its face is turned to
    std::int32_t bInHand; // 1 a standing tile of a hand
    std::int32_t bRaised; // chosen for a pending chi or gang
    std::int32_t bDrag; // the classic table's drag; 0 on the engine
    std::int32_t bPresent;
    std::int32_t bLocked; // dimmed, may not be chosen, raised or dragged
    std::int32_t nMeldKind; // 0 none, 1 peng, 2 gang, 3 chi
    std::int32_t nPosition;
    std::int32_t bZoom; // the classic table's enlarged indicator
    std::int32_t nSort; // the joker animation's mark; travels with a drag
    std::int32_t bHu; // a thrown tile drawn with the hu picture
    std::int32_t nObject; // the binding that shows it, 1-336; 0 none
    std::int32_t z;
};

// What a place outside its area answers: a blank record, blanked again each
// time it is handed out, so that a stray write is lost and never read back.
inline TileRecord& BlankTileRecord()
{
    static TileRecord blank {};
    blank = TileRecord {};
    return blank;
}

// What a binding shows.
enum TileBindingKind : std::int32_t {
    kBindFree = 0,
    kBindWall = 1,
    kBindStanding = 2,
    kBindLying = 3,
    kBindFlower = 4,
    kBindDiscard = 5,
    kBindThrown = 6,
};

// Entry 0 of the pool stands for no binding and is never bound.
struct TileBinding {
    CImageEntity* pEntity; // the pooled entity, made once
    std::int32_t nKind;
    std::int32_t nPosition;
    std::int32_t nIndex; // within the position's array; the wall index for the wall
    std::int32_t nFace; // the copies of the record's fields when bound
    std::int32_t nSide;
    std::int32_t nTile; // 200 when free, -1 before the first binding
    std::int32_t bLocked;
    std::int32_t nControl; // the tile control, 1-31; 0 none
    std::int32_t bRaised;
};

struct DragState {
    std::int32_t nTile;
    std::int32_t nSort;
    std::int32_t nSource; // the dragged tile's hand slot; -1 none
    std::int32_t x;
    std::int32_t y;
    std::int32_t bDragging;
    std::int32_t bEnded;
    std::int32_t nGrab; // pointer x - hand rectangle x - tile x at the start
    std::int32_t nZ; // the entity's z before the drag
};

inline constexpr int kTileListSize = 32;
// A fixed list of tile ids; -1 marks an empty entry, holes stay where they are.
using TileList = std::array<std::int32_t, kTileListSize>;

// A tile the notices hide from this client.
inline constexpr std::int32_t kNoTileId = mjwire::kHiddenTile;
inline constexpr std::int32_t kEmptyEntry = -1;
