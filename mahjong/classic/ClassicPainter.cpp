/*
 * Paints the classic table from the tile records and the state block, changing neither. PaintTable
 * goes from the score panel and the wall to each position's hand, discards, thrown tile and
 * flowers, and ends with the clock. Each step takes an area from CClassicGeometry, adds the
 * offsets kept in the record and blits a picture and cell chosen by position, side and face. Later
 * blits cover earlier ones, so the order of the calls and of the loops decides what is seen on
 * top. The dice are drawn by a separate call.
 */
#include "mahjong/classic/ClassicPainter.h"

#include "client/records/SeatMap.h"
#include "mahjong/classic/ClassicGeometry.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/discards/Discards.h"
#include "mahjong/flowers/Flowers.h"
#include "mahjong/hands/Hands.h"
#include "mahjong/table/SceneRecords.h"
#include "mahjong/table/TableHost.h"
#include "mahjong/table/TileHelpers.h"
#include "mahjong/wall/Wall.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/Fonts.h"
#include "rules/TableTypes.h"

#include <algorithm>
#include <cstdio>
#include <optional>

using platform::ui::DrawContext;

namespace {

using P = ClassicPicture;

// A lying face-up tile shows the middle picture of the side it is turned to.
std::optional<ClassicPicture> MiddleFacing(int side)
{
    switch (side) {
    case 0:
        return P::kMiddle2;
    case 1:
        return P::kMiddle3;
    case 2:
        return P::kMiddle0;
    case 3:
        return P::kMiddle1;
    default:
        return std::nullopt;
    }
}

// The picture and cell of a record of the left, top or right hand, or of
// a lying own record; none where the combination has no picture.
std::optional<std::pair<ClassicPicture, int>> HandPicture(int position, const TileRecord& r)
{
    // A standing tile and a face-down meld tile have a picture only when turned to the opposite
    // side. The value must be 0 to 3, because the result of MiddleFacing is used further down
    // without a test.
    const int facing = CSeatPositions::OppositePosition(position);
    const int face = ImageOfTile(r.nTile);
    if (r.bInHand != 0) {
        if (r.nFace == mjscene::kStandingBack) {
            static constexpr ClassicPicture kSides[] = { P::kSide0, P::kSide1, P::kSide2 };
            // There are three standing backs, for positions 0 to 2. The own standing tiles do not
            // come here: DrawHand gives them to DrawOwnTile.
            if (position < 3)
                return std::pair { kSides[position], 0 };
            return std::nullopt;
        }
        if (r.nFace == 1 && r.nSide == facing && position < 3)
            return std::pair { *MiddleFacing(facing), face };
        return std::nullopt;
    }
    if (r.nFace == 0) {
        if (r.nSide != facing)
            return std::nullopt;
        return std::pair { position == 0 || position == 2 ? P::kBack0 : P::kBack1, 0 };
    }
    // A laid tile may be turned to any side but the one numbered like its own position, for which
    // there is no picture.
    if (r.nFace == 1 && r.nSide != position) {
        if (const std::optional<ClassicPicture> middle = MiddleFacing(r.nSide))
            return std::pair { *middle, face };
    }
    return std::nullopt;
}

ClassicPicture MiddleOf(int position)
{
    // The table is indexed without a test, so callers check the position with IsPosition first.
    static constexpr ClassicPicture kMiddles[] = { P::kMiddle0, P::kMiddle1, P::kMiddle2, P::kMiddle3 };
    return kMiddles[position];
}

// The order the discards of a position are drawn in, nearer rows first
// where they overlap.
std::array<int, CDiscards::kPlaces> DiscardOrder(int position)
{
    // Each branch must name all 36 places exactly once, since a place left out is never drawn.
    // Position 1 starts 10, 0, 11, 1 and so on to 19, 9 and then takes 20 to 35; position 2 runs
    // backwards within each row, 19 to 0, 28 to 20 and 35 to 29.
    std::array<int, CDiscards::kPlaces> order {};
    std::size_t n = 0;
    switch (position) {
    case 1:
        for (int k = 0; k < 10; ++k) {
            order[n++] = 10 + k;
            order[n++] = k;
        }
        for (int k = 20; k < 36; ++k)
            order[n++] = k;
        break;
    case 2:
        for (int k = 19; k >= 0; --k)
            order[n++] = k;
        for (int k = 28; k >= 20; --k)
            order[n++] = k;
        for (int k = 35; k >= 29; --k)
            order[n++] = k;
        break;
    default:
        for (int k = 0; k < 36; ++k)
            order[n++] = k;
        break;
    }
    return order;
}

} // namespace

