// Drawing one lying tile record: the pictures of the middle tiles and the
// backs by screen position, and the binding of a record to a pooled entity
// that shows one cell of such a picture at a centre.
#pragma once

#include "mahjong/table/TileRecord.h"
#include "platform/base/Win32Types.h"

class CTableHost;

struct LyingPicture {
    const char* image = nullptr;
    const char* joker = nullptr; // null: the picture has no joker version
    bool strip = false; // a strip of faces rather than one picture
    LONG width = 0;
    LONG height = 0;
};

// The face-up middle tile drawn for screen position k (0-3).
LyingPicture MiddlePicture(int k);
// A face-down tile at screen position k.
LyingPicture BackPicture(int k);

// What a record is bound as.
struct TilePlace {
    std::int32_t nKind;
    std::int32_t nPosition;
    std::int32_t nIndex;
};

// Binds the record to a free entity of the pool, copies its fields into the
// binding, gives the entity the record's z and shows the picture's cell of
// the tile (the joker version for a joker when there is one), centred at
// (cx, cy). False when the pool had no free entity (it has said so).
bool ShowTileRecord(
    CTableHost& host, TileRecord& record, const TilePlace& place, const LyingPicture& picture, LONG cx, LONG cy);
