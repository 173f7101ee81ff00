#include "mahjong/notices/HandNotices.h"

#include "foundation/DailyLog.h"
#include "foundation/WireReader.h"

#include <algorithm>

namespace mjnotice {

namespace {

std::int32_t WordAt(Body body, std::size_t offset)
{
    return CWireReader::LoadI32(body.data() + offset);
}

bool IsChair(std::int32_t chair)
{
    return chair >= 0 && chair < kChairs;
}

bool IsTile(std::int32_t tile)
{
    return tile >= 0 && tile <= kMaxTileId;
}

bool TooShort(Body body, std::size_t size, std::string& why)
{
    if (body.size() >= size)
        return false;
    why = "a body of " + std::to_string(body.size()) + " bytes, " + std::to_string(size) + " needed";
    return true;
}

template <typename T> std::optional<T> Refuse(std::string& why, const std::string& reason)
{
    why = reason;
    return std::nullopt;
}

} // namespace

std::optional<TileThrownNotice> ReadTileThrown(Body body, std::string& why)
{
    if (TooShort(body, TileThrownNotice::kSize, why))
        return std::nullopt;
    TileThrownNotice notice;
    notice.nChair = WordAt(body, 4);
    for (int chair = 0; chair < kChairs; ++chair)
        notice.nClaimBits[static_cast<std::size_t>(chair)] = WordAt(body, 24 + 4 * static_cast<std::size_t>(chair));
    notice.nTile = WordAt(body, 84);
    if (!IsChair(notice.nChair))
        return Refuse<TileThrownNotice>(why, "chair " + std::to_string(notice.nChair));
    if (!IsTile(notice.nTile))
        return Refuse<TileThrownNotice>(why, "tile " + std::to_string(notice.nTile));
    return notice;
}

std::optional<TileCaughtNotice> ReadTileCaught(Body body, std::string& why)
{
    if (TooShort(body, TileCaughtNotice::kSize, why))
        return std::nullopt;
    TileCaughtNotice notice { WordAt(body, 0), WordAt(body, 4), WordAt(body, 8) };
    if (!IsChair(notice.nChair))
        return Refuse<TileCaughtNotice>(why, "chair " + std::to_string(notice.nChair));
    if (!IsTile(notice.nTile) && notice.nTile != kNoTileId)
        return Refuse<TileCaughtNotice>(why, "tile " + std::to_string(notice.nTile));
    if (notice.nWallIndex < 0 || notice.nWallIndex >= kWallTiles)
        return Refuse<TileCaughtNotice>(why, "wall index " + std::to_string(notice.nWallIndex));
    return notice;
}

std::optional<HandReplacedNotice> ReadHandReplaced(Body body, std::string& why)
{
    if (TooShort(body, HandReplacedNotice::kHeadSize, why))
        return std::nullopt;
    HandReplacedNotice notice;
    notice.nChair = WordAt(body, 4);
    const std::int32_t announced = WordAt(body, 8);
    if (!IsChair(notice.nChair))
        return Refuse<HandReplacedNotice>(why, "chair " + std::to_string(notice.nChair));
    if (announced < 0)
        return Refuse<HandReplacedNotice>(why, "count " + std::to_string(announced));
    notice.nCount = std::min<int>(announced, static_cast<int>(notice.nTiles.size()));
    if (TooShort(body, HandReplacedNotice::kHeadSize + 4 * static_cast<std::size_t>(notice.nCount), why))
        return std::nullopt;
    notice.nTiles.fill(kEmptyEntry);
    for (int i = 0; i < notice.nCount; ++i) {
        const std::int32_t tile = WordAt(body, HandReplacedNotice::kHeadSize + 4 * static_cast<std::size_t>(i));
        if (!IsTile(tile))
            return Refuse<HandReplacedNotice>(why, "tile " + std::to_string(tile));
        notice.nTiles[static_cast<std::size_t>(i)] = tile;
    }
    return notice;
}

std::optional<HandEndResult> ReadHandEnd(Body body, std::string& why)
{
    if (TooShort(body, HandEndResult::kSize, why))
        return std::nullopt;
    HandEndResult result;
    result.nFlags = WordAt(body, 0);
    for (int chair = 0; chair < kChairs; ++chair)
        result.nWinFlags[static_cast<std::size_t>(chair)] = WordAt(body, 660 + 4 * static_cast<std::size_t>(chair));
    result.nWinner = WordAt(body, 680);
    result.nWinTile = WordAt(body, 684);
    result.nWinnerCount = WordAt(body, 700);
    if (result.nWinner != -1 && !IsChair(result.nWinner))
        return Refuse<HandEndResult>(why, "winner " + std::to_string(result.nWinner));
    if (result.nWinner != -1 && !IsTile(result.nWinTile))
        return Refuse<HandEndResult>(why, "winning tile " + std::to_string(result.nWinTile));
    return result;
}

void LogDroppedNotice(std::int32_t code, const std::string& why)
{
    WriteLog("Notice %d dropped: %s", static_cast<int>(code), why.c_str());
}

} // namespace mjnotice
