// CSceneTable: the table's layout on the game object. It answers the
// table's questions from the engine layer of the game object (its pool of
// tile entities and controls, its records, its skin and the program around
// it) and holds the layout, the wall, the hands, the discards and thrown
// tiles, the flowers, the melds and the stake display that the game object's
// layout hooks hand their work to.
#pragma once

#include "mahjong/discards/Discards.h"
#include "mahjong/flowers/Flowers.h"
#include "mahjong/hands/Hands.h"
#include "mahjong/melds/Melds.h"
#include "mahjong/table/StakeDisplay.h"
#include "mahjong/table/TableHost.h"
#include "mahjong/table/TableLayout.h"
#include "mahjong/wall/Wall.h"

class CMJScene;

class CSceneTable final : public CTableHost {
public:
    // The toolbar frame's height before the skin's bar is loaded.
    static constexpr LONG kDefaultToolbarHeight = 36;

    explicit CSceneTable(CMJScene& scene);

    CWall& Wall() { return m_wall; }
    CHands& Hands() { return m_hands; }
    CStakeDisplay& Stake() { return m_stake; }
    CDiscards& Discards() { return m_discards; }
    CFlowers& Flowers() { return m_flowers; }
    CMelds& Melds() { return m_melds; }

    // ---- CTableHost ----
    CGameBase& TableGame() override;
    const CMJGameDesc& TableDesc() const override;
    CSeatPositions Seats() const override;
    // Follows the compact flag and the skin's toolbar frame; in the classic
    // display mode, the classic view's size instead.
    const CTableLayout& Layout() const override;
    bool IsLookerOn() const override;
    std::uint32_t RuleOptions() const override;
    int TileCount() const override;
    void ValidateBindings() override;
    int FindFreeEntity() override;
    TileBinding* GetBinding(int index) override;
    int FindFreeControl() override;
    CEngineControl* GetTileControl(int index) override;
    void BindTileControl(int binding) override;
    void RebindAllControls() override;
    void PlayAppSound(int soundId, int flags) override;
    void SetAllOperationButtons(int on) override;
    std::span<const std::int32_t> ChiCandidates() const override;
    POINT CursorInView() const override;
    void ReleaseMouseCapture() override { }

private:
    CMJScene& m_scene;
    mutable CTableLayout m_layout;
    CWall m_wall;
    CHands m_hands;
    CStakeDisplay m_stake;
    CDiscards m_discards;
    CFlowers m_flowers;
    CMelds m_melds;
};
