// The classic table's own-hand mouse on the real game object in the classic
// display mode, laid out in an 800 x 600 view: the game's hand records as
// the classic layout places them, a program around the game that the test
// sets, and a classic table that counts what the mouse asked it to repaint.
#pragma once

#include "client/records/SeatMap.h"
#include "mahjong/classic/ClassicHandInput.h"
#include "mahjong/classic/ClassicTableOps.h"
#include "rules/TableRecords.h"
#include "tests/mahjong/game/support/SceneTestSupport.h"

#include <string>
#include <vector>

namespace classic_testing {

// The frame's table view size the classic layout is taken from.
class ViewSize final : public SeatMapHost {
public:
    int GetMyChair() const override { return 0; }
    int GetTableViewWidth() const override { return width; }
    int GetTableViewHeight() const override { return height; }
    int PlaySoundRes(int, int) override { return 0; }
    int width = 800;
    int height = 600;
};

// The game object with the claim executions it would send recorded.
class MouseScene : public scene_testing::TestScene {
public:
    MouseScene()
        : TestScene(nullptr)
    {
        handRects = false;
        DeclareDisplayMode(kClassicDisplayMode);
    }
    int ExecuteChi() override
    {
        calls.push_back("ExecuteChi");
        return 1;
    }
    int ExecuteGangB(std::int32_t tile) override
    {
        calls.push_back("ExecuteGangB " + std::to_string(tile));
        return 1;
    }
    int ExecuteGangC(std::int32_t tile) override
    {
        calls.push_back("ExecuteGangC " + std::to_string(tile));
        return 1;
    }
};

// The classic table as the mouse sees it: the own hand's and the
// indicator's places from the game's classic layout, the repaints counted.
class CountingTable final : public ClassicTableOps {
public:
    explicit CountingTable(CVariantScene& scene)
        : m_scene(scene)
    {
    }
    void PaintTable(platform::ui::DrawContext&) override { }
    RECT OwnHandRect() override { return m_scene.Table().Layout().GetHandRect(3); }
    RECT IndicatorRect() override { return indicator; }
    void RefreshOwnHand() override { ++refreshes; }
    void DrawZoom() override { ++zooms; }
    void LoadClassicResources() override { }

    RECT indicator {};
    int refreshes = 0;
    int zooms = 0;

private:
    CVariantScene& m_scene;
};

struct MouseRig {
    MouseRig()
    {
        context.desc = &desc;
        context.myChair = 0;
        scene.SetContext(context);
        scene.SeatMap().SetHost(&view);
        scene.SeatMap().SetPlayerCount(4);
        Image().header.nIndicatorTile = -1;
        scene.Table().Hands().InitHands();
    }
    rules::TableSnapshotRecord& Image()
    {
        return *reinterpret_cast<rules::TableSnapshotRecord*>(desc.GetTableImage().data());
    }
    // Slots 1-13 standing with the ids first + slot, slot 0 with a current tile when asked.
    void DealOwnHand(bool current, std::int32_t first = 40)
    {
        for (int slot = current ? 0 : 1; slot < 14; ++slot) {
            TileRecord& r = scene.Hand(3, slot);
            r.nTile = first + slot;
            r.bPresent = 1;
        }
    }
    // The view point at the middle of an own slot's tile.
    POINT At(int slot) const
    {
        const RECT hand = const_cast<MouseScene&>(scene).Table().Layout().GetHandRect(3);
        const TileRecord& r = const_cast<MouseScene&>(scene).Hand(3, slot);
        return POINT { hand.left + r.x + 21, hand.top + r.y + 30 };
    }
    std::vector<std::int32_t> OwnIds(int first, int last)
    {
        std::vector<std::int32_t> ids;
        for (int slot = first; slot <= last; ++slot)
            ids.push_back(scene.Hand(3, slot).nTile);
        return ids;
    }
    int PlaceSounds() const
    {
        int n = 0;
        for (const auto& [id, flags] : context.sounds)
            if (id == 29100 && flags == 17)
                ++n;
        return n;
    }

    scene_testing::SceneTestContext context;
    CVariantTableDesc desc;
    ViewSize view;
    MouseScene scene;
    CountingTable table { scene };
    std::vector<bool> captures;
    CClassicHandInput input { scene, table, [this](bool on) { captures.push_back(on); }, [this] { return cursor; } };
    POINT cursor { -1, -1 };
};

} // namespace classic_testing
