// CClassicPainter: paints the classic table's records with the classic
// pictures at their classic places: the score panel, the wall (and the joker
// indicator enlarged while it is zoomed), each position's hand, discards,
// thrown tile and flowers, and the clock. Each later picture covers what lies
// under it, so the order of the areas and of the records within them is the
// table's stacking.
#pragma once

#include "mahjong/classic/ClassicPictures.h"
#include "platform/base/Win32Types.h"

#include <QFont>
#include <functional>
#include <string>

class CClassicGeometry;
struct TableStateBlock;
struct TileRecord;

namespace platform::ui {
class DrawContext;
}

class CClassicPainter {
public:
    // A chair's player name for the score panel.
    using SeatName = std::function<std::string(int chair)>;

    static constexpr COLORREF kScoreColour = RGB(255, 255, 0);

    CClassicPainter(
        CClassicGeometry& geometry, const CClassicPictures& pictures, const TableStateBlock& state, SeatName seatName);

    // The whole table: score panel, wall, every position's areas (the top
    // one left out at a table of three), the clock.
    void PaintTable(platform::ui::DrawContext& dc);
    // The dealer and the stake while a hand is played; nothing between hands.
    void DrawScorePanel(platform::ui::DrawContext& dc);
    void DrawWall(platform::ui::DrawContext& dc);
    // The left and own hands from slot 17 down, the top and right ones from
    // slot 0 up; a dragged own tile last, over the others.
    void DrawHand(platform::ui::DrawContext& dc, int position);
    void DrawDiscards(platform::ui::DrawContext& dc, int position);
    void DrawFlowers(platform::ui::DrawContext& dc, int position);
    void DrawThrownTile(platform::ui::DrawContext& dc, int position);
    void DrawClassicClock(platform::ui::DrawContext& dc);
    // The dice frames of the first die (dice picture a, 1-6) and of the
    // second (picture b + 6) side by side in the dice area.
    void DrawDice(platform::ui::DrawContext& dc, int a, int b, int frame);
    // The enlarged joker indicator at the zoom rectangle's corner.
    void DrawZoomedIndicator(platform::ui::DrawContext& dc);

    // The two positions beside a position, -1 and -1 for a player count
    // other than 3 or 4.
    static void SidePositions(int players, int position, int& first, int& second);

private:
    void DrawRecord(platform::ui::DrawContext& dc, int position, const TileRecord& r, LONG left, LONG top);
    void DrawOwnTile(platform::ui::DrawContext& dc, const TileRecord& r, LONG x, LONG y);

    CClassicGeometry& m_geometry;
    const CClassicPictures& m_pictures;
    const TableStateBlock& m_state;
    SeatName m_seatName;
    QFont m_font;
};
