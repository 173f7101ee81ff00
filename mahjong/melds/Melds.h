// CMelds: the pengs, chis and gangs laid at the far end of each hand, in
// groups of four hand slots from slot 17 down (17-14, 13-10, 9-6, 5-2). The
// tile taken from another chair is turned towards it, a gang's fourth tile
// lies on top, a concealed gang lies face down but for its top tile, and an
// added gang's tile lies on its peng. The hand records are the hands'; the
// hand refresh draws them. An arrow marks the claimed tile of the newest
// meld.
#pragma once

#include "mahjong/melds/MeldDescription.h"
#include "mahjong/melds/MeldPlaces.h"
#include "mahjong/table/TableModel.h"
#include "mahjong/table/TileRecord.h"
#include "platform/base/Win32Types.h"

class CHands;
class CTableHost;

class CMelds {
public:
    static constexpr int kGroups = 4;
    static constexpr int kHandSlots = mjtable::kHandSlots;
    // The table image's room for a chair's melds of one kind.
    static constexpr int kImageEntries = 6;
    // The meld kinds of the records.
    static constexpr std::int32_t kPeng = 1;
    static constexpr std::int32_t kGang = 2;
    static constexpr std::int32_t kChi = 3;
    // ShowClaimedTileArrow's modes.
    static constexpr int kArrowHide = 0;
    static constexpr int kArrowShow = 2;

    CMelds(CTableHost& host, CHands& hands);

    // The arrow entity (0: none).
    void SetArrow(LONG entityId) { m_arrow = entityId; }
    LONG Arrow() const { return m_arrow; }

    // Each takes the meld's tiles out of the hand, then lays its group.
    void PlaceChi(int position, const MeldDescription& meld);
    void PlacePeng(int position, const MeldDescription& meld);
    // On another chair's discard: four tiles, the claimed one on top.
    void PlaceGangA(int position, const MeldDescription& meld);
    // Concealed: three face down and one on top.
    void PlaceGangB(int position, const MeldDescription& meld);
    // Added: the tile goes on top of the position's peng of its shape.
    void PlaceGangC(int position, const MeldDescription& meld);
    // The tile of slot 0 into the sorted row of standing tiles.
    void SortInCurrentTile(int position);
    // Whether a joker sorted in at the end of the row takes the sort word 1
    // (on by default; the classic table leaves it off).
    void SetJokerSortMark(bool on) { m_jokerSortMark = on; }
    // Whether the added tile of a gang at the top and right hands lies in the
    // group's first slot, the peng moving one slot down, so that a painter
    // without layers (from slot 0 up there) draws it last; off by default:
    // the engine raises its layer instead.
    void SetAddedTileLast(bool on) { m_addedTileLast = on; }
    // Every chair's melds from the table image.
    void RestoreMelds();
    // Mode 0 hides the arrow; mode 2 shows it over the first laid, bound tile
    // of the position holding the id, pointing at the table centre.
    void ShowClaimedTileArrow(int position, int id, int mode);

    // The first slot of group g.
    static int GroupSlot(int group) { return 17 - 4 * group; }

private:
    enum class Take { kThree, kDiscardGang, kConcealedGang, kAddedGang };

    void TakeFromHand(int position, Take take, const MeldDescription& meld);
    // The first group whose first slot is free, or -1 (logged).
    int FreeGroup(int position, const char* what);
    void LayGroup(int position, MeldShape shape, std::int32_t kind, const MeldDescription& meld);
    void PlaceThree(int position, std::int32_t kind, const MeldDescription& meld);
    TileRecord& Slot(int position, int slot);
    // The first slot of the position's group that an added gang of the tile
    // completes (the first group whose first tile has its shape), or -1.
    int FindAddedGangGroup(int position, int tile) const;

    CTableHost& m_host;
    CHands& m_hands;
    LONG m_arrow = 0;
    bool m_jokerSortMark = true;
    bool m_addedTileLast = false;
};
