/*
 * Checks a table snapshot in steps: the shared header, the five meld lists, each chair's discards,
 * flowers and hand count, and last the listed hand. It stops at the first bad value and leaves the
 * reason in why. The helpers return true for bad data, while CheckTableImage returns true for a
 * good image.
 */
#include "mahjong/notices/TableImageCheck.h"

#include "mahjong/notices/HandNotices.h"
#include "rules/TableTypes.h"
#include "rules/TileRules.h"

#include <span>

namespace mjnotice {

namespace {

constexpr int kDiscardRoom = 36;
constexpr int kMeldRoom = 6;
constexpr int kHandRoom = 32;

// Returns true so that a helper can give the reason and fail in one statement; CheckTableImage has
// to negate it.
bool Fails(std::string& why, const std::string& what, std::int32_t value)
{
    why = what + " " + std::to_string(value);
    return true;
}

// A count within its room and the tiles it counts.
bool BadList(
    std::int32_t count, int room, std::span<const std::int32_t> tiles, const std::string& what, std::string& why)
{
    // The count is tested first because it bounds the index into tiles: with a room of 36, a count
    // of 37 is refused before any tile is read.
    if (count < 0 || count > room)
        return Fails(why, what + " count", count);
    for (int i = 0; i < count; ++i)
        if (!rules::IsTile(tiles[static_cast<std::size_t>(i)]))
            return Fails(why, what + " tile", tiles[static_cast<std::size_t>(i)]);
    return false;
}

bool BadMelds(const rules::MeldListBlock& block, const std::string& what, std::string& why)
{
    for (int chair = 0; chair < kChairs; ++chair) {
        const std::int32_t count = block.nCounts[chair];
        if (count < 0 || count > kMeldRoom)
            return Fails(why, what + " count", count);
        for (int m = 0; m < count; ++m) {
            const rules::TableMeld& meld = block.melds[chair][m];
            // All tile slots of a counted meld are checked, and -1 is accepted in any of them.
            for (const std::int32_t tile : meld.nTiles)
                if (tile != -1 && !rules::IsTile(tile))
                    return Fails(why, what + " tile", tile);
            if (meld.nFromChair != -1 && !rules::IsChair(meld.nFromChair))
                return Fails(why, what + " chair", meld.nFromChair);
        }
    }
    return false;
}

} // namespace

bool CheckTableImage(const rules::TableSnapshotRecord& image, std::string& why)
{
    if (!CheckStartHeader(image.header, why))
        return false;
    const rules::ListsBlock& lists = image.lists;
    for (const auto* block : { &lists.pengs, &lists.chis, &lists.gangs, &lists.concealedGangs, &lists.addedGangs })
        if (BadMelds(*block, "meld", why))
            return false;
    for (int chair = 0; chair < kChairs; ++chair) {
        if (BadList(lists.nDiscardCounts[chair], kDiscardRoom, lists.nDiscards[chair], "discard", why)
            || BadList(lists.nFlowerCounts[chair], kDiscardRoom, lists.nFlowers[chair], "flower", why))
            return false;
        const std::int32_t held = image.nHandCounts[chair];
        // Only the count can be checked per chair, since the image holds a single hand list, which
        // is checked after this loop.
        if (held < 0 || held > kHandRoom)
            return !Fails(why, "hand count", held);
    }
    for (const std::int32_t tile : image.nHand)
        if (tile != -1 && tile != kNoTileId && !rules::IsTile(tile))
            return !Fails(why, "hand tile", tile);
    return true;
}

} // namespace mjnotice
