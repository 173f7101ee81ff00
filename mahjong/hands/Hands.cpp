/*
 * Keeps the tile records of the four hands from the deal until they lie face up. InitHands gives
 * the slots their places; filling and removing then move ids between slots, while each place stays
 * with its slot. A record stands when bInHand and bPresent are both set, and many methods turn on
 * that test. The marking methods lock or free own tiles, and the laying methods overwrite places
 * and flags. No method here calls RefreshHand, so the records are changed first and drawn by a
 * separate call.
 */
#include "mahjong/hands/Hands.h"

#include "engine/objects/GameBase.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/table/TableHost.h"
#include "mahjong/table/TileHelpers.h"
#include "mahjong/table/TileList.h"
#include "rules/TableTypes.h"
#include "rules/TileRules.h"

#include <algorithm>
#include <utility>

CHands::CHands(CTableHost& host, const HandRecords& hands, DragState& drag)
    : m_host(host)
    , m_hands(hands)
    , m_drag(drag)
{
}

// A position or slot out of range yields the blank record, which belongs to no hand. Reads can
// lean on that; the methods that write check the position first or start from a slot that a search
// has found.
TileRecord& CHands::Record(int position, int slot)
{
    if (!rules::IsPosition(position) || slot < 0 || slot >= kRecordsPerHand) {
        return BlankTileRecord();
    }
    return m_hands[static_cast<std::size_t>(position)][static_cast<std::size_t>(slot)];
}

const TileRecord& CHands::Record(int position, int slot) const
{
    // The cast lets both overloads share one range check; the record goes back out as const.
    return const_cast<CHands*>(this)->Record(position, slot);
}

std::span<TileRecord> CHands::Hand(int position)
{
    if (!rules::IsPosition(position))
        return {};
    return m_hands[static_cast<std::size_t>(position)];
}

// The callback gets the record itself, so marks it sets stay. The standing test comes just before
// each call.
template <typename F> void CHands::ForOwnStanding(F&& f)
{
    for (int j = 0; j < kStandingSlots; ++j) {
        TileRecord& r = m_hands[kOwn][static_cast<std::size_t>(j)];
        if (Standing(r))
            f(r);
    }
}

void CHands::InitHands()
{
    const CTableLayout& layout = m_host.Layout();
    const LONG l0 = layout.GetHandLength(0);
    const LONG b2 = layout.GetHandBreadth(2);
    const LONG l3 = layout.GetHandLength(kOwn);
    const LONG w = layout.Metrics().nLargeWidth;
    for (int p = 0; p < kPositions; ++p) {
        const std::span<TileRecord, kRecordsPerHand> hand = m_hands[static_cast<std::size_t>(p)];
        std::fill(hand.begin(), hand.end(), TileRecord {});
        for (int j = 0; j < kHandSlots; ++j) {
            TileRecord& r = hand[static_cast<std::size_t>(j)];
            r.nPosition = p;
            // Set before the skip below, so the meld slots get a position and a depth too. The
            // depth falls with the slot at positions 0 and 3 and rises at 1 and 2.
            r.z = p == 0 ? 2400 - j : (p == kOwn ? 2800 - j : 2400 + j);
            if (j >= kStandingSlots)
                continue;
            r.nTile = kNoTileId;
            r.bInHand = 1;
            switch (p) {
            case 0:
                r.y = l0 - 12 - 26 * (j + 1) - 23;
                r.nFace = 2;
                break;
            case 1:
                r.x = 26 * j + 10;
                r.nFace = 2;
                break;
            case 2:
                r.x = b2 - 19;
                r.y = 26 * j + 12;
                r.nFace = 2;
                break;
            default:
                r.x = l3 - 12 - (j + 1) * w;
                r.y = 10;
                r.nFace = 1;
                break;
            }
        }
        // Sets the current tile apart from slot 1. In the own hand slot 0 moves from l3 - 12 - w
        // to l3 - w, which leaves 12 pixels between the two; at position 1 it moves from x 10 to
        // 0, which leaves 10.
        TileRecord& current = hand[0];
        switch (p) {
        case 0:
            current.y = l0 - 23 - 26;
            break;
        case 1:
            current.x = 0;
            break;
        case 2:
            current.y = 0;
            break;
        default:
            current.x += 12;
            break;
        }
    }
}

