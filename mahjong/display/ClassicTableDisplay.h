// CClassicTableDisplay: the table of the classic display mode, painted by the classic table into the classic table
// view. The classic table is made on first use, over the game object's records and its context as they are then. Its
// dice and deal block, so the end of the deal follows them at once.
#pragma once

#include "mahjong/scene/TableDisplay.h"

#include <memory>

class CClassicTable;
class ClassicViewHost;
class CVariantScene;

class CClassicTableDisplay final : public CTableDisplay {
public:
    explicit CClassicTableDisplay(CVariantScene& scene);
    ~CClassicTableDisplay() override;

    // The classic table, for the classic view that it paints into.
    CClassicTable& Table();

    void RefreshWall() override;
    void RefreshHand(int position) override;
    void RefreshDiscards(int position) override;
    void RefreshFlowers(int position) override;
    void RefreshThrownTile(int position) override;
    void DrawClock() override;
    // The hand shown at its target at once.
    void MoveClockHand(std::int32_t from, std::int32_t to) override;

    void SetOwnHandFromRecord(int flag) override;
    void SetHandFromList(int position, const TileList& list) override;

    // The classic table has none of the engine's plate, clock or marks.
    void ClearLastHand() override { }
    // The dice rolled in the view, the deal, and what the end of the
    // engine's deal does, without its engine pictures; then the score panel.
    void ThrowDice() override;
    void DealTiles() override;
    void ZoomIndicatorAtStart() override;

    // The view draws its stake panel itself and has no joker marker.
    void RestorePanels() override { }

    void ShowJokerAnimation() override;
    // The hu picture stands in front of the winner's hand.
    void ShowWinner(int position) override;
    // No result panel: the classic view clears the table for the next hand.
    void ShowSettlement(std::span<const std::uint8_t> /*result*/) override { }

    // The classic table's buttons are its view's controls.
    void SetOperationButton(int number, int enable) override;
    void ShowOperationBar(int show) override;
    void LayoutButtons() override;

    bool LaysOutInViewPixels() const override { return true; }
    // The classic table has no sweep.
    bool SortsOwnRowAtOnce() const override { return true; }
    bool CountsDownInFirstVoices() const override { return true; }
    bool StepsAutoPlayOnClock() const override { return false; }

    bool OnTimer(UINT id) override;

private:
    // The view the classic table paints into, if any.
    ClassicViewHost* View() const;

    CVariantScene& m_scene;
    std::unique_ptr<CClassicTable> m_table;
};
