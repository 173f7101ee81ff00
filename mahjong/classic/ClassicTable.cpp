/*
 * Repaints parts of the classic table on its view and runs the timed sequences on top of that:
 * dice, deal, enlarged indicator and joker mark. The Refresh and Draw methods pick an area and the
 * painter calls that belong in it, and Compose turns both into pixels on the view. The sequences
 * change the game's records first and then refresh, because painting reads those records. The zoom
 * and joker marks are set in one call and taken back in OnTimer, so each needs its timer started
 * along with it.
 */
#include "mahjong/classic/ClassicTable.h"

#include "engine/objects/GameBase.h"
#include "mahjong/classic/ClassicViewHost.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/discards/Discards.h"
#include "mahjong/flowers/Flowers.h"
#include "mahjong/hands/Hands.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/table/SceneRecords.h"
#include "mahjong/table/TableHost.h"
#include "mahjong/wall/Wall.h"
#include "platform/messages/ModalWait.h"
#include "platform/ui/DrawContext.h"
#include "resources/SoundIds.h"
#include "rules/TableTypes.h"

#include <QImage>
#include <array>

using platform::ui::DrawContext;

namespace {

// Strict comparisons: rectangles that merely share an edge do not intersect, so 0-10 beside 10-20
// gives false. An empty rectangle intersects nothing.
bool Intersects(const RECT& a, const RECT& b)
{
    return !IsEmptyRect(a) && !IsEmptyRect(b) && a.left < b.right && b.left < a.right && a.top < b.bottom
        && b.top < a.bottom;
}

} // namespace

// The painter holds references to m_geometry and m_pictures, so both must stay declared before it
// in the class.
CClassicTable::CClassicTable(CTableHost& host, CWall& wall, CHands& hands, CDiscards& discards, CFlowers& flowers,
    CMelds& melds, const TableStateBlock& state, SceneContext& context)
    : m_host(host)
    , m_state(state)
    , m_context(context)
    , m_geometry(host, wall, hands, discards, flowers, melds)
    , m_painter(m_geometry, m_pictures, state, [this](int chair) { return m_context.GetSeatName(chair); })
    , m_sleep([](DWORD ms) { platform::ModalSleep(ms); })
{
}

void CClassicTable::LoadClassicBitmaps(const CClassicPictures::Fetch& fetch)
{
    m_pictures.Load(fetch, [this](const std::string& line) { m_host.TableGame().WriteLog(line.c_str()); });
}

int CClassicTable::Players() const
{
    return m_host.Seats().PlayerCount();
}

// An empty sleep function skips the waits, and the animations then run straight through.
void CClassicTable::Pause(DWORD ms)
{
    if (m_sleep)
        m_sleep(ms);
}

// Paints off screen and shows only the given areas. The background goes in first because the
// colour-keyed pictures let it show through. Nothing clips the paint function to the areas: it may
// draw whole hands or the whole wall, and whatever falls outside is simply never presented.
void CClassicTable::Compose(std::initializer_list<RECT> areas, const std::function<void(DrawContext&)>& paint)
{
    if (m_view == nullptr)
        return;
    const CTableLayout& layout = m_geometry.Layout();
    if (layout.Width() <= 0 || layout.Height() <= 0)
        return;
    // As large as the table, so the painter and the view use the same coordinates and no area
    // needs an offset.
    QImage table(static_cast<int>(layout.Width()), static_cast<int>(layout.Height()), QImage::Format_RGB32);
    table.fill(Qt::black);
    {
        // The inner scope ends the context before the finished picture is handed to the view.
        DrawContext dc(table);
        for (const RECT& a : areas)
            m_view->PaintTableBackground(dc, a);
        paint(dc);
    }
    for (const RECT& a : areas)
        if (!IsEmptyRect(a))
            m_view->PresentArea(a, table);
}

// All four sides share one composition, so the wall's records are drawn once rather than once per
// side.
void CClassicTable::RefreshWall()
{
    Compose({ m_geometry.GetWallSideRect(1), m_geometry.GetWallSideRect(2), m_geometry.GetWallSideRect(3),
                m_geometry.GetWallSideRect(0) },
        [this](DrawContext& dc) { m_painter.DrawWall(dc); });
}

