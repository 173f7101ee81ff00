// CDiscards: each screen position's discards and its thrown tile. Between
// each hand and the wall lie up to 36 discards in the order thrown: two rows
// of ten, then a row of nine and a row of seven lying on top of them half a
// tile in. The tile a player has just thrown lies large in front of his hand
// until the next draw moves it into his discards or a claim takes it. The
// records are the game object's; the entities that show them come from its
// pool.
#pragma once

#include "mahjong/table/TableModel.h"
#include "mahjong/table/TileRecord.h"
#include "platform/base/Win32Types.h"

#include <array>
#include <span>

class CTableHost;
class CWall;

class CDiscards {
public:
    static constexpr int kPositions = mjtable::kPositions;
    static constexpr int kPlaces = 36;
    static constexpr std::int32_t kThrownZ = 3000;
    // The draw notice plays it as the thrown tile joins the discards.

    using Records = std::array<std::span<TileRecord, kPlaces>, kPositions>;

    CDiscards(CTableHost& host, const CWall& wall, const Records& discards, std::span<TileRecord, kPositions> thrown);

    // The frame entities shown around a thrown tile, by position (0: none).
    void SetFrames(const std::array<LONG, kPositions>& frames) { m_frames = frames; }

    // ---- Discards ----

    // All discards cleared and laid out at their places, face up.
    void InitDiscards();
    // The area between the position's hand and its side of the wall.
    RECT GetDiscardAreaRect(int position) const;
    // The first free place takes the id and the face of the thrown record;
    // with all places taken the tile is dropped (logged).
    void AppendDiscard(int position, int id);
    // The highest present place, or -1.
    int LastDiscardIndex(int position) const;
    void RefreshDiscards(int position);
    // Each chair's discards from the table image.
    void RestoreDiscards();

    // ---- Thrown tiles ----

    void ClearThrownTiles();
    RECT GetThrownTileRect(int position) const;
    bool IsThrownTilePresent(int position) const;
    // Shows a present, unbound thrown tile large; otherwise hides the
    // position's frame (in the compact layout it is hidden in every case).
    void RefreshThrownTile(int position);
    // While claims are open at a restore: the thrower's (the chair before the
    // current one) last discard is his thrown tile again. Nothing while the
    // current player must throw.
    void TakeBackLastDiscard();

    // Places outside the arrays answer a scratch record.
    TileRecord& Discard(int position, int index);
    const TileRecord& Discard(int position, int index) const;
    TileRecord& Thrown(int position);
    const TileRecord& Thrown(int position) const;

private:
    void HideFrame(int position);

    CTableHost& m_host;
    const CWall& m_wall;
    Records m_discards;
    std::span<TileRecord, kPositions> m_thrown;
    std::array<LONG, kPositions> m_frames {};
};
