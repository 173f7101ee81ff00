// CEngineTableDisplay: the table drawn by the 2-D engine, this client's own.
// Its areas are the game object's table objects (wall, hands, discards,
// flowers), its dice roll on engine tracks and its joker is an engine
// animation over the own drawn tile.
#pragma once

#include "mahjong/scene/TableDisplay.h"

class CVariantScene;

class CEngineTableDisplay final : public CTableDisplay {
public:
    explicit CEngineTableDisplay(CVariantScene& scene)
        : m_scene(scene)
    {
    }

    void RefreshWall() override;
    void RefreshHand(int position) override;
    void RefreshDiscards(int position) override;
    void RefreshFlowers(int position) override;
    void RefreshThrownTile(int position) override;
    // The engine clock's entities.
    void DrawClock() override;
    // A frame every 100 ms on an engine action chained on the clock.
    void MoveClockHand(std::int32_t from, std::int32_t to) override;

    void SetOwnHandFromRecord(int flag) override;
    void SetHandFromList(int position, const TileList& list) override;

    // The stake plate, the clock's centre and the silver marks hidden.
    void ClearLastHand() override;
    // Dice 1 and 3 roll on the left, 2 and 4 on the right, each pair on a
    // chain of its own: a roll advances the die's track one frame every
    // 60 ms, then the die is held a second; the end of the last hold starts
    // the deal.
    void ThrowDice() override;
    void DealTiles() override;
    // The engine shows its joker marker at the deal's end instead.
    void ZoomIndicatorAtStart() override { }

    void RestorePanels() override;

    // The drawn tile marked, the joker's animation played once just above
    // it, and the own hand deaf to the pointer until the effect's end.
    void ShowJokerAnimation() override;
    // The winner's shower of sparks.
    void ShowWinner(int position) override;
    // The result panel.
    void ShowSettlement(std::span<const std::uint8_t> result) override;

    // The engine table's image buttons.
    void SetOperationButton(int number, int enable) override;
    void ShowOperationBar(int show) override;
    void LayoutButtons() override;

    bool LaysOutInViewPixels() const override { return false; }
    bool SortsOwnRowAtOnce() const override { return false; }
    bool CountsDownInFirstVoices() const override { return false; }
    bool StepsAutoPlayOnClock() const override { return true; }

    // The engine's timers are the game object's own.
    bool OnTimer(UINT /*id*/) override { return false; }

private:
    CVariantScene& m_scene;
};