// The state block is held by reference and read anew at each paint, so a countdown changed
// elsewhere shows without any call here. It must outlive the painter, as must the geometry and the
// pictures.
CClassicPainter::CClassicPainter(
    CClassicGeometry& geometry, const CClassicPictures& pictures, const TableStateBlock& state, SeatName seatName)
    : m_geometry(geometry)
    , m_pictures(pictures)
    , m_state(state)
    , m_seatName(std::move(seatName))
    , m_font(platform::ui::MakeFont("宋体", 12))
{
    // A size in pixels keeps the text in step with the fixed 20 pixel line distance of
    // DrawScorePanel.
    m_font.setPixelSize(16);
    m_font.setWeight(QFont::Normal);
}

void CClassicPainter::SidePositions(int players, int position, int& first, int& second)
{
    // The seat map pairs the neighbours of a seat the same way.
    CSeatMap seats;
    seats.SetPlayerCount(players);
    // Set first, so both hold a defined value even where no pair is written.
    first = second = -1;
    seats.NeighbourPair(position, first, second);
}

void CClassicPainter::PaintTable(DrawContext& dc)
{
    DrawScorePanel(dc);
    DrawWall(dc);
    const bool three = m_geometry.Host().Seats().PlayerCount() == 3;
    for (int p = 0; p < CHands::kPositions; ++p) {
        // With three players nobody sits at position 1, so its hand, discards and flowers are left
        // out. DrawWall still goes through all four sides.
        if (three && p == 1)
            continue;
        DrawHand(dc, p);
        DrawDiscards(dc, p);
        DrawThrownTile(dc, p);
        DrawFlowers(dc, p);
    }
    DrawClassicClock(dc);
}

void CClassicPainter::DrawScorePanel(DrawContext& dc)
{
    const CMJGameDesc& desc = m_geometry.Host().TableDesc();
    if (desc.IsPlaying() == 0)
        return;
    const RECT r = m_geometry.GetStakeRect();
    // The first line starts a third of the way down and the second 20 pixels lower: in an area 90
    // high they stand at 30 and 50.
    const LONG h = (r.bottom - r.top) / 3;
    const platform::ui::BkMode mode = dc.SetBkMode(platform::ui::BkMode::Transparent);
    const COLORREF colour = dc.SetTextColor(kScoreColour);
    const QFont previous = dc.SelectFont(m_font);
    const std::string dealer = m_seatName ? m_seatName(desc.GetDealerChair()) : std::string();
    dc.TextOut(r.left, r.top + h, "庄:" + dealer);
    char line[160];
    if (desc.IsSilverStake() != 0)
        std::snprintf(line, sizeof line, "%s:%d 两", desc.GetStakeLabel().c_str(), desc.GetBaseSilver());
    else
        std::snprintf(line, sizeof line, "%s:%d 分", desc.GetStakeLabel().c_str(), desc.GetBaseScore());
    dc.TextOut(r.left, r.top + h + 20, line);
    // The font, colour and background mode are put back, because the same context goes on to the
    // drawing steps that follow.
    dc.SelectFont(previous);
    dc.SetTextColor(colour);
    dc.SetBkMode(mode);
}