// Looks at bPresent alone, so a winning tile that PlaceWinningTile has laid in slot 0 still counts
// although it no longer stands.
bool CHands::HasCurrentTile(int position) const
{
    return Record(position, 0).bPresent != 0;
}

// Judged by slot 1, because slot 0 may be empty between turns. InitHands and HideHand write
// kNoTileId there, which makes the hand count as unknown again.
bool CHands::IsHandFaceUp(int position) const
{
    return rules::IsPosition(position) && Record(position, 1).nTile != kNoTileId;
}

int CHands::LastStandingIndex(int position) const
{
    if (!rules::IsPosition(position))
        return -1;
    for (int j = kHandSlots - 1; j >= 0; --j)
        if (Standing(Record(position, j)))
            return j;
    return -1;
}

// Searches the meld slots first and takes lying tiles as well, so a caller that needs a standing
// tile must test the slot it gets.
int CHands::FindHandTile(int position, int id) const
{
    if (!rules::IsPosition(position))
        return -1;
    for (int j = kHandSlots - 1; j >= 0; --j) {
        const TileRecord& r = Record(position, j);
        if (r.bPresent != 0 && r.nTile == id)
            return j;
    }
    return -1;
}

int CHands::CopyStandingTiles(int position, TileList& list) const
{
    // Cleared before the position check, so a bad position leaves an empty list and not the
    // caller's old ids.
    ClearList(list);
    int n = 0;
    if (!rules::IsPosition(position))
        return 0;
    for (int j = 0; j < kStandingSlots; ++j) {
        const TileRecord& r = Record(position, j);
        if (Standing(r))
            list[static_cast<std::size_t>(n++)] = r.nTile;
    }
    return n;
}

void CHands::SetHandFromList(int position, const TileList& list)
{
    if (!rules::IsPosition(position))
        return;
    int slot = HasCurrentTile(position) ? 0 : 1;
    for (const std::int32_t id : list) {
        if (slot >= kStandingSlots)
            break;
        TileRecord& r = Record(position, slot);
        // With slot at 1, the list 5, empty, 7 puts 5 into slot 1, empties slot 2 and then fills
        // slot 2 with 7. bInHand is left as it was.
        if (id == kEmptyEntry) {
            r.bPresent = 0;
            continue;
        }
        r.nTile = id;
        r.bPresent = 1;
        ++slot;
    }
}

// Writes ids only; bPresent and bInHand stay for the caller to set. Empty entries take no slot,
// and filling stops before the melds, so from slot 1 at most 13 ids fit.
int CHands::FillFrom(int position, int slot, const TileList& list)
{
    if (!rules::IsPosition(position))
        return 0;
    int n = 0;
    for (const std::int32_t id : list) {
        if (id == kEmptyEntry)
            continue;
        if (slot + n >= kStandingSlots)
            break;
        Record(position, slot + n).nTile = id;
        ++n;
    }
    return n;
}

int CHands::FillHandFromList(int position, const TileList& list)
{
    return FillFrom(position, 1, list);
}

int CHands::FillHandFromListAtZero(int position, const TileList& list)
{
    return FillFrom(position, 0, list);
}

void CHands::HideHand(int position)
{
    if (!rules::IsPosition(position))
        return;
    for (int j = 0; j < kStandingSlots; ++j) {
        TileRecord& r = Record(position, j);
        // Slot 0 loses its id even when empty, so no known face is left for the next tile that
        // comes to stand there.
        if (Standing(r) || j == 0)
            r.nTile = kNoTileId;
    }
}

