/*
 * Reads per-chair lists from the table image without trusting their counts. ForEachImageListTile
 * passes every count through ImageListCount, then hands the tiles on by screen position instead of
 * chair.
 */
#include "mahjong/table/ImageLists.h"

#include "engine/objects/GameBase.h"
#include "mahjong/table/SeatPositions.h"
#include "mahjong/table/TableHost.h"
#include "mahjong/table/TileRecord.h"

#include <algorithm>
#include <cstdio>

int ImageListCount(CTableHost& host, const char* what, int chair, std::int32_t count, int room)
{
    if (count <= room)
        return count < 0 ? 0 : static_cast<int>(count);
    char line[128];
    // With room 36, a count of 40 is logged and read as 36, while -1 gives 0 without a log line.
    std::snprintf(
        line, sizeof line, "牌桌数据错误，%d号座位的%s数%d超过%d", chair, what, static_cast<int>(count), room);
    host.TableGame().WriteLog(line);
    return room;
}

void ForEachImageListTile(CTableHost& host, const char* what, const std::int32_t (&ids)[4][36],
    const std::int32_t (&counts)[4], const std::function<void(int position, int index, std::int32_t id)>& take)
{
    constexpr int kChairs = rules::kTableChairs;
    constexpr int kRoom = 36;
    const CSeatPositions seats = host.Seats();
    for (int c = 0; c < std::min(seats.PlayerCount(), kChairs); ++c) {
        const int p = seats.ChairToPosition(c);
        // A chair without a place on the screen is skipped before its count is checked, so it logs
        // nothing.
        if (p < 0 || p >= kChairs)
            continue;
        const int count = ImageListCount(host, what, c, counts[c], kRoom);
        // j < count is tested first, so a full list of 36 never reads entry 36.
        for (int j = 0; j < count && ids[c][j] != kEmptyEntry; ++j)
            take(p, j, ids[c][j]);
    }
}
