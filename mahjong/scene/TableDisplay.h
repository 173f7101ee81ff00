// CTableDisplay: what the game object asks of the table it is drawn on. The
// game object has two: the engine table (this client's), whose tiles are
// engine entities, and the classic table, painted into the classic table
// view. Both are made above the game object (mahjong/display/, the one place
// that chooses) and handed to it when its display mode is declared; it calls
// only this, so neither the notices nor the restore nor the dice ask which
// table is up.
#pragma once

#include "mahjong/table/TileRecord.h"
#include "platform/base/Win32Types.h"

#include <cstdint>
#include <memory>
#include <span>

class CTableDisplay {
public:
    virtual ~CTableDisplay() = default;

    // ---- One area of the table drawn again from its records ----
    virtual void RefreshWall() = 0;
    virtual void RefreshHand(int position) = 0;
    virtual void RefreshDiscards(int position) = 0;
    virtual void RefreshFlowers(int position) = 0;
    virtual void RefreshThrownTile(int position) = 0;
    virtual void DrawClock() = 0;
    // The clock's hand turned from one target to another (the target is
    // already in the table state block).
    virtual void MoveClockHand(std::int32_t from, std::int32_t to) = 0;

    // ---- The hands' tiles placed ----
    // The own hand from the table description's record: 1 at a hand's start
    // (the dealt tiles), 0 at a restore (the table image's).
    virtual void SetOwnHandFromRecord(int flag) = 0;
    // A position's hand set from a list of tile ids, as the server sent it.
    virtual void SetHandFromList(int position, const TileList& list) = 0;

    // ---- A hand's start ----
    // What the last hand left beside the tiles goes before the dice.
    virtual void ClearLastHand() = 0;
    // The hand's dice thrown; the deal follows when they have rolled.
    virtual void ThrowDice() = 0;
    // The wall drawn off and every hand dealt.
    virtual void DealTiles() = 0;
    // Once the dice are thrown: the joker indicator shown off for a while.
    virtual void ZoomIndicatorAtStart() = 0;

    // ---- A restore after a dropped connection ----
    // The stake and the joker shown beside the rebuilt tiles.
    virtual void RestorePanels() = 0;

    // ---- The joker and the hand's end ----
    // The own drawn joker shown off before it can be thrown.
    virtual void ShowJokerAnimation() = 0;
    // A winner's position marked at the hand's end.
    virtual void ShowWinner(int position) = 0;
    // The hand's result (the hand-end notice's body) shown for the player to close.
    virtual void ShowSettlement(std::span<const std::uint8_t> result) = 0;

    // ---- The claim buttons ----
    // One operation button (1 peng, 2 gang, 3 chi, 4 hu, 5 pass) enabled or not.
    virtual void SetOperationButton(int number, int enable) = 0;
    // The operation bar shown or hidden.
    virtual void ShowOperationBar(int show) = 0;
    // The buttons at their places for the table's size.
    virtual void LayoutButtons() = 0;

    // ---- How this table plays ----
    // The table laid out in its view's own pixels rather than the engine's world.
    virtual bool LaysOutInViewPixels() const = 0;
    // The own row sorted at once, without the engine's sweep.
    virtual bool SortsOwnRowAtOnce() const = 0;
    // The countdown always spoken with the first set of voices.
    virtual bool CountsDownInFirstVoices() const = 0;
    // The auto-play steps on the clock's ticks.
    virtual bool StepsAutoPlayOnClock() const = 0;

    // The display's own window timers; false for any other.
    virtual bool OnTimer(UINT id) = 0;
};

class CVariantScene;

// Makes the table display of a display mode for a game object. The game
// object is handed one by whoever builds it, so it knows no display of its
// own; the displays' one maker stands with them (mjdisplay::TableDisplays).
class TableDisplayMaker {
public:
    virtual ~TableDisplayMaker() = default;
    virtual std::unique_ptr<CTableDisplay> MakeDisplay(std::int32_t displayMode, CVariantScene& scene) const = 0;
};