// Clearing this hand's area also wipes whatever neighbouring hands reach into it, so those are
// drawn again first and this hand over them.
void CClassicTable::RefreshHand(int position)
{
    if (!rules::IsPosition(position))
        return;
    const RECT area = m_geometry.GetHandRect(position);
    Compose({ area }, [&](DrawContext& dc) {
        int first = -1, second = -1;
        CClassicPainter::SidePositions(Players(), position, first, second);
        bool ownBeside = false;
        for (const int side : { first, second }) {
            if (!rules::IsPosition(side) || !Intersects(m_geometry.GetHandRect(side), area))
                continue;
            m_painter.DrawHand(dc, side);
            ownBeside = ownBeside || side == CHands::kOwn;
        }
        m_painter.DrawHand(dc, position);
        // Position 2's discards can reach into the area of hand 1; drawn after that hand, they lie
        // over it.
        if (position == 1 && Intersects(m_geometry.GetDiscardAreaRect(2), area))
            m_painter.DrawDiscards(dc, 2);
        // The own hand stays on top of its neighbours.
        if (position != CHands::kOwn && ownBeside)
            m_painter.DrawHand(dc, CHands::kOwn);
    });
}

// Flowers go over discards here and in RefreshFlowers alike, so the stacking does not depend on
// which of the two was refreshed last.
void CClassicTable::RefreshDiscards(int position)
{
    if (!rules::IsPosition(position))
        return;
    const RECT area = m_geometry.GetDiscardAreaRect(position);
    Compose({ area }, [&](DrawContext& dc) {
        m_painter.DrawDiscards(dc, position);
        if (Intersects(m_geometry.GetUsedFlowerRect(position), area))
            m_painter.DrawFlowers(dc, position);
    });
}

void CClassicTable::RefreshFlowers(int position)
{
    if (!rules::IsPosition(position))
        return;
    const RECT area = m_geometry.GetUsedFlowerRect(position);
    Compose({ area }, [&](DrawContext& dc) {
        if (Intersects(m_geometry.GetDiscardAreaRect(position), area))
            m_painter.DrawDiscards(dc, position);
        m_painter.DrawFlowers(dc, position);
    });
}

void CClassicTable::RefreshThrownTile(int position)
{
    if (!rules::IsPosition(position))
        return;
    // Only the corner of this rectangle is used; the area is always one large tile in size.
    const RECT rect = m_geometry.GetThrownTileRect(position);
    const RECT area { rect.left, rect.top, rect.left + CClassicGeometry::kLargeWidth,
        rect.top + CClassicGeometry::kLargeHeight };
    Compose({ area }, [&](DrawContext& dc) {
        if (m_geometry.Discards().Thrown(position).bPresent == 0) {
            // What the tile covered shows again.
            if (Intersects(m_geometry.GetDiscardAreaRect(position), area))
                m_painter.DrawDiscards(dc, position);
            if (Intersects(m_geometry.GetUsedFlowerRect(position), area))
                m_painter.DrawFlowers(dc, position);
        }
        m_painter.DrawThrownTile(dc, position);
    });
}

void CClassicTable::DrawClock()
{
    const RECT c = m_geometry.GetClockRect();
    Compose({ RECT { c.left, c.top, c.left + CTableLayout::kClockSize, c.top + CTableLayout::kClockSize } },
        [this](DrawContext& dc) { m_painter.DrawClassicClock(dc); });
}

void CClassicTable::RefreshScorePanel()
{
    Compose({ m_geometry.GetStakeRect() }, [this](DrawContext& dc) { m_painter.DrawScorePanel(dc); });
}

void CClassicTable::ZoomIndicatorAtStart()
{
    const CMJGameDesc& desc = m_host.TableDesc();
    if (desc.HasJokerIndicator() == 0)
        return;
    const int index = desc.GetJokerIndicatorPos();
    if (index < 0 || index >= m_geometry.Wall().UsedRecords())
        return;
    m_geometry.Wall().Record(index).bZoom = 1;
    // Noted here as well as in DrawZoom, which returns before noting it when there is no view.
    m_zoomShown = m_geometry.GetZoomRect();
    m_context.SetWindowTimer(kZoomTimer, kZoomAtStartMs);
    DrawZoom();
}

// Unlike the zoom at the start, this leaves the record's bZoom alone: the enlarged tile is only
// put on the view, and the timer has that spot redrawn.
void CClassicTable::ShowZoomOnClick()
{
    m_context.SetWindowTimer(kZoomTimer, kZoomOnClickMs);
    DrawZoom();
}

void CClassicTable::DrawZoom()
{
    const RECT zoom = m_geometry.GetZoomRect();
    if (m_view == nullptr || IsEmptyRect(zoom))
        return;
    m_zoomShown = zoom;
    Compose({ zoom }, [this](DrawContext& dc) { m_painter.DrawZoomedIndicator(dc); });
}

