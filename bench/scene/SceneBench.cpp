// A table-like scene at the logical screen size: a pre-rendered background
// picture, 150 sprites of which 20 move every frame, and 20 canvases with
// text. Each frame is drawn into a window picture with changed areas only,
// and with full redraw. The floors beside them: memcpy of one frame's bytes,
// and memcpy of exactly the changed rectangles of the same frames.
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/GameScreen.h"
#include "engine/scene/ImageEntity.h"
#include "tools/sprite-maker/PpsWriter.h"

#include <algorithm>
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
        const std::int32_t background = Add("table.pps", Sprite(kWidth, kHeight, 40, false));
        const std::int32_t tile = Add("tile.pps", Sprite(40, 56, 90, true));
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

// The floor of the frame with changed areas: each listed rectangle of the
// same frames copied once, row by row, from one frame picture to another.
void BM_MemcpyDirtyRects(benchmark::State& state)
{
    const std::vector<std::vector<RECT>> frames = CycleDirtyRects();
    std::vector<DWORD> from(static_cast<std::size_t>(kWidth) * kHeight, 0x11223344u);
    std::vector<DWORD> to(from.size());
    std::size_t frame = 0;
    for (auto _ : state) {
        for (const RECT& r : frames[frame]) {
            const LONG left = std::max<LONG>(r.left, 0);
            const LONG right = std::min<LONG>(r.right, kWidth);
            for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, kHeight) && left < right; ++y) {
                const std::size_t at = static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(left);
                std::memcpy(to.data() + at, from.data() + at, static_cast<std::size_t>(right - left) * 4);
            }
        }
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
