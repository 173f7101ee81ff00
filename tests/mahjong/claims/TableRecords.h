// The records of a table as a client holds them, position by position, to
// compare one client's table with another's: the wall's tiles, the laid
// records whole, the standing ones counted (the own ids sorted, as a
// rebuild sorts them), discards, flowers, thrown tiles and the clock.
#pragma once

#include "mahjong/scene/VariantScene.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace claims_testing {

struct TableRecords {
    std::vector<std::int32_t> wall;
    // Per position: laid records whole, standing ones counted (and the own ids sorted).
    std::vector<std::vector<std::array<std::int32_t, 6>>> laid;
    std::vector<int> standing;
    std::vector<std::int32_t> ownStanding;
    std::vector<std::vector<std::int32_t>> discards, flowers;
    std::vector<std::int32_t> thrown;
    std::int32_t clockTarget = 0;
    std::int32_t voice = 0;
    std::int32_t claimWindow = 0;
    bool operator==(const TableRecords&) const = default;
};

inline TableRecords RecordsOf(CVariantScene& scene)
{
    TableRecords view;
    for (int i = 0; i < 136; ++i)
        view.wall.push_back(scene.Wall(i).bPresent != 0 ? scene.Wall(i).nTile : -1);
    for (int p = 0; p < 4; ++p) {
        std::vector<std::array<std::int32_t, 6>> laid;
        std::vector<std::int32_t> discards, flowers;
        int standing = 0;
        for (int slot = 0; slot < 18; ++slot) {
            const TileRecord& r = scene.Hand(p, slot);
            if (r.bPresent == 0)
                continue;
            if (r.bInHand != 0) {
                ++standing;
                if (p == mjscene::kOwnPosition)
                    view.ownStanding.push_back(r.nTile);
            } else {
                laid.push_back({ slot, r.nTile, r.nMeldKind, r.nFace, r.nSide, r.x + 1000 * r.y });
            }
        }
        for (int i = 0; i < 36; ++i) {
            if (scene.Discard(p, i).bPresent != 0)
                discards.push_back(scene.Discard(p, i).nTile);
            if (scene.Flower(p, i).bPresent != 0)
                flowers.push_back(scene.Flower(p, i).nTile);
        }
        view.laid.push_back(laid);
        view.standing.push_back(standing);
        view.discards.push_back(discards);
        view.flowers.push_back(flowers);
        view.thrown.push_back(scene.Thrown(p).bPresent != 0 ? scene.Thrown(p).nTile : -1);
    }
    std::sort(view.ownStanding.begin(), view.ownStanding.end());
    view.clockTarget = scene.StateBlock().nClockTarget;
    view.voice = scene.StateBlock().bVoice;
    view.claimWindow = scene.StateBlock().bClaimWindow;
    return view;
}

// The rebuilt table holds what the played one did, record by record (the
// claim window's flags aside: a watching client and a rebuilt one keep them
// apart once the window closed).
inline void ExpectSameTable(const TableRecords& restored, const TableRecords& played)
{
    EXPECT_EQ(restored.wall, played.wall);
    EXPECT_EQ(restored.laid, played.laid);
    EXPECT_EQ(restored.standing, played.standing);
    EXPECT_EQ(restored.ownStanding, played.ownStanding);
    EXPECT_EQ(restored.discards, played.discards);
    EXPECT_EQ(restored.flowers, played.flowers);
    EXPECT_EQ(restored.thrown, played.thrown);
    EXPECT_EQ(restored.clockTarget, played.clockTarget);
}

} // namespace claims_testing