void CClassicTable::DrawDiceFrame(int a, int b, int frame)
{
    Compose({ m_geometry.GetDiceRect() }, [&](DrawContext& dc) { m_painter.DrawDice(dc, a, b, frame); });
}

// The sound is started once, ahead of the frames; 9 frames at 60 ms make a roll last about 540 ms.
void CClassicTable::AnimateDice(int a, int b)
{
    m_host.PlayAppSound(resources::IDW_DICE, resources::kSoundAsync);
    for (int frame = 0; frame < CClassicPictures::kDiceFrames; ++frame) {
        DrawDiceFrame(a, b, frame);
        Pause(kDiceFrameMs);
    }
}

void CClassicTable::ThrowDice()
{
    std::array<std::int32_t, CMJGameDesc::kDiceWords> dice {};
    m_host.TableDesc().GetDice(dice);
    AnimateDice(dice[0], dice[1]);
    Pause(kAfterDiceMs);
    // The second pair counts only when both its dice are at least 1. One pair takes about 540 +
    // 600 = 1140 ms in waits; a second adds 400 + 540 + 600 = 1540 ms.
    if (dice[2] >= 1 && dice[3] >= 1) {
        Pause(kBetweenDiceMs);
        AnimateDice(dice[2], dice[3]);
        Pause(kAfterDiceMs);
    }
}

// Works on the records step by step and refreshes after each, so the player sees the wall shrink
// before the hands appear. Both rounds start at the dealer and follow PrevPosition for at most one
// turn per player, stopping early at an invalid position.
void CClassicTable::DealTiles()
{
    CWall& wall = m_geometry.Wall();
    CHands& hands = m_geometry.Hands();
    wall.DrawOffWall();
    RefreshWall();
    const CSeatPositions seats = m_host.Seats();
    const int dealer = seats.ChairToPosition(m_host.TableDesc().GetDealerChair());
    int position = dealer;
    for (int k = 0; k < Players() && rules::IsPosition(position); ++k) {
        hands.DealHand(position, position == dealer);
        RefreshHand(position);
        // Without sound, a fixed pause sets the pace of the deal in its place.
        if (m_context.IsSilenced() != 0)
            Pause(kSilentDealMs);
        else
            m_host.PlayAppSound(resources::IDW_HAND_LAID, resources::kSoundPlayToEnd);
        position = seats.PrevPosition(position);
    }
    position = dealer;
    // Flowers come in a second round, once the hands are laid. The 300 ms step is taken even for a
    // position without flowers, so four players take at least 1200 ms.
    for (int k = 0; k < Players() && rules::IsPosition(position); ++k) {
        RefreshFlowers(position);
        if (m_geometry.Flowers().CountFlowers(position) > 0)
            m_host.PlayAppSound(resources::IDW_TILE_DOWN, resources::kSoundPlayToEnd);
        position = seats.PrevPosition(position);
        Pause(kFlowerStepMs);
    }
}

void CClassicTable::ShowJokerAnimation()
{
    // The mark must be set before the refresh below, and OnTimer clears it again through
    // ClearAnimationMarks.
    m_geometry.Hands().Record(CHands::kOwn, 0).nSort = 1;
    m_context.SetWindowTimer(kJokerTimer, kJokerMs);
    RefreshHand(CHands::kOwn);
}

bool CClassicTable::OnTimer(UINT id)
{
    if (id == kZoomTimer) {
        m_context.KillWindowTimer(kZoomTimer);
        // The position is looked up and checked again, since the wall may have changed while the
        // timer ran.
        const int index = m_host.TableDesc().GetJokerIndicatorPos();
        if (index >= 0 && index < m_geometry.Wall().UsedRecords())
            m_geometry.Wall().Record(index).bZoom = 0;
        // Where it was shown, also when the indicator has left the wall since.
        const RECT zoom = IsEmptyRect(m_geometry.GetZoomRect()) ? m_zoomShown : m_geometry.GetZoomRect();
        m_zoomShown = RECT {};
        // The view redraws this spot itself instead of going through Compose, so the caller here
        // need not know which areas the enlarged tile covered.
        if (m_view != nullptr && !IsEmptyRect(zoom))
            m_view->RedrawArea(zoom);
        return true;
    }
    if (id == kJokerTimer) {
        m_context.KillWindowTimer(kJokerTimer);
        m_geometry.Hands().ClearAnimationMarks();
        RefreshHand(CHands::kOwn);
        return true;
    }
    // The animation timers have nothing to animate in this client.
    return id >= kFirstAnimationTimer && id <= kLastAnimationTimer;
}