void CHands::RemoveHandTile(int position, int id)
{
    const int found = FindHandTile(position, id);
    if (found < 0)
        return;
    // This slot may belong to a meld, as the search covers those too; the loop below picks the
    // standing tile that leaves.
    Record(position, found).bRaised = 0;
    for (int j = kStandingSlots - 1; j >= 0; --j) {
        TileRecord& r = Record(position, j);
        if (!Standing(r) || r.nTile != id)
            continue;
        int k = j;
        // Slot 0 stands apart, so taking its tile moves nothing. With slots 1-13 standing,
        // removing slot 3 copies 4-13 into 3-12 and empties slot 13.
        if (k != 0) {
            for (; k + 1 < kStandingSlots && Standing(Record(position, k + 1)); ++k) {
                Record(position, k).nTile = Record(position, k + 1).nTile;
                Record(position, k).bLocked = Record(position, k + 1).bLocked;
            }
        }
        Record(position, k).bInHand = 0;
        Record(position, k).bPresent = 0;
        return;
    }
}

// Does nothing if slot 0 is taken or slot 1 does not stand. With 13 tiles in slots 1-13, they move
// to 0-12 and slot 13 is emptied.
void CHands::FillCurrentSlot(int position)
{
    if (!rules::IsPosition(position) || HasCurrentTile(position) || !Standing(Record(position, 1)))
        return;
    TileRecord& current = Record(position, 0);
    current.bPresent = 1;
    current.bInHand = 1;
    // Face and side come from a neighbour, since the shift below carries only ids and locks.
    current.nFace = Record(position, 1).nFace;
    current.nSide = Record(position, 1).nSide;
    int k = 0;
    for (; k + 1 < kStandingSlots && Standing(Record(position, k + 1)); ++k) {
        Record(position, k).nTile = Record(position, k + 1).nTile;
        Record(position, k).bLocked = Record(position, k + 1).bLocked;
    }
    Record(position, k).bInHand = 0;
    Record(position, k).bPresent = 0;
    // The own hand has a current tile again, so the flower locks are worked out anew.
    if (position == kOwn)
        MarkFlowers();
}

bool CHands::PutInCurrentSlot(int position, int id)
{
    if (!rules::IsPosition(position) || !HasCurrentTile(position))
        return false;
    const int found = FindHandTile(position, id);
    // The search may have met the id in a meld, and such a tile must not be swapped out.
    if (found < 0 || !Standing(Record(position, found)))
        return false;
    if (found == 0)
        return true;
    std::swap(Record(position, 0).nTile, Record(position, found).nTile);
    // The swapped tile may break the order of the row. Slot 0 stays out of the sort, and with a
    // last slot below 2 there is nothing to order.
    const int last = LastStandingIndex(position);
    if (last >= 2)
        SortHand(Hand(position), 1, last, m_host.Tiles());
    return true;
}

void CHands::SetOwnHandFromRecord(int /*flag*/)
{
    const CMJGameDesc& desc = m_host.TableDesc();
    const CSeatPositions seats = m_host.Seats();
    for (int p = 0; p < kPositions; ++p) {
        Record(p, 0).bInHand = 0;
        Record(p, 0).bPresent = 0;
    }
    if (desc.CurrentChairHoldsDrawnTile() != 0) {
        const int current = seats.ChairToPosition(desc.GetCurrentChair());
        if (rules::IsPosition(current)) {
            Record(current, 0).bPresent = 1;
            Record(current, 0).bInHand = 1;
        }
    }
    const int start = HasCurrentTile(kOwn) ? 0 : 1;
    // Without a current tile the ids start at slot 1, so a count of 14 is cut to 13 and never
    // reaches the meld slots.
    const int count = std::clamp(desc.GetChairTileCount(seats.OwnChair()), 0, kStandingSlots - start);
    std::array<std::int32_t, CMJGameDesc::kHandIds> own {};
    // A looker-on keeps these unknown ids, so the own hand then has its tiles without their faces.
    own.fill(kNoTileId);
    if (!m_host.IsLookerOn())
        desc.GetOwnHand(own);
    for (int k = 0; k < count; ++k) {
        TileRecord& r = Record(kOwn, start + k);
        r.nTile = own[static_cast<std::size_t>(k)];
        r.bPresent = 1;
        r.bInHand = 1;
    }
}

void CHands::DealHand(int position, bool dealer)
{
    if (!rules::IsPosition(position))
        return;
    // Sets flags only, so ids may be filled in before or after the deal.
    for (int j = dealer ? 0 : 1; j < kStandingSlots; ++j) {
        Record(position, j).bInHand = 1;
        Record(position, j).bPresent = 1;
    }
}

