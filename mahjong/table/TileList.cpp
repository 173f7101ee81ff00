/*
 * Keeps fixed tile lists by marking entries empty without shifting, so counting looks past holes
 * instead of stopping at one.
 */
#include "mahjong/table/TileList.h"

#include <algorithm>

int ClearList(TileList& list)
{
    list.fill(kEmptyEntry);
    return kEmptyEntry;
}

int CountList(const TileList& list)
{
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](std::int32_t id) { return id != kEmptyEntry; }));
}

void RemoveFromList(TileList& list, std::int32_t id)
{
    std::replace(list.begin(), list.end(), id, kEmptyEntry);
}
