// The whole mahjong table's frame time on the game object offscreen: a hand
// played on the rule engine's table (a concealed gang, a peng raised to an
// added gang, then throws and draws to about sixty discards), its snapshot
// restored into the game object as a client entering the running table
// rebuilds it, and the table drawn with the clock, the seat plates and the
// buttons at the logical 744 x 710 stretched to 1493 x 1000. Measured: a full
// redraw frame, a dirty-area frame after one own tile is lifted and lowered,
// the layout work of one throw, and memcpy of one stretched frame.
#include "engine/core/EngineClock.h"
#include "engine/core/EngineHostHooks.h"
#include "engine/render/PixelSurface.h"
#include "engine/scene/ImageEntity.h"
#include "mahjong/desc/VariantTableDesc.h"
#include "mahjong/display/DisplayChoice.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/scene/VariantScene.h"
#include "platform/base/TickClock.h"
#include "tests/rules/support/TableFixture.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr LONG kDeviceWidth = 1493;
constexpr LONG kDeviceHeight = 1000;

class BenchCounter final : public HighResolutionCounter {
public:
    std::int64_t Frequency() const override { return 1000; }
    std::int64_t Count() const override { return 0; }
};

// Chair 0 seated, the run folder as the program folder.
class BenchContext : public SceneContext {
public:
    int GetMyChair() const override { return 0; }
    int GetUserId() const override { return 7; }
    int IsLookOn() const override { return 0; }
    int IsInTable() const override { return 1; }
    int HasRoomOption2() const override { return 0; }
    int IsRelaunched() const override { return 0; }
    int IsStandAlone() const override { return 0; }
    int IsGameRunning() const override { return 1; }
    int IsSmallScreen() const override { return 0; }
    int GetLanguage() const override { return 0; }
    std::string GetSeatDisplayName(int chair) const override { return "玩家" + std::to_string(chair); }
    std::string GetGameCode() const override { return "mj"; }
    std::string GetExeDir() const override { return std::string(MJ_RUN_FOLDER) + "/"; }
    std::string GetGameIniPath() const override { return std::string(MJ_RUN_FOLDER) + "/no-such-settings.ini"; }
    CMJGameDesc* GetTableDesc() const override { return desc; }
    CSeatLabels* GetSeatLabels() const override { return nullptr; }
    UINT GetClockTimerId() const override { return 10000; }
    void StartClockTimer() override { }
    UINT SetWindowTimer(UINT id, UINT) override { return id; }
    void KillWindowTimer(UINT) override { }
    void PlaySoundRes(int, unsigned) override { }
    void AppendChatText(const std::string&) override { }
    bool SaveWindowJpeg(const std::string&, int) override { return false; }

    CMJGameDesc* desc = nullptr;
};

// The server's table mid-hand: the snapshot the client at chair 0 gets.
std::vector<std::uint8_t> MidHandSnapshot()
{
    using rules::ClaimRequest;
    rules_test::TableFixture f;
    rules_test::DeckBuilder deck(*f.table);
    deck.Hand(0, "1111z 9p 13m 147s 147p 8s")
        .Hand(1, "999p 258s 4z 6z 1m 2m 47m 8s")
        .Hand(2, "258m 258s 36p 333z 9m 1s")
        .Hand(3, "369m 236s 258p 22z 3z 9s");
    deck.Indicator("7z").HeadDraws("8p").Build();
    f.SeatAll();
    if (f.Start() != 1)
        return {};
    const std::vector<int> winds = f.HeldTiles(0, "1z");
    const ClaimRequest concealed = f.Claim(0, 0, winds[3], { winds[0], winds[1], winds[2], 4 });
    f.table->ApplyConcealedGang(concealed);
    f.table->DrawFromTail(0);
    const int nine = f.HeldTile(0, "9p");
    f.Throw(0, nine);
    const std::vector<int> nines = f.HeldTiles(1, "9p");
    f.table->ApplyPeng(f.Claim(1, 0, nine, { nines[0], nines[1] }));
    f.table->ApplyAddGang(f.Claim(1, 1, nines[2], { nines[0], nines[1], nine, 2 }));
    f.table->DrawFromTail(1);
    // Throws and draws: each chair throws the first tile it may.
    for (int turn = 0; turn < 60; ++turn) {
        const int chair = f.table->GetCurrentChair();
        int hand[64];
        const int n = f.table->GetHandTiles(chair, hand, 64);
        bool thrown = false;
        for (int i = 0; i < n && !thrown; ++i)
            thrown = f.Throw(chair, hand[i]);
        if (!thrown || f.PassAndDraw() < 0)
            break;
    }
    return f.ServerSnapshot(0);
}

class TableScene {
public:
    TableScene(LONG width, LONG height)
        : clock(ticks, counter, 1)
        , scene(mjdisplay::TableDisplays(), &clock)
    {
        SetMainWindowVisibleQuery([] { return true; });
        context.desc = &desc;
        scene.SetContext(context);
        const std::vector<std::uint8_t> snapshot = MidHandSnapshot();
        if (snapshot.size() == sizeof(rules::TableSnapshotRecord))
            std::memcpy(desc.GetTableImage().data(), snapshot.data(), snapshot.size());
        scene.Attach();
        scene.SetLogicalSize(CTableLayout::kWorldWidth, CTableLayout::kWorldHeight, true);
        scene.InitScreen(&windowDc, width, height);
        scene.OnScreenCreated();
        scene.LoadGameResources();
        scene.InitGameData();
        Restore();
    }
    ~TableScene()
    {
        scene.Shutdown();
        SetMainWindowVisibleQuery(nullptr);
    }