// ---- Marks ----

void CHands::SelectOnlyTile(int position, int slot)
{
    if (!rules::IsPosition(position))
        return;
    for (int j = 0; j < kStandingSlots; ++j)
        Record(position, j).bRaised = 0;
    // Any slot outside 0-13, such as -1, just lowers the whole hand.
    if (slot >= 0 && slot < kStandingSlots)
        Record(position, slot).bRaised = 1;
}

int CHands::CollectChosenTiles(TileList& list) const
{
    ClearList(list);
    int n = 0;
    for (int j = 0; j < kStandingSlots; ++j) {
        const TileRecord& r = Record(kOwn, j);
        if (Standing(r) && r.bRaised != 0)
            list[static_cast<std::size_t>(n++)] = r.nTile;
    }
    return n;
}

void CHands::ClearOwnMarks()
{
    for (int j = 0; j < kStandingSlots; ++j) {
        Record(kOwn, j).bRaised = 0;
        Record(kOwn, j).bLocked = 0;
    }
}

void CHands::ClearAnimationMarks()
{
    for (int j = 0; j < kStandingSlots; ++j)
        Record(kOwn, j).nSort = 0;
    // DropDraggedTile writes this value back into a record, so a stale one would bring the mark
    // back.
    m_drag.nSort = 0;
}

int CHands::MarkFlowers()
{
    const TileContext tiles = m_host.Tiles();
    int flowers = 0;
    // This first pass unlocks every standing tile, even when the count ends at 0. With 2 flowers
    // among 13 tiles, the second pass locks the other 11.
    ForOwnStanding([&](TileRecord& r) {
        r.bLocked = 0;
        if (IsFlower(r.nTile, tiles))
            ++flowers;
    });
    if (flowers == 0)
        return 0;
    ForOwnStanding([&](TileRecord& r) {
        r.bLocked = IsFlower(r.nTile, tiles) ? 0 : 1;
        r.bRaised = 0;
    });
    m_host.SetAllOperationButtons(0);
    return flowers;
}

// Matches by exact id; an empty candidate list locks the whole standing hand.
void CHands::MarkChiCandidates()
{
    const std::span<const std::int32_t> candidates = m_host.ChiCandidates();
    ForOwnStanding([&](TileRecord& r) {
        r.bLocked = std::find(candidates.begin(), candidates.end(), r.nTile) != candidates.end() ? 0 : 1;
    });
}

void CHands::MarkGangCandidates()
{
    const TileContext tiles = m_host.Tiles();
    std::array<int, rules::kCountSize> counts {};
    ForOwnStanding([](TileRecord& r) { r.bLocked = 1; });
    for (int j = 0; j < kHandSlots; ++j) {
        const TileRecord& r = Record(kOwn, j);
        // Melds of other kinds do count, so three tiles of a shape there and the fourth standing
        // make 4 and free the standing one. The id range is checked before the shape is looked up.
        if (r.bPresent == 0 || r.nMeldKind == 2 || r.nMeldKind == 3 || r.nTile < 0 || r.nTile > rules::kMaxTileId)
            continue;
        const int shape = rules::GetTileShape(r.nTile, tiles.nRuleOptions);
        if (rules::IsCountableShape(shape))
            ++counts[static_cast<std::size_t>(shape)];
    }
    ForOwnStanding([&](TileRecord& r) {
        if (r.nTile < 0 || r.nTile > rules::kMaxTileId || IsJoker(r.nTile, tiles))
            return;
        const int shape = rules::GetTileShape(r.nTile, tiles.nRuleOptions);
        if (rules::IsCountableShape(shape) && counts[static_cast<std::size_t>(shape)] == 4)
            r.bLocked = 0;
    });
}

bool CHands::HasMarkedTile() const
{
    for (int j = 0; j < kStandingSlots; ++j) {
        const TileRecord& r = Record(kOwn, j);
        if (Standing(r) && r.bLocked != 0)
            return true;
    }
    return false;
}

