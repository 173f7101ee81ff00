/*
 * Compares the client's table with the server's own as notices are played. Push copies the
 * snapshots of table-changing notices into a queue, and Pop hands them back oldest first; one
 * mutex guards both ends. CompareTable takes one snapshot and the client's scene and returns the
 * differences as text, an empty list meaning agreement. CheckingNotify::Dispatch supplies the
 * moment for such a check, running a callback once the base dispatcher has handled the notice.
 */
#include "tests/mahjong/notices/TableFollowing.h"

#include "mahjong/notices/HandNotices.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "rules/TileRules.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace notice_testing {

namespace {

using mjnotice::kWallTiles;

std::string Line(const char* what, int chair, long long client, long long server)
{
    return std::string(what) + " of chair " + std::to_string(chair) + ": client " + std::to_string(client) + ", server "
        + std::to_string(server);
}

// The wall places the server's table has drawn: from the break up to the
// next head draw, and the tail's draws backwards from the break.
std::set<int> DrawnPlaces(const rules::StartHeader& header)
{
    // With the break at 10 and the next head draw at 13, the first loop inserts 10, 11 and 12.
    // Equal break and next draw insert nothing, and the modulo carries the walk past the last
    // place to 0.
    std::set<int> drawn;
    for (int j = 0; j < kWallTiles; ++j) {
        const int i = (header.nWallBreak + j) % kWallTiles;
        if (i == header.nNextDraw)
            break;
        drawn.insert(i);
    }
    // This loop never changes counter itself, so it relies on NextTailDrawPos to advance it
    // through the argument. The step limit ends the loop even when counter never meets nTailDrawn.
    int counter = 0, skipped = 0;
    for (int steps = 0; counter != header.nTailDrawn && steps < kWallTiles; ++steps)
        drawn.insert(rules::NextTailDrawPos(header.nWallBreak, header.nJokerPos, kWallTiles, counter, skipped));
    return drawn;
}

} // namespace

// Push keeps a snapshot only for these codes, so a caller that pops one snapshot per notice must
// ask the same question first, or the queue falls out of step.
bool IsTableNotice(std::int32_t code)
{
    switch (code) {
    case MJ_HAND_START:
    case MJ_HAND_END:
    case MJ_TILE_THROWN:
    case MJ_TILE_CAUGHT:
    case MJ_HAND_REPLACED:
    case MJ_CLAIM_CLOSED:
    case MJ_PENG_ANNOUNCED:
    case MJ_CHI_ANNOUNCED:
    case MJ_GANG_ANNOUNCED:
    case MJ_PENG_PLACED:
    case MJ_CHI_PLACED:
    case MJ_GANG_PLACED_A:
    case MJ_GANG_PLACED_B:
    case MJ_GANG_PLACED_C:
    case MJ_FLOWER_REPLACED:
        return true;
    default:
        return false;
    }
}

void ServerSnapshots::Push(std::int32_t code, const std::vector<std::uint8_t>& snapshot)
{
    if (!IsTableNotice(code))
        return;
    Seen seen;
    seen.code = code;
    // The smaller size bounds the copy: a short snapshot leaves the rest of the zeroed record at
    // zero, and a long one is cut. Copying before taking the lock keeps the locked part short.
    std::memcpy(&seen.table, snapshot.data(), std::min(snapshot.size(), sizeof seen.table));
    std::lock_guard guard(m_lock);
    m_seen.push_back(seen);
}

std::optional<ServerSnapshots::Seen> ServerSnapshots::Pop()
{
    std::lock_guard guard(m_lock);
    if (m_seen.empty())
        return std::nullopt;
    Seen seen = m_seen.front();
    m_seen.pop_front();
    return seen;
}

std::vector<std::string> CompareTable(CVariantScene& scene, const rules::TableSnapshotRecord& table, bool ownTiles)
{
    std::vector<std::string> faults;
    const std::set<int> drawn = DrawnPlaces(table.header);
    for (int i = 0; i < kWallTiles; ++i) {
        const bool present = scene.Table().Wall().Record(i).bPresent != 0;
        // Equality is the fault here, because a place should be shown exactly when it has not been
        // drawn.
        if (present == (drawn.count(i) != 0))
            faults.push_back(
                "wall place " + std::to_string(i) + (present ? " still shown" : " gone") + " on the client");
    }
    CHands& hands = scene.Table().Hands();
    for (int chair = 0; chair < 4; ++chair) {
        const int position = scene.ChairToPosition(chair);
        if (position < 0)
            continue;
        // The server's list holds the thrown tile as its last discard.
        std::vector<std::int32_t> discards;
        for (int i = 0; i < 36; ++i)
            if (const TileRecord& d = scene.Discard(position, i); d.bPresent != 0)
                discards.push_back(d.nTile);
        if (scene.Thrown(position).bPresent != 0)
            discards.push_back(scene.Thrown(position).nTile);
        const int serverCount = table.lists.nDiscardCounts[chair];
        // The clamp keeps the copy inside the 36 entries compared, whatever count the snapshot
        // carries. Lists of equal length can still differ in tiles or order, and the message then
        // shows two equal counts.
        const std::vector<std::int32_t> server(
            table.lists.nDiscards[chair], table.lists.nDiscards[chair] + std::clamp(serverCount, 0, 36));
        if (discards != server)
            faults.push_back(Line("discards (thrown tile last)", chair, static_cast<long long>(discards.size()),
                static_cast<long long>(server.size())));
        std::vector<std::int32_t> standing;
        for (int slot = 0; slot < CHands::kStandingSlots; ++slot)
            if (const TileRecord& r = hands.Record(position, slot); r.bPresent != 0 && r.bInHand != 0)
                standing.push_back(r.nTile);
        // Counts are compared first, so the branch below can take standing.size() as the length of
        // the server's hand. Both hands are sorted there, so a different arrangement of the same
        // tiles is no fault.
        if (static_cast<int>(standing.size()) != table.nHandCounts[chair]) {
            faults.push_back(Line("standing tiles", chair, static_cast<long long>(standing.size()),
                static_cast<long long>(table.nHandCounts[chair])));
        } else if (ownTiles && position == 3) {
            std::vector<std::int32_t> server(table.nHand, table.nHand + standing.size());
            std::sort(standing.begin(), standing.end());
            std::sort(server.begin(), server.end());
            if (standing != server)
                faults.push_back("the own hand's tiles differ from the server's");
        }
    }
    return faults;
}

int CheckingNotify::Dispatch(std::int32_t code, Body body)
{
    // One that the hand's opening holds is checked when it is handled at the opening's end.
    const bool held = Game() != nullptr && Game()->HeldNotices().IsHolding();
    const int handled = CVariantNotify::Dispatch(code, body);
    // The holding state was read before the base call, since handling the notice may change it. An
    // empty callback is skipped because calling an empty std::function throws.
    if (after && !held)
        after(code);
    return handled;
}

} // namespace notice_testing
