/*
 * Lays melds by rewriting a hand's tile records: a claim first takes its tiles out of the standing
 * row, then fills a free group of slots with the tile, face, side and coordinates looked up in the
 * placement tables. An added gang instead finds the group already laid and puts a fourth tile on
 * it. Restoring a table runs the same operations over the lists of the table image. Row and groups
 * share the slots of one hand, so tiles must leave the row before a group is laid.
 */
#include "mahjong/melds/Melds.h"

#include "engine/objects/GameBase.h"
#include "engine/scene/ImageEntity.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/hands/Hands.h"
#include "mahjong/table/ImageLists.h"
#include "mahjong/table/TableHost.h"
#include "mahjong/table/TileHelpers.h"
#include "rules/TableRecords.h"
#include "rules/TableTypes.h"

#include <algorithm>
#include <cstdio>

namespace {

// A lying tile faces the table centre.
std::int32_t FacingSide(int position)
{
    // Indexed by position: 0 left, 1 top, 2 right, 3 own. The index is not checked here; the
    // placing methods test it with IsPosition first.
    static constexpr std::int32_t kSides[4] = { 2, 3, 0, 1 };
    return kSides[position];
}

} // namespace

CMelds::CMelds(CTableHost& host, CHands& hands)
    : m_host(host)
    , m_hands(hands)
{
}

TileRecord& CMelds::Slot(int position, int slot)
{
    return m_hands.Record(position, std::clamp(slot, 0, kHandSlots - 1));
}

void CMelds::TakeFromHand(int position, Take take, const MeldDescription& meld)
{
    // A face-up hand has its tiles removed by id. The claimed tile A came from another chair in a
    // peng, chi or discard gang, so it is not looked for there.
    if (m_hands.IsHandFaceUp(position)) {
        switch (take) {
        case Take::kThree:
            m_hands.RemoveHandTile(position, meld.B());
            m_hands.RemoveHandTile(position, meld.C());
            m_hands.FillCurrentSlot(position);
            return;
        case Take::kAddedGang:
            m_hands.RemoveHandTile(position, meld.A());
            SortInCurrentTile(position);
            Slot(position, 0).nTile = meld.nReplacement;
            return;
        case Take::kConcealedGang:
            m_hands.RemoveHandTile(position, meld.B());
            m_hands.RemoveHandTile(position, meld.C());
            m_hands.RemoveHandTile(position, meld.D());
            m_hands.RemoveHandTile(position, meld.A());
            // A drawn tile outside the gang joins the row first, because slot 0 is about to take
            // the replacement. With slot 0 already empty the call does nothing.
            SortInCurrentTile(position);
            break;
        case Take::kDiscardGang:
            m_hands.RemoveHandTile(position, meld.B());
            m_hands.RemoveHandTile(position, meld.C());
            m_hands.RemoveHandTile(position, meld.D());
            break;
        }
        // The replacement drawn after the gang.
        TileRecord& current = Slot(position, 0);
        current.bPresent = 1;
        current.bInHand = 1;
        current.nFace = 1;
        current.nSide = CSeatPositions::OppositePosition(position);
        current.nTile = meld.nReplacement;
        return;
    }
    // A hand of backs gives up its last standing tiles.
    if (take != Take::kAddedGang) {
        // For backs only the count matters. With last = 10, slots 10, 9 and 8 are cleared and slot
        // 0 is set below, where a peng or chi keeps the tile still to be discarded and a gang its
        // replacement. An added gang gives one tile and draws one, so its row stays as it is.
        const int last = m_hands.LastStandingIndex(position);
        for (int k = 0; k < 3 && last - k >= 0; ++k) {
            TileRecord& r = Slot(position, last - k);
            r.bPresent = 0;
            r.bInHand = 0;
        }
    }
    Slot(position, 0).bPresent = 1;
    Slot(position, 0).bInHand = 1;
}

int CMelds::FreeGroup(int position, const char* what)
{
    // Only a group's first slot is tested, so LayGroup has to fill that one. Groups are tried in
    // the order 17, 13, 9, 5.
    for (int g = 0; g < kGroups; ++g)
        if (Slot(position, GroupSlot(g)).bPresent == 0)
            return g;
    char line[96];
    std::snprintf(line, sizeof line, "%d号位已有%d组牌，%s放不下", position, kGroups, what);
    m_host.TableGame().WriteLog(line);
    return -1;
}

