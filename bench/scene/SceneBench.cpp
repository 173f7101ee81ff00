// A table-like scene at the logical screen size: a pre-rendered background
// picture, 150 sprites of which 20 move every frame, and 20 canvases with
// text. Each frame is drawn into a window picture with changed areas only,
// and with full redraw. The floors beside them: memcpy of one frame's bytes,
// and memcpy of exactly the changed rectangles of the same frames. One bench
// times, frame after frame, the frame with changed areas, a minimal
// compositor of the same rectangles and pictures (after checking that it
// makes the very same pixels) and memcpy of the rectangles, so the ratios
// come from the same moments of a busy machine.
#include "bench/scene/MinimalCompositor.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/DirtyRects.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/GameScreen.h"
#include "engine/scene/ImageEntity.h"
#include "tools/sprite-maker/PpsWriter.h"

#include <algorithm>
#include <chrono>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 744;
constexpr int kHeight = 710;
constexpr int kSprites = 150;
constexpr int kMoving = 20;
constexpr int kCanvases = 20;
// The moving sprites' steps repeat after this many frames.
constexpr int kCycle = 60;

// A true-colour sprite; with alpha its corners are transparent.
std::string Sprite(int width, int height, DWORD seed, bool alpha)
{
    PpsSprite sprite;
    sprite.flags = alpha ? IMAGE_ALPHA : 0;
    sprite.width = static_cast<WORD>(width);
    sprite.height = static_cast<WORD>(height);
    PpsFrame frame;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool corner = alpha && (x < 4 || x >= width - 4) && (y < 4 || y >= height - 4);
            frame.pixels.insert(
                frame.pixels.end(), { BYTE(x * 3 + seed), BYTE(y * 5 + seed), BYTE(seed * 7), BYTE(corner ? 0 : 255) });
        }
    }
    sprite.frames.push_back(std::move(frame));
    return WritePps(sprite);
}

