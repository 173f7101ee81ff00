// Reading the table image's lists (discards, flowers, melds by chair): a
// chair's count is checked against the room the image has for it.
#pragma once

#include <cstdint>
#include <functional>

class CTableHost;

// The entries of a chair's list to read: its count, 0 when negative, cut to
// the list's room with a log line when above it.
int ImageListCount(CTableHost& host, const char* what, int chair, std::int32_t count, int room);

// Walks one of the image's per-chair tile lists (discards or flowers): for each
// seated chair's position, its checked entries up to the first empty one, as
// (position, index, tile id).
void ForEachImageListTile(CTableHost& host, const char* what, const std::int32_t (&ids)[4][36],
    const std::int32_t (&counts)[4], const std::function<void(int position, int index, std::int32_t id)>& take);