void CMelds::LayGroup(int position, MeldShape shape, std::int32_t kind, const MeldDescription& meld)
{
    const char* what = shape == MeldShape::kThree ? (kind == kChi ? "吃" : "碰") : "杠";
    const int g = FreeGroup(position, what);
    if (g < 0)
        return;
    const int n = GroupSlot(g);
    const int tiles = shape == MeldShape::kThree ? 3 : 4;
    for (int k = 0; k < tiles; ++k) {
        TileRecord& r = Slot(position, n - k);
        r.bPresent = 1;
        r.nFace = 1;
        r.bInHand = 0;
        r.nSide = FacingSide(position);
        // Kind 0, passed for the other positions' discard and concealed gangs, leaves the record's
        // meld kind unchanged.
        if (kind != 0)
            r.nMeldKind = kind;
    }
    const CSeatPositions seats = m_host.Seats();
    const int from = shape == MeldShape::kConcealedGang ? -1 : seats.ChairToPosition(meld.FromChair());
    const MeldPlace* place = FindMeldPlace(shape, position, from);
    if (place == nullptr)
        return; // a direction the table does not lay: the common fields only

    const CTableLayout& layout = m_host.Layout();
    const LONG length = layout.GetHandLength(0);
    const std::int32_t ids[4] = { meld.A(), meld.B(), meld.C(), meld.D() };
    std::int32_t gangFace = m_host.TableDesc().GetConcealedGangFace();
    // The player sees the top tile of his own concealed gang; a looker-on gets the table's face
    // for it, as for the other hands.
    if (position == CSeatPositions::kOwnPosition && !m_host.IsLookerOn())
        gangFace = 1;
    // Example: a peng from the left (from = 0) in the own hand's second group (g = 1) puts the
    // claimed tile in slot 13 at x = 85, tile b in 12 at 85 + 33 = 118 and tile c in 11 at 85 + 59
    // = 144.
    for (int k = 0; k < tiles; ++k) {
        TileRecord& r = Slot(position, n - k);
        const std::size_t i = static_cast<std::size_t>(k);
        r.nTile = ids[place->nIds[i]];
        const LONG along = place->nAlong[i];
        const LONG across = place->nAcross[i];
        switch (position) {
        case 0:
            r.x = layout.GetLyingOffsetX(0) + across;
            r.y = 67 * g + along;
            break;
        case 1:
            r.x = length - 85 * g + along;
            r.y = layout.GetLyingOffsetY(1) + across;
            break;
        case 2:
            r.x = layout.GetLyingOffsetX(2) + across;
            r.y = length - 67 * g + along;
            break;
        default:
            r.x = 85 * g + along;
            r.y = layout.GetLyingOffsetY(CSeatPositions::kOwnPosition) + across;
            break;
        }
        // No slot is turned for a giver sitting opposite, since FacingSide already points the
        // tiles at him.
        if (place->nTurned == k)
            r.nSide = from;
        // Overrides the face 1 set in the first loop. kGangFace is a marker replaced by the chosen
        // face, not a face itself.
        if (shape == MeldShape::kConcealedGang)
            r.nFace = place->nFaces[i] == kGangFace ? gangFace : place->nFaces[i];
    }
}

void CMelds::PlaceThree(int position, std::int32_t kind, const MeldDescription& meld)
{
    if (!rules::IsPosition(position))
        return;
    // The order matters once the row is short: after three melds a row of backs stands in slots
    // 1-4, while the fourth group is 5-2, so slots 4, 3 and 2 must be emptied before the group is
    // written there.
    TakeFromHand(position, Take::kThree, meld);
    LayGroup(position, MeldShape::kThree, kind, meld);
}

void CMelds::PlaceChi(int position, const MeldDescription& meld)
{
    PlaceThree(position, kChi, meld);
}

void CMelds::PlacePeng(int position, const MeldDescription& meld)
{
    PlaceThree(position, kPeng, meld);
}

void CMelds::PlaceGangA(int position, const MeldDescription& meld)
{
    if (!rules::IsPosition(position))
        return;
    TakeFromHand(position, Take::kDiscardGang, meld);
    LayGroup(position, MeldShape::kDiscardGang, position == CSeatPositions::kOwnPosition ? kGang : 0, meld);
}

void CMelds::PlaceGangB(int position, const MeldDescription& meld)
{
    if (!rules::IsPosition(position))
        return;
    TakeFromHand(position, Take::kConcealedGang, meld);
    LayGroup(position, MeldShape::kConcealedGang, position == CSeatPositions::kOwnPosition ? kGang : 0, meld);
}

