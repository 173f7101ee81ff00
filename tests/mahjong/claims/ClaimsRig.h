// A hand played on the rule engine's table as the server plays it, and the
// real game object of the seated client of chair 0 (or a looker-on) rebuilt
// from the table's snapshots and driven by notice bodies made of the table's
// own claim records.
#pragma once

#include "client/ui/SeatLabels.h"
#include "engine/core/EngineHostHooks.h"
#include "mahjong/desc/VariantTableDesc.h"
#include "mahjong/display/DisplayChoice.h"
#include "mahjong/scene/VariantScene.h"
#include "tests/mahjong/game/support/SceneTestSupport.h"
#include "tests/rules/support/TableFixture.h"
#include "tests/support/TempDir.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace claims_testing {

// The game object with what it would speak and its claim resolutions kept.
struct ClaimsScene : CVariantScene {
    using CVariantScene::CVariantScene;
    void PlayActionVoice(int position, const std::string& stem) override { voices.emplace_back(position, stem); }
    void ResolveClaim() override { ++resolutions; }
    void PlayTileVoice(int position, std::int32_t tile) override
    {
        tileVoices.emplace_back(position, tile);
        CVariantScene::PlayTileVoice(position, tile);
    }
    void ShowJokerAnimation() override
    {
        ++jokerAnimations;
        CVariantScene::ShowJokerAnimation();
    }
    std::vector<std::pair<int, std::string>> voices;
    std::vector<std::pair<int, std::int32_t>> tileVoices;
    int jokerAnimations = 0;
    int resolutions = 0;
};

template <typename T> std::vector<std::uint8_t> BytesOf(const T& record, std::size_t size = sizeof(T))
{
    std::vector<std::uint8_t> bytes(std::max(size, sizeof(T)));
    std::memcpy(bytes.data(), &record, sizeof(T));
    bytes.resize(size);
    return bytes;
}

inline std::vector<std::uint8_t> Words(
    std::initializer_list<std::pair<std::size_t, std::int32_t>> words, std::size_t size)
{
    // Words past the size are cut off with the body's end.
    std::vector<std::uint8_t> bytes(size + 64);
    for (const auto& [offset, value] : words)
        if (offset + 4 <= bytes.size())
            std::memcpy(bytes.data() + offset, &value, 4);
    bytes.resize(size);
    return bytes;
}

// A gang body: the claim, the replacement (+40) and the wall record (+44).
inline std::vector<std::uint8_t> GangBody(
    const rules::ClaimRequest& claim, std::int32_t replacement, std::int32_t wallIndex)
{
    std::vector<std::uint8_t> bytes = BytesOf(claim, 48);
    std::memcpy(bytes.data() + 40, &replacement, 4);
    std::memcpy(bytes.data() + 44, &wallIndex, 4);
    return bytes;
}

struct ClaimsRig : ::testing::Test, rules_test::TableFixture {
    ClaimsRig()
        : engineClock(ticks, counter, 1)
        , scene(mjdisplay::TableDisplays(), &engineClock)
    {
        scene_testing::LinkRunFolderAssets(folder.Path());
        context.exeDir = folder.Path();
        context.desc = &desc;
        context.labels = &labels;
        scene.SetContext(context);
        SetMainWindowVisibleQuery([] { return true; });
    }
    ~ClaimsRig() override
    {
        scene.Shutdown();
        SetMainWindowVisibleQuery(nullptr);
    }

    // Chair 0 (the banker) throws 9p, which chair 1 can peng; chair 1 also
    // holds four 4z, chair 2 three 3z.
    void Deal()
    {
        rules_test::DeckBuilder deck(*table);
        deck.Hand(0, "1111z 9p 13m 147s 147p 8s")
            .Hand(1, "999p 258s 4444z 1m 2m 4m")
            .Hand(2, "258m 258s 36p 333z 9m 1s")
            .Hand(3, "369m 236s 258p 22z 3z 9s");
        deck.Indicator("7z").HeadDraws("8p 5m 6m 7m").Build();
        SeatAll();
        ASSERT_EQ(Start(), 1);
    }

    // The server's table as a snapshot in the table image.
    void Snapshot()
    {
        const std::vector<std::uint8_t> bytes = ServerSnapshot(0);
        std::memcpy(desc.GetTableImage().data(), bytes.data(), bytes.size());
    }

    void EnterTable()
    {
        ASSERT_EQ(scene.Attach(), 1);
        scene.SetLogicalSize(CMJScene::kWorldWidth, CMJScene::kWorldHeight, true);
        scene.InitScreen(&windowDc, CMJScene::kWorldWidth, CMJScene::kWorldHeight);
        scene.LoadGameResources();
        scene.InitGameData();
    }

    // The table rebuilt from the snapshot, as the resynchronisation does.
    void Restore()
    {
        Snapshot();
        if (::testing::Test::HasFatalFailure())
            return;
        scene.ResetTable();
        scene.RestoreTable();
        scene.Relayout(CVariantScene::kRelayoutAll);
    }

    void Frames(int n = 5)
    {
        for (int i = 0; i < n; ++i) {
            ticks.Advance(30);
            scene.DispatchEvents();
            scene.OnFrame();
            if (scene.GetObjectManager().IsBusy())
                scene.GetObjectManager().RunApplies();
            scene.Draw();
            scene.OnAfterDraw();
        }
    }

    int Standing(int position)
    {
        int n = 0;
        for (int slot = 0; slot < 18; ++slot)
            n += scene.Hand(position, slot).bPresent != 0 && scene.Hand(position, slot).bInHand != 0 ? 1 : 0;
        return n;
    }

    testing_support::TempDir folder;
    platform::FakeTickClock ticks { 1000 };
    scene_testing::StillCounter counter;
    CEngineClock engineClock;
    scene_testing::SceneTestContext context;
    CVariantTableDesc desc;
    CSeatLabels labels;
    ClaimsScene scene;
    SurfaceDesc windowDc {};
};

} // namespace claims_testing