// ---- The end of a hand ----

void CHands::PlaceLying(int position, int k)
{
    const CTableLayout& layout = m_host.Layout();
    TileRecord& r = Record(position, k);
    r.bPresent = 1;
    // In the classic layout the other hands keep bInHand, so RefreshHand draws them through the
    // standing branch, with face 1.
    if (!m_classicLayDown || position == kOwn)
        r.bInHand = 0;
    switch (position) {
    case 0:
        r.x = 0;
        r.y = layout.GetHandLength(0) - 30 - 21 * (k + 1);
        r.nSide = 2;
        break;
    case 1:
        r.x = 26 * k + 10;
        r.y = layout.GetLyingOffsetY(1);
        r.nSide = 3;
        break;
    case 2:
        r.x = layout.GetHandBreadth(2) - 33;
        r.y = 21 * k + 19;
        r.nSide = 0;
        break;
    default:
        // For k = 1 the classic tile spans L - 62 to L - 36, ten pixels short of the winning tile
        // at L - 26. Otherwise it ends at L - 142, twelve short of L - 130.
        r.x = m_classicLayDown ? layout.GetHandLength(kOwn) - 36 - 26 * k
                               : layout.GetHandLength(kOwn) - (k + 5) * 26 - 12;
        r.y = layout.GetLyingOffsetY(kOwn);
        r.nSide = 1;
        break;
    }
}

void CHands::ClearStandingFrom(int position, int first)
{
    for (int j = first; j < kStandingSlots; ++j) {
        TileRecord& r = Record(position, j);
        if (Standing(r)) {
            r.bPresent = 0;
            r.bInHand = 0;
        }
    }
}

void CHands::LayHandDown(int position, const TileList& list)
{
    // An empty list leaves the hand as it stands. Slot 0 is not touched here; PlaceWinningTile
    // lays it.
    const int n = FillHandFromList(position, list);
    if (n == 0)
        return;
    // The laid hand is the server's list: a standing slot past it belongs to
    // a row that no longer is and would stay drawn beside the laid tiles.
    ClearStandingFrom(position, n + 1);
    SortHand(Hand(position), 1, n, m_host.Tiles());
    // Runs through the meld slots too, so their tiles turn face up as well.
    for (int j = 1; j < kHandSlots; ++j)
        Record(position, j).nFace = 1;
    for (int k = 1; k <= n; ++k)
        PlaceLying(position, k);
}

void CHands::LayHandDownWithCurrent(int position, const TileList& list)
{
    const int n = FillHandFromListAtZero(position, list);
    if (n == 0)
        return;
    ClearStandingFrom(position, n);
    SortHand(Hand(position), 0, n - 1, m_host.Tiles());
    for (int j = 0; j < kHandSlots; ++j)
        Record(position, j).nFace = 1;
    for (int k = 1; k < n; ++k)
        PlaceLying(position, k);
    // Slot 0 already holds this id after the sort; the call gives it its face, side and place
    // apart.
    PlaceWinningTile(position, Record(position, 0).nTile);
}

// Fills slot 0 whether or not the hand had a current tile, so it also serves a winning tile that
// was never drawn into the hand.
void CHands::PlaceWinningTile(int position, int id)
{
    if (!rules::IsPosition(position))
        return;
    const CTableLayout& layout = m_host.Layout();
    TileRecord& r = Record(position, 0);
    r.nFace = 1;
    r.bPresent = 1;
    r.nTile = id;
    r.bInHand = 0;
    r.nSide = CSeatPositions::OppositePosition(position);
    switch (position) {
    case 0:
        r.x = 0;
        r.y = layout.GetHandLength(0) - 11 - 21;
        break;
    case 1:
        r.x = 0;
        r.y = layout.GetLyingOffsetY(1);
        break;
    case 2:
        r.x = layout.GetLyingOffsetX(2);
        r.y = 0;
        break;
    default:
        // The classic table lays it at the right end of the area.
        r.x = layout.GetHandLength(kOwn) - 26 * (m_classicLayDown ? 1 : 5);
        r.y = layout.GetLyingOffsetY(kOwn);
        break;
    }
}