void CMelds::PlaceGangC(int position, const MeldDescription& meld)
{
    if (!rules::IsPosition(position))
        return;
    TakeFromHand(position, Take::kAddedGang, meld);
    const int n = FindAddedGangGroup(position, meld.A());
    if (n < 0) {
        char line[96];
        std::snprintf(line, sizeof line, "%d号位没有麻将%d的碰，补杠放不下", position, static_cast<int>(meld.A()));
        m_host.TableGame().WriteLog(line);
        return;
    }
    for (int k = 0; k < 4; ++k)
        Slot(position, n - k).nMeldKind = kGang;
    const TileRecord& middle = Slot(position, n - 1);
    TileRecord& top = Slot(position, n - 3);
    top.bPresent = 1;
    top.nFace = 1;
    top.bInHand = 0;
    top.nSide = FacingSide(position);
    top.nTile = meld.A();
    top.x = position == 0 ? 0 : middle.x;
    top.y = middle.y - 11;
    // The left and own hands are done: their top tile belongs in slot n - 3, as in the discard
    // gang's table.
    if (position != 1 && position != 2)
        return;
    if (!m_addedTileLast) {
        top.z = Slot(position, n).z + 1;
        return;
    }
    // The peng moves one slot down; the added tile, a copy of the middle
    // tile 11 pixels higher, takes the first slot.
    const TileRecord peng = middle;
    // Both copies are made before the moves because middle refers to slot n - 1, which is
    // overwritten. With n = 17, slot 15 goes to 14, the old 16 to 15, 17 to 16 and the added tile
    // into 17.
    TileRecord added = middle;
    added.nTile = meld.A();
    added.y = middle.y - 11;
    Slot(position, n - 3) = Slot(position, n - 2);
    Slot(position, n - 2) = peng;
    Slot(position, n - 1) = Slot(position, n);
    Slot(position, n) = added;
}

int CMelds::FindAddedGangGroup(int position, int tile) const
{
    if (!rules::IsPosition(position))
        return -1;
    const TileContext tiles = m_host.Tiles();
    const int shape = ShapeOfTile(tile, tiles);
    for (int g = 0; g < kGroups; ++g) {
        const TileRecord& first = m_hands.Record(position, GroupSlot(g));
        if (first.bPresent != 0 && ShapeOfTile(first.nTile, tiles) == shape)
            return GroupSlot(g);
    }
    return -1;
}

void CMelds::SortInCurrentTile(int position)
{
    if (!rules::IsPosition(position) || Slot(position, 0).bPresent == 0)
        return;
    TileRecord& current = Slot(position, 0);
    const std::int32_t t = current.nTile;
    const std::int32_t locked = current.bLocked;
    const int last = m_hands.LastStandingIndex(position);
    // Slot 0 has not been touched yet, so on this return the tile stays there.
    if (last + 1 >= CHands::kStandingSlots)
        return; // a full row has no room for it
    current.bPresent = 0;
    current.bInHand = 0;
    Slot(position, last + 1).bPresent = 1;
    Slot(position, last + 1).bInHand = 1;
    const TileContext tiles = m_host.Tiles();
    if (IsJoker(t, tiles) && m_host.TableDesc().JokersSortByFace() == 0) {
        // Jokers stay at the end of the row.
        Slot(position, last + 1).nTile = t;
        Slot(position, last + 1).bLocked = locked;
        if (m_jokerSortMark)
            Slot(position, last + 1).nSort = 1;
        current.nTile = kNoTileId;
        return;
    }
    // From the end of the row, past the jokers and the lower shapes; slot 0
    // stops the search, as if it held a tile above every shape.
    const int shape = ShapeOfTile(t, tiles);
    // Shapes fall from slot 1 on. With 9, 7, 4, 2 in slots 1-4 and a tile of shape 5, the search
    // passes slots 4 and 3 and stops at 2; slots 3 and 4 move up one and the tile goes into 3. An
    // equal shape also stops it, so the tile lands behind its likes.
    int i = last;
    while (i > 0) {
        const std::int32_t id = Slot(position, i).nTile;
        if (!IsJoker(id, tiles) && ShapeOfTile(id, tiles) >= shape)
            break;
        --i;
    }
    // Runs from the end backwards, so that no tile is overwritten before it has moved up.
    for (int k = last; k > i; --k) {
        TileRecord& to = Slot(position, k + 1);
        const TileRecord& from = Slot(position, k);
        to.nTile = from.nTile;
        to.bLocked = from.bLocked;
        to.nSort = from.nSort;
    }
    TileRecord& into = Slot(position, i + 1);
    into.nTile = t;
    into.bLocked = locked;
    into.nSort = 0;
    current.nTile = kNoTileId;
}