    // The running table rebuilt from the table image, then drawn once whole.
    void Restore()
    {
        CSceneTable& table = scene.Table();
        scene.ResetTable();
        table.Wall().DrawOffWall();
        table.Discards().RestoreDiscards();
        if ((desc.GetTableState() & CVariantTableDesc::kStateClaimsOpen) != 0)
            table.Discards().TakeBackLastDiscard();
        table.Flowers().RestoreFlowers();
        table.Melds().RestoreMelds();
        table.Hands().SetOwnHandFromRecord(0);
        scene.ShowStake();
        scene.ShowOperationBar(1);
        scene.DrawClock();
        for (int p = 0; p < 4; ++p)
            scene.DrawSeatPlate(p);
        scene.Relayout(CVariantScene::kRelayoutAll);
        Frame();
    }
    void Frame()
    {
        ticks.Advance(30);
        scene.OnFrame();
        scene.Draw();
    }
    int ShownTiles()
    {
        int n = 0;
        for (int i = 1; i < 337; ++i) {
            const TileBinding* b = scene.GetBinding(i);
            n += b != nullptr && b->nKind != kBindFree && b->pEntity != nullptr && b->pEntity->IsVisible() ? 1 : 0;
        }
        return n;
    }
    // The entity of the own first standing tile.
    CImageEntity* OwnTile()
    {
        for (int j = 1; j < 14; ++j) {
            const TileRecord& r = scene.Hand(3, j);
            if (r.bPresent != 0 && r.bInHand != 0 && r.nObject != 0)
                return scene.GetBinding(r.nObject)->pEntity;
        }
        return nullptr;
    }

    platform::FakeTickClock ticks { 1000 };
    BenchCounter counter;
    CEngineClock clock;
    SurfaceDesc windowDc;
    BenchContext context;
    CVariantTableDesc desc;
    CVariantScene scene;
};

// The table pane's stretched frame and the logical one drawn as it is; main
// makes them inside the application and lets them go before it.
TableScene* g_pane = nullptr;
TableScene* g_logical = nullptr;

TableScene& Scene(bool stretched = true)
{
    return stretched ? *g_pane : *g_logical;
}

// The screen draws nothing when nothing changed: each frame lifts or lowers
// one own tile, and with the full redraw the whole screen is drawn again.
void LiftedTileFrames(benchmark::State& state, int fullRedraw, bool stretched = true)
{
    TableScene& t = Scene(stretched);
    t.scene.SetFullRedraw(fullRedraw);
    t.Frame();
    CImageEntity* tile = t.OwnTile();
    if (tile == nullptr) {
        state.SkipWithError("no own tile");
        return;
    }
    LONG dy = -CHands::kLift;
    for (auto _ : state) {
        t.scene.MoveEntityBy(tile, 0, dy);
        dy = -dy;
        t.Frame();
    }
    t.scene.SetFullRedraw(0);
    state.counters["tiles"] = t.ShownTiles();
    state.SetItemsProcessed(state.iterations());
}

void BM_TableFullRedrawFrame(benchmark::State& state)
{
    LiftedTileFrames(state, 1);
}
BENCHMARK(BM_TableFullRedrawFrame)->Unit(benchmark::kMicrosecond);

// Without it only the tile's old and new places are drawn.
void BM_TableDirtyFrameOneTileLifted(benchmark::State& state)
{
    LiftedTileFrames(state, 0);
}
BENCHMARK(BM_TableDirtyFrameOneTileLifted)->Unit(benchmark::kMicrosecond);

// The same two frames at the logical size, unstretched: the screen's own
// drawing without the stretch of the whole frame into the pane.
void BM_TableFullRedrawFrameUnstretched(benchmark::State& state)
{
    LiftedTileFrames(state, 1, false);
}
BENCHMARK(BM_TableFullRedrawFrameUnstretched)->Unit(benchmark::kMicrosecond);

void BM_TableDirtyFrameOneTileLiftedUnstretched(benchmark::State& state)
{
    LiftedTileFrames(state, 0, false);
}
BENCHMARK(BM_TableDirtyFrameOneTileLiftedUnstretched)->Unit(benchmark::kMicrosecond);

// The layout of one own throw: the tile leaves the hand for the place in
// front of it, and the discards are looked over; the table is put back
// outside the timing.
void BM_TableLayoutOfOneThrow(benchmark::State& state)
{
    TableScene& t = Scene();
    CSceneTable& table = t.scene.Table();
    for (auto _ : state) {
        TileRecord& r = t.scene.Hand(3, 1);
        const std::int32_t id = r.nTile;
        r.bPresent = 0;
        TileRecord& thrown = table.Discards().Thrown(3);
        thrown.bPresent = 1;
        thrown.nTile = id;
        table.Hands().RefreshHand(3);
        table.Discards().RefreshThrownTile(3);
        table.Discards().RefreshDiscards(3);
        state.PauseTiming();
        r.bPresent = 1;
        thrown.bPresent = 0;
        table.Hands().RefreshHand(3);
        table.Discards().RefreshThrownTile(3);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableLayoutOfOneThrow)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOneStretchedFrame(benchmark::State& state)
{
    std::vector<DWORD> from(static_cast<std::size_t>(kDeviceWidth) * kDeviceHeight, 0x11223344u);
    std::vector<DWORD> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MemcpyOneStretchedFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        const auto pane = std::make_unique<TableScene>(kDeviceWidth, kDeviceHeight);
        const auto logical = std::make_unique<TableScene>(CTableLayout::kWorldWidth, CTableLayout::kWorldHeight);
        g_pane = pane.get();
        g_logical = logical.get();
        benchmark::RunSpecifiedBenchmarks();
        g_pane = g_logical = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
