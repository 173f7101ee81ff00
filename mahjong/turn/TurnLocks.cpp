/*
 * Keeps the locks and counters that limit which own tiles may be thrown. The Lock functions set
 * bLocked on standing tiles and return how many they marked; they never clear a lock.
 * TimeoutThrowIndex and MayThrowSlot then read those marks, so locking has to come first.
 */
#include "mahjong/turn/TurnLocks.h"

#include "rules/TableTypes.h"

#include <algorithm>

namespace mjplay {

namespace {

constexpr int kSuitedShapes = 30; // shapes below are the three suits' 1-9

} // namespace

bool IsStanding(const TileRecord& record)
{
    return record.bPresent != 0 && record.bInHand != 0 && record.nMeldKind == mjscene::kMeldNone;
}

int CountTakenFrom(std::array<std::int32_t, 4>& takenFrom, int chair)
{
    // A chair out of range returns 0 and changes nothing; a valid one returns its new count, at
    // least 1.
    if (!rules::IsChair(chair))
        return 0;
    return ++takenFrom[static_cast<std::size_t>(chair)];
}

bool OtherChairOnJokerRun(const std::array<std::int32_t, 4>& jokerRun, int ownChair)
{
    for (int chair = 0; chair < 4; ++chair)
        if (chair != ownChair && jokerRun[static_cast<std::size_t>(chair)] > 0)
            return true;
    return false;
}

// Returns the entry filled, 0 or 1, or -1 when nothing was stored. A chi may not repeat the first
// shape, while another claim may.
int AddLiabilityShape(LiabilityShapes& shapes, std::int32_t shape, bool chi)
{
    if (shape == kNoShape)
        return -1;
    if (shapes[0] == kNoShape) {
        shapes[0] = shape;
        return 0;
    }
    if (shapes[1] != kNoShape || (chi && shape == shapes[0]))
        return -1;
    shapes[1] = shape;
    return 1;
}

bool HasLiability(const LiabilityShapes& shapes)
{
    return shapes[0] != kNoShape || shapes[1] != kNoShape;
}

int LockLiabilityTiles(std::span<TileRecord> hand, const LiabilityShapes& shapes, const TileContext& context)
{
    int locked = 0;
    for (TileRecord& record : hand) {
        if (!IsStanding(record))
            continue;
        const int shape = ShapeOfTile(record.nTile, context);
        // The kNoShape test keeps a shapeless tile from matching an unused entry.
        if (shape != kNoShape && (shape == shapes[0] || shape == shapes[1])) {
            record.bLocked = 1;
            ++locked;
        }
    }
    return locked;
}

int LockChiCompletions(std::span<TileRecord> hand, std::int32_t first, std::int32_t second, const TileContext& context)
{
    int low = ShapeOfTile(first, context);
    int high = ShapeOfTile(second, context);
    if (low > high)
        std::swap(low, high);
    // Honours start at 31 and cannot form a chi. The suit comparison rejects 9 and 11, which
    // differ by 2 but lie in different suits.
    if (low <= 0 || high >= kSuitedShapes || low / 10 != high / 10)
        return 0;
    std::array<int, 2> completing { kNoShape, kNoShape };
    if (high - low == 1) {
        // Shapes 14 and 15 are completed by 13 or 16, but 18 and 19 only by 17, because a run may
        // not leave its suit.
        completing = { low % 10 > 1 ? low - 1 : kNoShape, high % 10 < 9 ? high + 1 : kNoShape };
    } else if (high - low == 2) {
        // A gap takes only the middle: 13 and 15 need 14.
        completing[0] = low + 1;
    } else {
        return 0;
    }
    int locked = 0;
    for (TileRecord& record : hand) {
        if (!IsStanding(record))
            continue;
        const int shape = ShapeOfTile(record.nTile, context);
        if (shape != kNoShape && (shape == completing[0] || shape == completing[1])) {
            record.bLocked = 1;
            ++locked;
        }
    }
    return locked;
}

int LockAllButDrawn(std::span<TileRecord> hand)
{
    int locked = 0;
    // Starting one past the drawn slot leaves that tile free to be thrown.
    for (std::size_t slot = kDrawnSlot + 1; slot < hand.size() && slot < kOwnSlots; ++slot) {
        if (IsStanding(hand[slot])) {
            hand[slot].bLocked = 1;
            ++locked;
        }
    }
    return locked;
}

int TimeoutThrowIndex(std::span<const TileRecord> hand, const LiabilityShapes& shapes)
{
    if (!HasLiability(shapes))
        return kDrawnSlot;
    // The shapes are not compared here; only bLocked tells which tiles are barred. If every
    // standing tile is locked, the drawn slot is the answer after all.
    for (std::size_t slot = 0; slot < hand.size() && slot < kOwnSlots; ++slot)
        if (IsStanding(hand[slot]) && hand[slot].bLocked == 0)
            return static_cast<int>(slot);
    return kDrawnSlot;
}

int NextHonourRun(int run, bool honourOrJoker)
{
    return honourOrJoker ? run + 1 : 0;
}

bool MayThrowSlot(std::span<const TileRecord> hand, int slot)
{
    // The negative test must precede the cast, which would turn -1 into a huge index.
    if (slot < 0 || slot >= kOwnSlots || static_cast<std::size_t>(slot) >= hand.size())
        return false;
    const TileRecord& record = hand[static_cast<std::size_t>(slot)];
    return IsStanding(record) && record.bLocked == 0;
}

} // namespace mjplay