void CMelds::RestoreMelds()
{
    const bool lookerOn = m_host.IsLookerOn();
    for (int p = 0; p < 4; ++p)
        for (int j = 1; j <= 13; ++j) {
            // A full row is stood first, because the placers below take their tiles out of it. In
            // a hand of backs the first meld clears 13, 12 and 11, and 13 is where the second
            // group starts.
            TileRecord& r = Slot(p, j);
            r.bPresent = 1;
            r.bInHand = 1;
            if (lookerOn && p == CSeatPositions::kOwnPosition)
                r.nTile = kNoTileId;
        }
    const rules::ListsBlock* lists = m_host.TableDesc().GetTableLists();
    if (lists == nullptr)
        return;
    using Placer = void (CMelds::*)(int, const MeldDescription&);
    struct Kind {
        const rules::MeldListBlock* block;
        Placer place;
        bool gang;
        const char* what;
    };
    // An added gang needs the peng it completes.
    const Kind kinds[] = {
        { &lists->pengs, &CMelds::PlacePeng, false, "碰" },
        { &lists->chis, &CMelds::PlaceChi, false, "吃" },
        { &lists->gangs, &CMelds::PlaceGangA, true, "明杠" },
        { &lists->addedGangs, &CMelds::PlaceGangC, true, "补杠" },
        { &lists->concealedGangs, &CMelds::PlaceGangB, true, "暗杠" },
    };
    const CSeatPositions seats = m_host.Seats();
    // Kinds form the outer loop, so every chair's pengs are handled before any added gang looks
    // for one. Groups are therefore filled by kind, not in the order of play.
    for (const Kind& kind : kinds)
        for (int c = 0; c < std::min(seats.PlayerCount(), 4); ++c) {
            const int p = seats.ChairToPosition(c);
            if (!rules::IsPosition(p))
                continue;
            const int count = ImageListCount(m_host, kind.what, c, kind.block->nCounts[c], kImageEntries);
            for (int e = 0; e < count; ++e) {
                const rules::TableMeld& entry = kind.block->melds[c][e];
                MeldDescription meld;
                meld.claim.header.nChair = c;
                meld.claim.nOtherChair = entry.nFromChair;
                // The image keeps the claimed tile last, a description has it first: a peng entry
                // 10, 11, 12 becomes a = 12, b = 10, c = 11, and a gang entry 10, 11, 12, 13
                // becomes a = 13, b = 10, c = 11, d = 12.
                meld.claim.nTile = entry.nTiles[kind.gang ? 3 : 2];
                meld.claim.nWords[0] = entry.nTiles[0];
                meld.claim.nWords[1] = entry.nTiles[1];
                meld.claim.nWords[2] = kind.gang ? entry.nTiles[2] : -1;
                (this->*kind.place)(p, meld);
            }
        }
}

void CMelds::ShowClaimedTileArrow(int position, int id, int mode)
{
    CGameBase& game = m_host.TableGame();
    CEntity* arrow = m_arrow != 0 ? game.FindEntity(m_arrow) : nullptr;
    if (arrow == nullptr)
        return;
    if (mode == kArrowHide) {
        game.ShowEntity(arrow, 0);
        return;
    }
    if (mode != kArrowShow || !rules::IsPosition(position))
        return;
    // If no record fits, the arrow keeps its former place and visibility.
    for (int j = 0; j < kHandSlots; ++j) {
        const TileRecord& r = Slot(position, j);
        if (r.bPresent == 0 || r.bInHand != 0 || r.nTile != id || r.nObject == 0)
            continue;
        const TileBinding* binding = m_host.GetBinding(r.nObject);
        if (binding == nullptr || binding->pEntity == nullptr)
            continue;
        const CImageEntity& tile = *binding->pEntity;
        const LONG x = tile.GetX();
        const LONG y = tile.GetY();
        const LONG w = tile.GetWidth();
        const LONG h = tile.GetHeight();
        const bool sideways = binding->nSide == 0 || binding->nSide == 2;
        const bool upright = binding->nSide == 1 || binding->nSide == 3;
        double angle = 0.0;
        POINT at {};
        // The arrow goes on the tile's edge towards the table centre. For the left hand, an image
        // at (100, 200) of width 30 and height 40 gives (140, 197) when the tile lies on side 0 or
        // 2, and (130, 197) otherwise.
        switch (position) {
        case 0:
            angle = 270.0;
            at = POINT { x + (sideways ? h : w), y - 3 };
            break;
        case 1:
            angle = 180.0;
            at = POINT { x, y - 3 + (upright ? h : w) };
            break;
        case 2:
            angle = 90.0;
            at = POINT { x - (sideways ? h : w), y - 3 };
            break;
        default:
            at = POINT { x, y + 3 - (upright ? h : w) };
            break;
        }
        game.ShowEntity(arrow, 1);
        arrow->SetAngle(angle);
        game.MoveEntityTo(arrow, at.x, at.y);
        return;
    }
}
