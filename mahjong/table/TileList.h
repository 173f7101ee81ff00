// The fixed 32-entry tile lists: -1 is an empty entry, and removing an id
// leaves a hole where it stood.
#pragma once

#include "mahjong/table/TileRecord.h"

// Empties every entry; answers -1.
int ClearList(TileList& list);
int CountList(const TileList& list);
// Every entry holding the id becomes -1; nothing moves.
void RemoveFromList(TileList& list, std::int32_t id);
