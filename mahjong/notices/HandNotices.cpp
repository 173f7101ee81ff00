/*
 * Turns the raw bodies of hand notices into typed records. A reader checks the length before it
 * takes values out, then tests chairs, tiles, counts and positions, and returns either a whole
 * record or nullopt with the reason in why. The first bad value ends the reading, so why names one
 * fault at most. CheckStartHeader stands apart from ReadHandStart because the table image check
 * uses it too, so a change to its ranges affects both.
 */
#include "mahjong/notices/HandNotices.h"

#include "foundation/DailyLog.h"
#include "rules/TableRecords.h"
#include "rules/TableTypes.h"
#include "rules/TileRules.h"

#include <algorithm>
#include <cstddef>

namespace mjnotice {

namespace {

// ReadHandReplaced limits its count by the size of its own list and then uses it to index the
// protocol block's tiles, so the two capacities must stay equal.
static_assert(kTileListSize == mjwire::kReplacedHandTiles);

// True means failure here, the opposite of CheckStartHeader, so that a reader can return at once
// on it. A body longer than needed passes.
bool TooShort(Body body, std::size_t size, std::string& why)
{
    if (body.size() >= size)
        return false;
    why = "a body of " + std::to_string(body.size()) + " bytes, " + std::to_string(size) + " needed";
    return true;
}

// false, with what was wrong and its value.
bool Refused(std::string& why, const std::string& what, std::int32_t value)
{
    why = what + " " + std::to_string(value);
    return false;
}

// T appears only in the return type and cannot be deduced, so each caller has to name its record
// type.
template <typename T> std::optional<T> Refuse(std::string& why, const std::string& reason)
{
    why = reason;
    return std::nullopt;
}

} // namespace

bool CheckStartHeader(const rules::StartHeader& h, std::string& why)
{
    if (!rules::IsChair(h.nBanker))
        return Refused(why, "banker", h.nBanker);
    if (!rules::IsChair(h.nCurrentChair))
        return Refused(why, "current chair", h.nCurrentChair);
    // Only the upper bound is tested: 0 and negative values pass as dice not thrown, while 7 is
    // refused.
    for (const std::int32_t die : h.nDice)
        if (die > 6)
            return Refused(why, "die", die);
    for (const std::int32_t place : { h.nWallBreak, h.nNextDraw })
        if (place < 0 || place >= kWallTiles)
            return Refused(why, "wall position", place);
    // The indicator lies face up at its place in the wall.
    if (h.nJokerPos < -1 || h.nJokerPos >= kWallTiles || (h.nIndicatorTile != -1 && h.nJokerPos == -1))
        return Refused(why, "joker place", h.nJokerPos);
    // This is a count and not a position, so kWallTiles itself is allowed: 136 passes here, while
    // a wall position ends at 135.
    if (h.nTailDrawn < 0 || h.nTailDrawn > kWallTiles)
        return Refused(why, "tail draws", h.nTailDrawn);
    for (const std::int32_t tile : { h.nJokerTile, h.nJokerTile2, h.nIndicatorTile })
        if (tile != -1 && !rules::IsTile(tile))
            return Refused(why, "joker tile", tile);
    return true;
}

std::optional<rules::GameStartRecord> ReadHandStart(Body body, std::string& why)
{
    rules::GameStartRecord record;
    // The record is read only once the length is known to suffice. TooShort gives its own reason
    // and ReadRecord is not handed why, so an empty why gets the general text below; for that the
    // caller must pass why in empty.
    if (TooShort(body, sizeof record, why) || !rules::ReadRecord(body.data(), body.size(), record)) {
        if (why.empty())
            why = "an unreadable start record";
        return std::nullopt;
    }
    if (!CheckStartHeader(record.header, why))
        return std::nullopt;
    for (int chair = 0; chair < kChairs; ++chair) {
        const auto c = static_cast<std::size_t>(chair);
        if (record.nHandCounts[c] < 0 || record.nHandCounts[c] > kTileListSize)
            return Refuse<rules::GameStartRecord>(why, "hand count " + std::to_string(record.nHandCounts[c]));
        // The count has to be checked before the loop, because it bounds the index into the
        // chair's flowers. Entries past the count are not looked at.
        if (record.nFlowerCounts[c] < 0 || record.nFlowerCounts[c] > 36)
            return Refuse<rules::GameStartRecord>(why, "flower count " + std::to_string(record.nFlowerCounts[c]));
        for (std::int32_t k = 0; k < record.nFlowerCounts[c]; ++k)
            if (const std::int32_t flower = record.nFlowers[c][static_cast<std::size_t>(k)]; !rules::IsTile(flower))
                return Refuse<rules::GameStartRecord>(why, "flower " + std::to_string(flower));
    }
    // All entries are checked, whatever the chair's hand count says. Here -1 and kNoTileId are
    // accepted, unlike in the flower lists, where each counted entry must be a real tile.
    for (const std::int32_t tile : record.nHand)
        if (tile != -1 && tile != kNoTileId && !rules::IsTile(tile))
            return Refuse<rules::GameStartRecord>(why, "own tile " + std::to_string(tile));
    return record;
}

std::optional<TileThrownNotice> ReadTileThrown(Body body, std::string& why)
{
    if (TooShort(body, TileThrownNotice::kSize, why))
        return std::nullopt;
    // The length check reaches only through nTile, so a field that lies after it in the block must
    // not be used here unless kSize grows with it.
    const auto block = mjwire::ReadBlock<mjwire::TileThrownBody>(body);
    TileThrownNotice notice;
    notice.nChair = block.nChair;
    std::copy(std::begin(block.nClaimBits), std::end(block.nClaimBits), notice.nClaimBits.begin());
    notice.nTile = block.nTile;
    notice.body = body;
    if (!rules::IsChair(notice.nChair))
        return Refuse<TileThrownNotice>(why, "chair " + std::to_string(notice.nChair));
    if (!rules::IsTile(notice.nTile))
        return Refuse<TileThrownNotice>(why, "tile " + std::to_string(notice.nTile));
    return notice;
}

std::optional<TileCaughtNotice> ReadTileCaught(Body body, std::string& why)
{
    if (TooShort(body, TileCaughtNotice::kSize, why))
        return std::nullopt;
    const auto block = mjwire::ReadBlock<mjwire::TileCaughtBody>(body);
    TileCaughtNotice notice { block.nChair, block.nTile, block.nWallIndex };
    if (!rules::IsChair(notice.nChair))
        return Refuse<TileCaughtNotice>(why, "chair " + std::to_string(notice.nChair));
    // A caught tile may be hidden, so kNoTileId passes here, while ReadTileThrown refuses it.
    if (!rules::IsTile(notice.nTile) && notice.nTile != kNoTileId)
        return Refuse<TileCaughtNotice>(why, "tile " + std::to_string(notice.nTile));
    if (notice.nWallIndex < 0 || notice.nWallIndex >= kWallTiles)
        return Refuse<TileCaughtNotice>(why, "wall index " + std::to_string(notice.nWallIndex));
    return notice;
}

std::optional<HandReplacedNotice> ReadHandReplaced(Body body, std::string& why)
{
    if (TooShort(body, HandReplacedNotice::kHeadSize, why))
        return std::nullopt;
    const auto block = mjwire::ReadBlock<mjwire::HandReplacedBody>(body);
    HandReplacedNotice notice;
    notice.nChair = block.nChair;
    const std::int32_t announced = block.nCount;
    if (!rules::IsChair(notice.nChair))
        return Refuse<HandReplacedNotice>(why, "chair " + std::to_string(notice.nChair));
    // A negative count must be refused before it is converted to an unsigned size below, where it
    // would become a huge number.
    if (announced < 0)
        return Refuse<HandReplacedNotice>(why, "count " + std::to_string(announced));
    // The length is checked a second time against the limited count, not the announced one. An
    // announced 40 becomes 32 and needs the head plus 128 bytes; a count of 0 needs the head
    // alone.
    notice.nCount = std::min<int>(announced, static_cast<int>(notice.nTiles.size()));
    if (TooShort(body, HandReplacedNotice::kHeadSize + 4 * static_cast<std::size_t>(notice.nCount), why))
        return std::nullopt;
    // Entries past nCount must read as empty: left at their initial zero they would look like tile
    // 0, which is a valid id.
    notice.nTiles.fill(kEmptyEntry);
    for (int i = 0; i < notice.nCount; ++i) {
        const std::int32_t tile = block.nTiles[i];
        if (!rules::IsTile(tile))
            return Refuse<HandReplacedNotice>(why, "tile " + std::to_string(tile));
        notice.nTiles[static_cast<std::size_t>(i)] = tile;
    }
    return notice;
}

std::optional<HandEndResult> ReadHandEnd(Body body, std::string& why)
{
    // There is no TooShort call here: ReadResultRecord gets the whole body and why, and its
    // failure is passed on as it is.
    auto read = rules::ReadResultRecord(body, why);
    if (!read)
        return std::nullopt;
    const rules::GameResultRecord& record = read->record;
    HandEndResult result;
    result.nFlags = record.nHandEnd;
    std::copy(std::begin(record.nWinFlags), std::end(record.nWinFlags), result.nWinFlags.begin());
    result.nWinner = record.nWinner;
    result.nWinTile = record.nWinTile;
    result.nWinnerCount = record.nWinnerCount;
    result.body = body;
    if (result.nWinner != -1 && !rules::IsChair(result.nWinner))
        return Refuse<HandEndResult>(why, "winner " + std::to_string(result.nWinner));
    // The winning tile is checked only when there is a winner. With nWinner at -1 its value is
    // passed on unchecked, so it must not be used as a tile then.
    if (result.nWinner != -1 && !rules::IsTile(result.nWinTile))
        return Refuse<HandEndResult>(why, "winning tile " + std::to_string(result.nWinTile));
    // Each chair's final hand: its ids up to the first empty entry are laid face up.
    for (int chair = 0; chair < kChairs; ++chair)
        for (const std::int32_t tile : record.nHands[chair]) {
            // Entries behind the first empty one are not checked, so whoever reads these hands
            // must stop at the same place.
            if (tile == kEmptyEntry)
                break;
            if (!rules::IsTile(tile))
                return Refuse<HandEndResult>(
                    why, "final hand tile " + std::to_string(tile) + " of chair " + std::to_string(chair));
        }
    result.record = record;
    result.chairEntries = read->chairEntries;
    return result;
}

void LogDroppedNotice(std::int32_t code, const std::string& why)
{
    // The arguments are turned into a plain int and a C string to match the printf-style format.
    WriteLog("Notice %d dropped: %s", static_cast<int>(code), why.c_str());
}

} // namespace mjnotice
