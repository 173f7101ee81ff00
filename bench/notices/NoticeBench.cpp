// The time from a notice's dispatch to the end of the next drawn frame on
// the game object offscreen, per notice kind. A hand is dealt and played on
// the rule engine's table (every chair throws the first tile it may, nobody
// claims) and written down as the notices the server sends the client at
// chair 0: the start record, then each throw and each catch. The variant's
// dispatcher hands them to the real game object (wave sounds and voices
// silenced, so that no sound played to its end is counted), whose table is
// drawn at the logical 744 x 710 stretched to the pane's 1493 x 1000. Between
// two notices the table runs 300 ms untimed, as the clock's hand and the
// dice would. Beside them, in the same run, one full redraw of the same
// scene. Each run reports the median and the 99th percentile (ms) of its
// samples.
#include "engine/core/EngineClock.h"
#include "engine/core/EngineHostHooks.h"
#include "engine/scene/ImageEntity.h"
#include "mahjong/display/DisplayChoice.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "rules/VariantTable.h"
#include "tests/mahjong/game/support/SceneTestSupport.h"
#include "tests/mahjong/notices/FakeNoticeHost.h"
#include "tests/mahjong/notices/SeededTable.h"

#include <QGuiApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr LONG kPaneWidth = 1493;
constexpr LONG kPaneHeight = 1000;
constexpr int kOwnChair = 0;
constexpr DWORD kFrameMs = 30;
constexpr DWORD kBetweenNoticesMs = 300;
constexpr DWORD kDiceAndDealMs = 9000;

struct Notice {
    std::int32_t code = 0;
    std::vector<std::uint8_t> body;
};

void PutWord(std::vector<std::uint8_t>& body, std::size_t offset, std::int32_t value)
{
    std::memcpy(body.data() + offset, &value, 4);
}

// A seeded hand on the rule engine's table, as the client at chair 0 hears it.
std::vector<Notice> RecordedHand(std::uint32_t seed)
{
    platform::RandomSource random(seed);
    rules::CVariantTable table;
    if (notice_testing::DealSeededHand(table, random) != -1)
        return {};
    std::vector<Notice> notices;
    Notice start { MJ_HAND_START, std::vector<std::uint8_t>(static_cast<std::size_t>(table.GetStartRecordSize())) };
    table.FillStartRecord(start.body.data(), static_cast<int>(start.body.size()), kOwnChair, 0);
    notices.push_back(std::move(start));
    for (int turn = 0; turn < 200; ++turn) {
        const int chair = table.GetCurrentChair();
        int hand[64];
        const int n = table.GetHandTiles(chair, hand, 64);
        int thrown = -1;
        for (int i = 0; i < n && thrown < 0; ++i) {
            int tiles[64];
            std::fill(std::begin(tiles), std::end(tiles), -1);
            tiles[0] = hand[i];
            int out[64];
            if (table.CheckThrow(chair, tiles, 0, 0, out) != 0) {
                table.ThrowTile(chair, tiles);
                table.AfterThrow();
                thrown = hand[i];
            }
        }
        if (thrown < 0)
            break;
        Notice thrownNotice { MJ_TILE_THROWN, std::vector<std::uint8_t>(88) };
        PutWord(thrownNotice.body, 4, chair);
        for (int c = 0; c < 4; ++c)
            PutWord(thrownNotice.body, 24 + 4 * static_cast<std::size_t>(c), table.claimFlags[c]);
        PutWord(thrownNotice.body, 84, thrown);
        notices.push_back(std::move(thrownNotice));
        table.AdvanceTurn();
        table.BeginTurn();
        const int next = table.GetCurrentChair();
        const int position = table.DrawTile(next);
        if (position < 0)
            break;
        Notice caught { MJ_TILE_CAUGHT, std::vector<std::uint8_t>(12) };
        PutWord(caught.body, 0, next);
        PutWord(caught.body, 4, next == kOwnChair ? table.GetWallTile(position) : 200);
        PutWord(caught.body, 8, position);
        notices.push_back(std::move(caught));
    }
    return notices;
}

// The program folder is the run folder with its made skins; nothing written back.
class BenchContext : public scene_testing::SceneTestContext {
public:
    std::string GetGameIniPath() const override { return exeDir + "no-such-settings.ini"; }
};

class NoticeTable {
public:
    NoticeTable()
        : clock(ticks, counter, 1)
        , scene(mjdisplay::TableDisplays(), &clock)
        , dispatcher(host, scene)
    {
        SetMainWindowVisibleQuery([] { return true; });
        context.myChair = kOwnChair;
        context.inTable = 1;
        context.silenced = 1;
        context.exeDir = std::string(MJ_RUN_FOLDER) + "/";
        context.desc = &dispatcher.desc;
        context.labels = &labels;
        scene.SetContext(context);
        scene.Attach();
        scene.SetLogicalSize(CTableLayout::kWorldWidth, CTableLayout::kWorldHeight, true);
        scene.InitScreen(&windowDc, kPaneWidth, kPaneHeight);
        scene.OnScreenCreated();
        scene.LoadGameResources();
        scene.InitGameData();
        scene.OnGameStart();
        Run(100);
    }
    ~NoticeTable()
    {
        scene.Shutdown();
        SetMainWindowVisibleQuery(nullptr);
    }
    NoticeTable(const NoticeTable&) = delete;
    NoticeTable& operator=(const NoticeTable&) = delete;

