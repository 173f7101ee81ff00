#include "mahjong/table/ImageLists.h"

#include "engine/objects/GameBase.h"
#include "mahjong/table/TableHost.h"

#include <cstdio>

int ImageListCount(CTableHost& host, const char* what, int chair, std::int32_t count, int room)
{
    if (count <= room)
        return count < 0 ? 0 : static_cast<int>(count);
    char line[128];
    std::snprintf(
        line, sizeof line, "牌桌数据错误，%d号座位的%s数%d超过%d", chair, what, static_cast<int>(count), room);
    host.TableGame().WriteLog(line);
    return room;
}