void CClassicPainter::DrawWall(DrawContext& dc)
{
    CWall& wall = m_geometry.Wall();
    const int used = wall.UsedRecords();
    auto draw = [&](int side, int index) {
        // The stack counts come from the wall's sides and may reach past the records in use, so
        // each index is tested here.
        if (index < 0 || index >= used)
            return;
        const TileRecord& r = wall.Record(index);
        if (r.bPresent == 0)
            return;
        const RECT rect = m_geometry.GetWallSideRect(side);
        const bool across = side == 1 || side == 3;
        if (r.nFace == 0)
            m_pictures.Blit(dc, across ? P::kSmallBack1 : P::kSmallBack0, 0, rect.left + r.x, rect.top + r.y);
        else
            m_pictures.Blit(
                dc, across ? P::kSmall1 : P::kSmall0, ImageOfTile(r.nTile), rect.left + r.x, rect.top + r.y);
    };
    // Two records make a stack, and the second is drawn before the first so that the first lies
    // over it. With first = 0 and three stacks, side 0 goes 5, 4, 3, 2, 1, 0 and the other sides
    // go 1, 0, 3, 2, 5, 4.
    for (const int side : { 1, 2, 3, 0 }) {
        const int first = wall.GetSideFirstRecord(side);
        const int stacks = wall.GetSideStacks(side);
        if (side == 0) {
            for (int i = first + 2 * stacks - 1; i >= first; --i)
                draw(side, i);
            continue;
        }
        for (int e = 0; e < stacks; ++e) {
            draw(side, first + 2 * e + 1);
            draw(side, first + 2 * e);
        }
    }
    // Runs after all four sides so that no wall tile covers the enlargement. The record found only
    // says that one is wanted; its tile and place come from the table's joker indicator, so one
    // hit is enough.
    for (int i = 0; i < used; ++i) {
        const TileRecord& r = wall.Record(i);
        if (r.bPresent != 0 && r.nFace != 0 && r.bZoom != 0) {
            DrawZoomedIndicator(dc);
            break;
        }
    }
}

void CClassicPainter::DrawZoomedIndicator(DrawContext& dc)
{
    const std::int32_t tile = m_geometry.Host().TableDesc().GetJokerIndicatorTile();
    const RECT z = m_geometry.GetZoomRect();
    // The zoom rectangle is empty when the indicator is gone or face down, and then nothing is
    // enlarged.
    if (tile < 0 || z.right <= z.left)
        return;
    m_pictures.Blit(dc, P::kLarge1, ImageOfTile(tile), z.left, z.top);
}

void CClassicPainter::DrawOwnTile(DrawContext& dc, const TileRecord& r, LONG x, LONG y)
{
    // The joker picture is chosen before the lock is looked at, so a locked joker looks like a
    // free one.
    if (r.nSort == 1)
        m_pictures.Blit(dc, P::kJoker, 0, x, y);
    else
        m_pictures.Blit(dc, r.bLocked != 0 ? P::kLarge2 : P::kLarge1, ImageOfTile(r.nTile), x, y);
}

void CClassicPainter::DrawRecord(DrawContext& dc, int position, const TileRecord& r, LONG left, LONG top)
{
    // A combination without a picture is left out silently.
    if (const auto picture = HandPicture(position, r))
        m_pictures.Blit(dc, picture->first, picture->second, left + r.x, top + r.y);
}

void CClassicPainter::DrawHand(DrawContext& dc, int position)
{
    if (!rules::IsPosition(position))
        return;
    CHands& hands = m_geometry.Hands();
    const RECT rect = m_geometry.GetHandRect(position);
    const bool downwards = position == 0 || position == CHands::kOwn;
    const TileRecord* dragged = nullptr;
    for (int k = 0; k < CHands::kHandSlots; ++k) {
        // Neighbouring tiles overlap, so the direction matters: positions 0 and 3 are drawn from
        // the last slot to the first, the others from the first to the last.
        const int slot = downwards ? CHands::kHandSlots - 1 - k : k;
        const TileRecord& r = hands.Record(position, slot);
        if (r.bPresent == 0)
            continue;
        // Own tiles already laid down take the same path as those of the other positions; only the
        // own standing ones use the large pictures.
        if (position != CHands::kOwn || r.bInHand == 0) {
            DrawRecord(dc, position, r, rect.left, rect.top);
            continue;
        }
        if (r.bRaised != 0 && r.bDrag != 0) {
            // Held back until the loop is over, so that the tile being pulled lies above all the
            // others.
            dragged = &r;
            continue;
        }
        // A lifted tile stands at the top edge of the hand, 10 above its row.
        DrawOwnTile(dc, r, rect.left + r.x, r.bRaised != 0 ? rect.top : rect.top + r.y);
    }
    if (dragged != nullptr) {
        // Worked on as a copy: clearing the lock changes only the picture, while the record keeps
        // its flag.
        TileRecord shown = *dragged;
        shown.bLocked = 0;
        DrawOwnTile(dc, shown, rect.left + shown.x, rect.top);
    }
}

