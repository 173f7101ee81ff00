// CClassicTable: the table of the classic display mode, drawn into the
// classic table view's own window instead of on the engine. It owns the
// classic geometry, pictures and painter over the game object's records, and
// repaints one area at a time without flicker: the area is composed over the
// view's background in a picture the size of the whole table and only that
// area goes to the screen. It also runs the classic animations, which block
// (in the platform's modal-safe sleep, each frame shown at once, so nothing
// re-enters the game meanwhile): the dice, the deal and the joker mark; and
// the game object's window timers of this mode that concern the table.
#pragma once

#include "mahjong/classic/ClassicGeometry.h"
#include "mahjong/classic/ClassicPainter.h"
#include "mahjong/classic/ClassicPictures.h"
#include "mahjong/classic/ClassicTableOps.h"
#include "mahjong/hands/Hands.h"
#include "platform/base/Win32Types.h"

#include <functional>
#include <initializer_list>

class ClassicViewHost;
class SceneContext;
struct TableStateBlock;

namespace platform::ui {
class DrawContext;
}

class CClassicTable final : public ClassicTableOps {
public:
    using Sleep = std::function<void(DWORD ms)>;

    static constexpr UINT kZoomTimer = 3;
    static constexpr UINT kJokerTimer = 4;
    static constexpr UINT kFirstAnimationTimer = 1984;
    static constexpr UINT kLastAnimationTimer = 2008;
    static constexpr UINT kZoomAtStartMs = 2000;
    static constexpr UINT kZoomOnClickMs = 1000;
    static constexpr UINT kJokerMs = 1000;
    static constexpr DWORD kDiceFrameMs = 60;
    static constexpr DWORD kAfterDiceMs = 600;
    static constexpr DWORD kBetweenDiceMs = 400;
    static constexpr DWORD kSilentDealMs = 500;
    static constexpr DWORD kFlowerStepMs = 300;

    CClassicTable(CTableHost& host, CWall& wall, CHands& hands, CDiscards& discards, CFlowers& flowers, CMelds& melds,
        const TableStateBlock& state, SceneContext& context);

    // The view painted in; null while the frame has none (every refresh then does nothing).
    void SetView(ClassicViewHost* view) { m_view = view; }
    ClassicViewHost* View() const { return m_view; }
    // The blocking waits of the animations (the modal-safe sleep unless set).
    void SetSleep(Sleep sleep) { m_sleep = std::move(sleep); }

    CClassicGeometry& Geometry() { return m_geometry; }
    CClassicPainter& Painter() { return m_painter; }
    CClassicPictures& Pictures() { return m_pictures; }

    // The pictures fetched anew (from the skin library unless given), the
    // missing ones logged.
    void LoadClassicBitmaps(const CClassicPictures::Fetch& fetch = skinppGetBitmapRes);

    // ---- What the classic view and the own hand's mouse ask ----
    void PaintTable(platform::ui::DrawContext& dc) override { m_painter.PaintTable(dc); }
    RECT OwnHandRect() override { return m_geometry.GetHandRect(CHands::kOwn); }
    RECT IndicatorRect() override { return m_geometry.GetIndicatorRect(); }
    void RefreshOwnHand() override { RefreshHand(CHands::kOwn); }
    void LoadClassicResources() override { LoadClassicBitmaps(); }

    // ---- One area repainted on the view ----
    void RefreshWall();
    void RefreshHand(int position);
    void RefreshDiscards(int position);
    void RefreshFlowers(int position);
    void RefreshThrownTile(int position);
    void DrawClock();
    void RefreshScorePanel();

    // ---- The joker indicator enlarged ----
    // At a hand's start: while the zoom timer runs the wall shows it enlarged.
    void ZoomIndicatorAtStart();
    // A click on the indicator: shown enlarged at once until the timer.
    void ShowZoomOnClick();
    // The indicator enlarged straight onto the view (the caller sets the timer).
    void DrawZoom() override;

    // ---- Animations ----
    void DrawDiceFrame(int a, int b, int frame);
    void AnimateDice(int a, int b);
    // The table description's two pairs of dice (the second only when both are thrown).
    void ThrowDice();
    // The wall drawn off, then every hand dealt and shown from the dealer's
    // position on, and each position's flowers.
    void DealTiles();
    // The own current tile shows the joker picture until its timer.
    void ShowJokerAnimation();

    // The zoom and joker timers and the animation timers; false for the
    // others (the game object's clock and proxies, the view's own).
    bool OnTimer(UINT id);

private:
    // Composes the areas over the view's background, paints, and shows each
    // area in order.
    void Compose(std::initializer_list<RECT> areas, const std::function<void(platform::ui::DrawContext&)>& paint);
    void Pause(DWORD ms);
    int Players() const;

    CTableHost& m_host;
    const TableStateBlock& m_state;
    SceneContext& m_context;
    CClassicGeometry m_geometry;
    CClassicPictures m_pictures;
    CClassicPainter m_painter;
    ClassicViewHost* m_view = nullptr;
    Sleep m_sleep;
    // Where the enlarged indicator was last shown, cleared by the zoom timer.
    RECT m_zoomShown {};
};