class Scene {
public:
    Scene()
    {
        static int scenes = 0;
        m_folder = std::filesystem::temp_directory_path()
            / ("scene-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++scenes));
        std::filesystem::create_directories(m_folder);
        m_resources.SetBasePath(m_folder.string() + "/");
        m_backgroundId = Add("table.pps", Sprite(kWidth, kHeight, 40, false));
        m_tileId = Add("tile.pps", Sprite(40, 56, 90, true));
        const std::int32_t background = m_backgroundId;
        const std::int32_t tile = m_tileId;
        m_screen.Init(kWidth, kHeight);
        m_screen.SetBackgroundImage(background, 0, 0, kWidth, kHeight, BACKGROUND_PRERENDERED);
        for (int i = 0; i < kSprites; ++i) {
            auto e = std::make_unique<CImageEntity>(&m_resources);
            e->SetId(210001 + i);
            e->InitGeometry("", 30 + (i % 15) * 46, 40 + (i / 15) * 62, 40, 56, 0.0, i % 7, true, 1.0);
            e->SetImage(tile, 0, 0, 40, 56, kNoBackColour);
            e->AttachToLayer(&m_screen, 1 + i % 2);
            m_entities.push_back(std::move(e));
        }
        m_resources.TextRenderer().MakeFont(14, 400, "宋体", 0, 0);
        for (int i = 0; i < kCanvases; ++i) {
            auto c = std::make_unique<CCanvasEntity>(&m_resources);
            c->SetId(220001 + i);
            c->InitGeometry("", 80 + (i % 5) * 140, 660 - (i / 5) * 30, 120, 24, 0.0, 10, true, 1.0);
            c->Create(120, 24, 0, 0xFF00FF);
            c->AttachTextRenderer(&m_resources.TextRenderer(), false);
            c->SetTextColor(RGB(255, 255, 200));
            c->DrawText(2, 2, "东南西北 12345");
            c->AttachToLayer(&m_screen, 3);
            m_entities.push_back(std::move(c));
        }
        m_window.Resize(kWidth, kHeight);
        m_screen.Draw(1, m_window.Desc());
    }
    ~Scene()
    {
        m_entities.clear();
        std::filesystem::remove_all(m_folder);
    }

    // Moves 20 sprites and draws the frame.
    void Frame(DWORD time)
    {
        const LONG dx = (m_step++ % 20) < 10 ? 3 : -3;
        for (int i = 0; i < kMoving; ++i) {
            CEntity& e = *m_entities[static_cast<std::size_t>(i * 7)];
            e.MoveBy(dx, 1 - (m_step % 3));
            e.Refresh();
        }
        m_screen.Draw(time, m_window.Desc());
    }
    CGameScreen& Screen() { return m_screen; }
    const std::vector<RECT>& DirtyRects() const { return m_screen.GetDirtyRects(); }
    PixelSurface& Window() { return m_window; }
    const ImageRecord& Picture(std::int32_t id) { return *m_resources.GetImage(id); }
    std::int32_t BackgroundId() const { return m_backgroundId; }
    std::int32_t TileId() const { return m_tileId; }
    const std::vector<std::unique_ptr<CEntity>>& Entities() const { return m_entities; }

private:
    std::int32_t Add(const std::string& name, const std::string& bytes)
    {
        std::ofstream(m_folder / name, std::ios::binary) << bytes;
        const std::int32_t id = m_resources.RegisterResource(name, nullptr, ".imge", true, 1);
        m_resources.GetImage(id);
        return id;
    }

    std::filesystem::path m_folder;
    ResourceManager m_resources;
    CGameScreen m_screen { &m_resources };
    std::vector<std::unique_ptr<CEntity>> m_entities;
    PixelSurface m_window;
    int m_step = 0;
    std::int32_t m_backgroundId = 0;
    std::int32_t m_tileId = 0;
};

// The scene's pictures for the minimal compositor, in the order the screen
// draws them: by layer, then depth, then id.
class SceneFloor {
public:
    explicit SceneFloor(Scene& scene)
        : m_scene(scene)
        , m_background(scene.Picture(scene.BackgroundId()))
    {
        for (const auto& e : scene.Entities())
            m_order.push_back(e.get());
        std::stable_sort(m_order.begin(), m_order.end(), [](const CEntity* a, const CEntity* b) {
            if (a->GetLayer() != b->GetLayer())
                return a->GetLayer() < b->GetLayer();
            if (a->GetZ() != b->GetZ())
                return a->GetZ() < b->GetZ();
            return a->GetId() < b->GetId();
        });
        for (const CEntity* e : m_order) {
            if (e->GetKind() == ENTITY_PLANE) {
                const auto& canvas = *static_cast<const CanvasState*>(e->GetKindData()->payload);
                m_compositor.Add(canvas.image,
                    canvas.image.HasAlpha() ? MinimalCompositor::Way::Blend : MinimalCompositor::Way::KeyedCopy,
                    e->GetTopLeft());
            } else {
                m_compositor.Add(scene.Picture(scene.TileId()), MinimalCompositor::Way::Blend, e->GetTopLeft());
            }
        }
        m_target.Resize(kWidth, kHeight);
    }