    // One pass of the host's timer after the clock moved on; whether a frame was drawn.
    bool Pass(DWORD ms)
    {
        ticks.Advance(ms);
        scene.DispatchEvents();
        if (scene.IsFrameDue() == 0)
            return false;
        scene.OnFrame();
        if (scene.GetObjectManager().IsBusy())
            scene.GetObjectManager().RunApplies();
        scene.Draw();
        scene.OnAfterDraw();
        return true;
    }
    void Run(DWORD ms)
    {
        for (DWORD t = 0; t < ms; t += kFrameMs)
            Pass(kFrameMs);
    }
    // The notice handed on, then the table runs to the end of its next drawn frame.
    void DispatchAndDraw(const Notice& notice)
    {
        dispatcher.Dispatch(notice.code, notice.body);
        while (!Pass(kFrameMs)) { }
    }
    // A new hand from the recorded start, run past the dice and the deal.
    void StartHand(const Notice& start)
    {
        dispatcher.Dispatch(start.code, start.body);
        Run(kDiceAndDealMs);
    }

    platform::FakeTickClock ticks { 1000 };
    scene_testing::StillCounter counter;
    CEngineClock clock;
    SurfaceDesc windowDc {};
    BenchContext context;
    CSeatLabels labels;
    notice_testing::FakeNoticeHost host;
    CVariantScene scene;
    notice_testing::DetachedNotify dispatcher;
};

NoticeTable* g_table = nullptr;
const std::vector<Notice>* g_hand = nullptr;

double Percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(index, samples.size() - 1)];
}

void Report(benchmark::State& state, const std::vector<double>& samples)
{
    state.counters["median_ms"] = Percentile(samples, 0.5);
    state.counters["p99_ms"] = Percentile(samples, 0.99);
    state.counters["samples"] = static_cast<double>(samples.size());
}

// Every iteration is one notice of the kind: the hand is replayed (and
// started again when it ends), the other notices and the time between
// them untimed.
void NoticeToFrame(benchmark::State& state, std::int32_t code)
{
    NoticeTable& t = *g_table;
    const std::vector<Notice>& hand = *g_hand;
    std::size_t next = hand.size();
    std::vector<double> samples;
    for (auto _ : state) {
        for (;;) {
            if (next >= hand.size()) {
                t.StartHand(hand.front());
                next = 1;
            }
            const Notice& notice = hand[next++];
            if (notice.code == code)
                break;
            t.DispatchAndDraw(notice);
            t.Run(kBetweenNoticesMs);
        }
        const Notice& timed = hand[next - 1];
        const auto from = std::chrono::steady_clock::now();
        t.DispatchAndDraw(timed);
        const auto to = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(to - from).count();
        samples.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        t.Run(kBetweenNoticesMs);
    }
    Report(state, samples);
}

void BM_ThrowNoticeToFrame(benchmark::State& state)
{
    NoticeToFrame(state, MJ_TILE_THROWN);
}
BENCHMARK(BM_ThrowNoticeToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_CatchNoticeToFrame(benchmark::State& state)
{
    NoticeToFrame(state, MJ_TILE_CAUGHT);
}
BENCHMARK(BM_CatchNoticeToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

// The same scene mid-hand drawn whole: one own tile moves a little each
// frame so that the frame has something to draw.
void BM_FullRedrawFrameOfTheSameScene(benchmark::State& state)
{
    NoticeTable& t = *g_table;
    const std::vector<Notice>& hand = *g_hand;
    t.StartHand(hand.front());
    for (std::size_t i = 1; i < hand.size() / 2; ++i) {
        t.DispatchAndDraw(hand[i]);
        t.Run(kBetweenNoticesMs);
    }
    // The replayed half hand is on the table: its discards and the wall drawn down.
    int discards = 0;
    for (int position = 0; position < 4; ++position)
        for (int i = 0; i < 36; ++i)
            discards += t.scene.Discard(position, i).bPresent != 0 ? 1 : 0;
    int wall = 0;
    for (int i = 0; i < 136; ++i)
        wall += t.scene.Table().Wall().Record(i).bPresent != 0 ? 1 : 0;
    if (discards < 10 || wall > 136 - 53 - 10) {
        state.SkipWithError("the replayed notices did not reach the table");
        return;
    }
    state.counters["discards"] = discards;
    state.counters["notices"] = static_cast<double>(hand.size());
    CImageEntity* tile = nullptr;
    for (int j = 1; j < 14 && tile == nullptr; ++j)
        if (const TileRecord& r = t.scene.Hand(3, j); r.bPresent != 0 && r.nObject != 0)
            tile = t.scene.GetBinding(r.nObject)->pEntity;
    if (tile == nullptr) {
        state.SkipWithError("no own tile");
        return;
    }
    t.scene.SetFullRedraw(1);
    std::vector<double> samples;
    LONG dy = -CHands::kLift;
    for (auto _ : state) {
        t.scene.MoveEntityBy(tile, 0, dy);
        dy = -dy;
        const auto from = std::chrono::steady_clock::now();
        while (!t.Pass(kFrameMs)) { }
        const auto to = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(to - from).count();
        samples.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    t.scene.SetFullRedraw(0);
    Report(state, samples);
}
BENCHMARK(BM_FullRedrawFrameOfTheSameScene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const std::vector<Notice> hand = RecordedHand(11);
    if (hand.size() < 10)
        return 1;
    {
        const auto table = std::make_unique<NoticeTable>();
        g_table = table.get();
        g_hand = &hand;
        benchmark::RunSpecifiedBenchmarks();
        g_table = nullptr;
        g_hand = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