void CClassicPainter::DrawDiscards(DrawContext& dc, int position)
{
    if (!rules::IsPosition(position))
        return;
    CDiscards& discards = m_geometry.Discards();
    const RECT area = m_geometry.GetDiscardAreaRect(position);
    for (const int k : DiscardOrder(position)) {
        const TileRecord& r = discards.Discard(position, k);
        if (r.bPresent != 0)
            m_pictures.Blit(dc, MiddleOf(position), ImageOfTile(r.nTile), area.left + r.x, area.top + r.y);
    }
}

void CClassicPainter::DrawFlowers(DrawContext& dc, int position)
{
    if (!rules::IsPosition(position))
        return;
    CFlowers& flowers = m_geometry.Flowers();
    const RECT area = m_geometry.GetFlowerAreaRect(position);
    for (int k = 0; k < CFlowers::kSlots; ++k) {
        // Position 2 is drawn from its last slot to its first, the other positions in slot order.
        const int slot = position == 2 ? CFlowers::kSlots - 1 - k : k;
        const TileRecord& r = flowers.Flower(position, slot);
        if (r.bPresent != 0)
            m_pictures.Blit(dc, MiddleOf(position), ImageOfTile(r.nTile), area.left + r.x, area.top + r.y);
    }
}

void CClassicPainter::DrawThrownTile(DrawContext& dc, int position)
{
    if (!rules::IsPosition(position))
        return;
    const TileRecord& r = m_geometry.Discards().Thrown(position);
    if (r.bPresent == 0)
        return;
    const RECT rect = m_geometry.GetThrownTileRect(position);
    // A winning tile shows the hu picture in place of its face.
    if (r.bHu != 0)
        m_pictures.Blit(dc, P::kHu, 0, rect.left + r.x, rect.top + r.y);
    else
        m_pictures.Blit(dc, P::kLarge1, ImageOfTile(r.nTile), rect.left + r.x, rect.top + r.y);
}

void CClassicPainter::DrawClassicClock(DrawContext& dc)
{
    if (m_state.bClockShown == 0)
        return;
    const RECT c = m_geometry.GetClockRect();
    m_pictures.Blit(dc, P::kClock, 0, c.left, c.top);
    // The clock's target picks the cell of the hand, and the offsets of hand and digits count from
    // the clock's corner.
    m_pictures.Blit(dc, P::kClockHand, m_state.nClockTarget, c.left + m_state.nHandX, c.top + m_state.nHandY);
    // Before the countdown has started the clock shows its hand but no digits.
    if (m_state.bClockStarted == 0)
        return;
    // Two digits: a negative countdown shows 00, and none has three.
    const int seconds = std::clamp<int>(m_state.nCountdown, 0, 99);
    // Both digits are always drawn, so 7 seconds show as 07 and anything above 99 stays at 99.
    m_pictures.Blit(dc, P::kClockDigit, seconds / 10, c.left + m_state.nDigitsX, c.top + m_state.nDigitsY);
    m_pictures.Blit(dc, P::kClockDigit, seconds % 10, c.left + m_state.nDigitsX + 9, c.top + m_state.nDigitsY);
}

void CClassicPainter::DrawDice(DrawContext& dc, int a, int b, int frame)
{
    if (frame < 0 || frame >= CClassicPictures::kDiceFrames)
        return;
    const RECT r = m_geometry.GetDiceRect();
    // The two dice have picture sets of their own, 1 to 6 for the first and 7 to 12 for the
    // second, so b = 4 uses set 10. A value outside 1 to 6 leaves out that die alone.
    if (a >= 1 && a <= 6)
        m_pictures.Blit(dc, CClassicPictures::Dice(a), frame, r.left, r.top);
    if (b >= 1 && b <= 6)
        m_pictures.Blit(dc, CClassicPictures::Dice(b + 6), frame, r.left + 106, r.top);
}
