// CFlowers: the flowers a player has laid out, in a short row along his
// hand, eight at most. The records are the game object's; the entities that
// show them come from its pool.
#pragma once

#include "mahjong/table/TableModel.h"
#include "mahjong/table/TileRecord.h"
#include "platform/base/Win32Types.h"

#include <array>
#include <span>

class CDiscards;
class CTableHost;

class CFlowers {
public:
    static constexpr int kPositions = mjtable::kPositions;
    static constexpr int kPlaces = 36;
    // The places laid out along a hand.
    static constexpr int kSlots = 8;

    using Records = std::array<std::span<TileRecord, kPlaces>, kPositions>;

    // The compact layout moves the flower areas against the discard areas.
    CFlowers(CTableHost& host, const CDiscards& discards, const Records& flowers);

    // All flowers cleared, the laid-out places placed.
    void InitFlowers();
    RECT GetFlowerAreaRect(int position) const;
    // The first free laid-out place takes the id; with all of them taken the
    // flower is dropped (logged).
    void AppendFlower(int position, int id);
    // The present laid-out places.
    int CountFlowers(int position) const;
    void RefreshFlowers(int position);
    // Each chair's flowers from the table image.
    void RestoreFlowers();

    // Places outside the arrays answer a scratch record.
    TileRecord& Flower(int position, int index);
    const TileRecord& Flower(int position, int index) const;

private:
    CTableHost& m_host;
    const CDiscards& m_discards;
    Records m_flowers;
};
