// A running hand as a client shows it and as the test server holds it, in
// the same terms (chairs, not screen positions), so that one compares with
// the other: the wall's tiles still standing, each chair's discards (the
// thrown tile of an open claim window counted as the discard it is), the
// tiles laid in melds and flowers, how many tiles each chair holds, the own
// hand's ids, and whose turn the clock shows.
#pragma once

#include "mahjong/scene/VariantScene.h"
#include "rules/TableTypes.h"
#include "tools/test-server/GameTestServer.h"
#include "tools/test-server/ServerTable.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <vector>

namespace restore_test {

struct ChairView {
    std::vector<int> discards; // in the order thrown
    std::vector<int> laid; // meld tiles, sorted
    std::vector<int> flowers;
    int held = 0; // standing tiles, the current one too
    bool operator==(const ChairView&) const = default;
};

struct TableView {
    std::vector<int> standingWall; // wall indices still standing, the joker indicator left out
    std::array<ChairView, 4> chairs;
    std::vector<int> ownHand; // sorted
    int turnChair = -1;
    bool operator==(const TableView&) const = default;
};

inline void PrintList(std::ostream& out, const char* name, const std::vector<int>& list)
{
    out << name << "[";
    for (std::size_t i = 0; i < list.size(); ++i)
        out << (i ? " " : "") << list[i];
    out << "] ";
}

inline std::ostream& operator<<(std::ostream& out, const TableView& view)
{
    out << "wall standing " << view.standingWall.size() << " turn " << view.turnChair << " ";
    PrintList(out, "own", view.ownHand);
    for (std::size_t c = 0; c < 4; ++c) {
        out << "\n  chair " << c << " held " << view.chairs[c].held << " ";
        PrintList(out, "discards", view.chairs[c].discards);
        PrintList(out, "laid", view.chairs[c].laid);
        PrintList(out, "flowers", view.chairs[c].flowers);
    }
    return out;
}

// The client's table. The joker indicator's wall index is the server's.
inline TableView ClientView(CVariantScene& scene, int jokerPos)
{
    TableView view;
    for (int i = 0; i < 136; ++i)
        if (i != jokerPos && scene.Wall(i).bPresent != 0)
            view.standingWall.push_back(i);
    for (int chair = 0; chair < 4; ++chair) {
        const int p = scene.ChairToPosition(chair);
        if (p < 0)
            continue;
        ChairView& seen = view.chairs[static_cast<std::size_t>(chair)];
        for (int i = 0; i < 36; ++i) {
            if (scene.Discard(p, i).bPresent != 0)
                seen.discards.push_back(scene.Discard(p, i).nTile);
            if (scene.Flower(p, i).bPresent != 0)
                seen.flowers.push_back(scene.Flower(p, i).nTile);
        }
        if (scene.Thrown(p).bPresent != 0)
            seen.discards.push_back(scene.Thrown(p).nTile);
        for (int slot = 0; slot < 18; ++slot) {
            const TileRecord& r = scene.Hand(p, slot);
            if (r.bPresent == 0)
                continue;
            if (r.bInHand != 0) {
                ++seen.held;
                // A hidden hand shows no ids.
                if (p == mjscene::kOwnPosition && r.nTile != kNoTileId)
                    view.ownHand.push_back(r.nTile);
            } else {
                seen.laid.push_back(r.nTile);
            }
        }
        std::sort(seen.laid.begin(), seen.laid.end());
        if (scene.StateBlock().nClockTarget == 2 * p)
            view.turnChair = chair;
    }
    std::sort(view.ownHand.begin(), view.ownHand.end());
    return view;
}

// The server's table, with the hand of the chair the client sits at (or
// watches, when he may see it; otherwise the ids are left out).
inline TableView ServerView(CGameTestServer& server, int ownChair, bool ownHandShown, int* jokerPos = nullptr)
{
    TableView view;
    server.Game().Inspect([&](CServerTable& table) {
        if (jokerPos)
            *jokerPos = table.nJokerPos;
        for (int i = 0; i < static_cast<int>(table.wall.size()); ++i)
            if (i != table.nJokerPos && table.wall[static_cast<std::size_t>(i)].nState == rules::tile_state::kInWall)
                view.standingWall.push_back(i);
        for (int chair = 0; chair < 4; ++chair) {
            ChairView& held = view.chairs[static_cast<std::size_t>(chair)];
            held.discards = table.discards[chair];
            held.flowers = table.flowers[chair];
            for (const auto* list : { &table.pengMelds[chair], &table.chiMelds[chair], &table.gangMelds[chair],
                     &table.concealedGangMelds[chair], &table.addGangMelds[chair] })
                for (const rules::TableMeld& meld : *list)
                    for (int tile : meld.nTiles)
                        if (tile >= 0)
                            held.laid.push_back(tile);
            std::sort(held.laid.begin(), held.laid.end());
            int tiles[64];
            held.held = table.GetHandTiles(chair, tiles, 64);
            if (chair == ownChair && ownHandShown)
                view.ownHand.assign(tiles, tiles + held.held);
        }
        view.turnChair = table.GetCurrentChair();
    });
    std::sort(view.ownHand.begin(), view.ownHand.end());
    return view;
}

} // namespace restore_test