    // The scene's last frame, composed again from the pictures where it changed.
    void Compose()
    {
        for (std::size_t i = 0; i < m_order.size(); ++i)
            m_compositor.MoveTo(i, m_order[i]->GetTopLeft());
        DisjointCover(m_scene.DirtyRects(), RECT { 0, 0, kWidth, kHeight }, m_cover);
        SurfaceDesc background { const_cast<BYTE*>(m_background.pixels.data()), kWidth, kHeight, 4 };
        m_compositor.Compose(m_cover, background, m_target.Desc());
    }
    // How many pixels of the changed rectangles differ from the scene's frame.
    int Mismatches() const
    {
        int wrong = 0;
        for (const RECT& r : m_cover) {
            for (LONG y = r.top; y < r.bottom; ++y) {
                for (LONG x = r.left; x < r.right; ++x)
                    wrong += m_target.At(x, y) != m_scene.Window().At(x, y) ? 1 : 0;
            }
        }
        return wrong;
    }

private:
    Scene& m_scene;
    const ImageRecord& m_background;
    std::vector<const CEntity*> m_order;
    MinimalCompositor m_compositor;
    std::vector<RECT> m_cover;
    PixelSurface m_target;
};

// The changed rectangles of each frame of one cycle, as the screen listed them.
std::vector<std::vector<RECT>> CycleDirtyRects()
{
    Scene scene;
    std::vector<std::vector<RECT>> frames;
    DWORD time = 100;
    for (int i = 0; i < kCycle; ++i) {
        scene.Frame(time += 30);
        frames.push_back(scene.DirtyRects());
    }
    return frames;
}

// The rectangles' count and their share of the screen, a frame on average.
void CountDirtyRects(benchmark::State& state, const std::vector<std::vector<RECT>>& frames)
{
    double rects = 0;
    double pixels = 0;
    for (const auto& frame : frames) {
        rects += static_cast<double>(frame.size());
        for (const RECT& r : frame)
            pixels += static_cast<double>(r.right - r.left) * (r.bottom - r.top);
    }
    state.counters["rects"] = rects / static_cast<double>(frames.size());
    state.counters["screen"] = pixels / static_cast<double>(frames.size()) / (double { kWidth } * kHeight);
}

void DrawFrames(benchmark::State& state, bool fullRedraw)
{
    Scene scene;
    scene.Screen().SetFullRedraw(fullRedraw);
    DWORD time = 100;
    for (auto _ : state)
        scene.Frame(time += 30);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("frames");
    if (!fullRedraw)
        CountDirtyRects(state, CycleDirtyRects());
}

void BM_SceneFrameDirtyAreas(benchmark::State& state)
{
    DrawFrames(state, false);
}
BENCHMARK(BM_SceneFrameDirtyAreas)->Unit(benchmark::kMicrosecond);

void BM_SceneFrameFullRedraw(benchmark::State& state)
{
    DrawFrames(state, true);
}
BENCHMARK(BM_SceneFrameFullRedraw)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOneFrame(benchmark::State& state)
{
    std::vector<DWORD> from(static_cast<std::size_t>(kWidth) * kHeight, 0x11223344u);
    std::vector<DWORD> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("frames");
}
BENCHMARK(BM_MemcpyOneFrame)->Unit(benchmark::kMicrosecond);

// Each listed rectangle copied once, row by row, from one picture to another.
void CopyListedRects(const std::vector<RECT>& rects, const std::vector<DWORD>& from, std::vector<DWORD>& to)
{
    for (const RECT& r : rects) {
        const LONG left = std::max<LONG>(r.left, 0);
        const LONG right = std::min<LONG>(r.right, kWidth);
        for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, kHeight) && left < right; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(left);
            std::memcpy(to.data() + at, from.data() + at, static_cast<std::size_t>(right - left) * 4);
        }
    }
}

// The frame with changed areas, the minimal compositor over its rectangles
// and memcpy of them, each timed in turn on every frame; the counters are
// the three times a frame and the frame's ratios to its floors.
void BM_SceneDirtyFrameBesideFloors(benchmark::State& state)
{
    Scene scene;
    SceneFloor floor(scene);
    std::vector<DWORD> from(static_cast<std::size_t>(kWidth) * kHeight, 0x11223344u);
    std::vector<DWORD> to(from.size());
    DWORD time = 100;
    // A whole cycle first, each frame checked against the minimal one.
    for (int i = 0; i < kCycle; ++i) {
        scene.Frame(time += 30);
        floor.Compose();
        if (const int wrong = floor.Mismatches()) {
            state.SkipWithError(("the minimal compositor differs in " + std::to_string(wrong) + " pixels").c_str());
            return;
        }
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration frame {};
    Clock::duration minimal {};
    Clock::duration copy {};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        scene.Frame(time += 30);
        const auto t1 = Clock::now();
        floor.Compose();
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        CopyListedRects(scene.DirtyRects(), from, to);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        const auto t3 = Clock::now();
        frame += t1 - t0;
        minimal += t2 - t1;
        copy += t3 - t2;
    }
    const auto us = [&](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["frame_us"] = us(frame);
    state.counters["minimal_us"] = us(minimal);
    state.counters["memcpy_us"] = us(copy);
    state.counters["x_memcpy"] = us(frame) / us(copy);
    state.counters["x_minimal"] = us(frame) / us(minimal);
    state.counters["minimal_x_memcpy"] = us(minimal) / us(copy);
    state.SetLabel("frames");
}
BENCHMARK(BM_SceneDirtyFrameBesideFloors)->Unit(benchmark::kMicrosecond);

// The floor of the frame with changed areas: each listed rectangle of the
// same frames copied once, row by row, from one frame picture to another.
void BM_MemcpyDirtyRects(benchmark::State& state)
{
    const std::vector<std::vector<RECT>> frames = CycleDirtyRects();
    std::vector<DWORD> from(static_cast<std::size_t>(kWidth) * kHeight, 0x11223344u);
    std::vector<DWORD> to(from.size());
    std::size_t frame = 0;
    for (auto _ : state) {
        CopyListedRects(frames[frame], from, to);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        frame = (frame + 1) % frames.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("frames");
    CountDirtyRects(state, frames);
}
BENCHMARK(BM_MemcpyDirtyRects)->Unit(benchmark::kMicrosecond);

} // namespace
