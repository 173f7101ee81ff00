/*
 * Runs the real game object in a temporary program folder on a fake clock and gives tests ways to
 * judge logs, tile rows and pixels. The rig's constructor prepares folder, context and hooks;
 * Start attaches the scene and loads its resources, Enter begins the game, and Pass then drives it
 * frame by frame. Settings must be written before Start, because the resources load there.
 */
#include "tests/mahjong/game/support/SceneTestSupport.h"

#include "engine/core/EngineHostHooks.h"
#include "platform/base/GbkText.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace scene_testing {

bool EngineLogLines::Has(std::string_view text) const
{
    return Count(text) > 0;
}

int EngineLogLines::Count(std::string_view text) const
{
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

void LinkRunFolderAssets(const std::string& programFolder)
{
    const fs::path run = MJ_RUN_FOLDER;
    for (const char* name : { "skins", "sound" })
        fs::create_directory_symlink(run / name, fs::path(programFolder) / name);
    fs::copy_file(run / "Korvo.ini", fs::path(programFolder) / "Korvo.ini");
}

SceneRig::SceneRig()
    : clock(ticks, counter, 1)
    , scene(&clock)
{
    programFolder = folder.Path();
    LinkRunFolderAssets(programFolder);
    context.exeDir = programFolder;
    context.desc = &desc;
    context.labels = &labels;
    scene.SetContext(context);
    // Throwing turns a fatal resource error into something a test can catch. Both hooks are
    // global, so the destructor clears them for the next test.
    ResourceManager::SetFatalErrorHandler([](const std::string& text) { throw FatalResourceError { text }; });
    // The client's window is shown: the engine draws its frames.
    SetMainWindowVisibleQuery([] { return true; });
}

SceneRig::~SceneRig()
{
    // A rig that was never started, or whose Attach failed, has nothing to shut down.
    if (started)
        scene.Shutdown();
    ResourceManager::SetFatalErrorHandler(nullptr);
    SetMainWindowVisibleQuery(nullptr);
}

void SceneRig::WriteSettings(const std::string& text)
{
    testing_support::WriteFile(programFolder + "Korvo.ini", platform::Utf8ToGbk(text));
}

void SceneRig::Start()
{
    ASSERT_EQ(scene.Attach(), 1);
    scene.SetLogicalSize(screen.cx, screen.cy, true);
    scene.InitScreen(&windowDc, screen.cx, screen.cy);
    started = true;
    scene.LoadGameResources();
}

void SceneRig::Enter()
{
    scene.InitGameData();
    scene.OnGameStart();
    Frames(3);
}

void SceneRig::Pass(DWORD ms)
{
    ticks.Advance(ms);
    scene.DispatchEvents();
    // Time and events move on even when no frame is due; drawing is then skipped.
    if (scene.IsFrameDue() == 0)
        return;
    scene.OnFrame();
    if (scene.GetObjectManager().IsBusy())
        scene.GetObjectManager().RunApplies();
    scene.Draw();
    scene.OnAfterDraw();
}

void SceneRig::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        Pass(31);
}

const PixelSurface& SceneRig::Frame() const
{
    // The static empty surface keeps the returned reference valid before anything has been
    // presented.
    static const PixelSurface none;
    const PixelSurface* presented = scene.GetPresentedSurface();
    return presented ? *presented : none;
}

void SetPlateName(CSeatLabels& labels, int position, const char* name)
{
    SeatPlate& plate = labels.Plate(position);
    std::snprintf(plate.szName, sizeof plate.szName, "%s", name);
}

bool InTableOrder(const std::vector<std::int32_t>& row, const TileContext& tiles)
{
    bool jokers = false;
    // The start value stands above the shapes expected, so the first tile passes. Shapes 5, 5, 3
    // and then a joker are in order; 5, joker, 3 are not. An empty row passes.
    int shape = 1000;
    for (const std::int32_t id : row) {
        if (IsJoker(id, tiles)) {
            jokers = true;
            continue;
        }
        if (jokers || ShapeOfTile(id, tiles) > shape)
            return false;
        shape = ShapeOfTile(id, tiles);
    }
    return true;
}

DWORD ImagePixel(const ImageRecord& image, int x, int y)
{
    const int bytes = image.BytesPerPixel();
    const BYTE* p = image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * bytes;
    if (!image.IsPaletteImage()) {
        const DWORD alpha = image.HasAlpha() ? p[3] : 0xFF;
        return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16)
            | (alpha << 24);
    }
    // Palette entries are three bytes with red first, so index 5 starts at byte 15, and the order
    // is swapped to match the true-colour branch. The key colour overrides any stored alpha.
    const BYTE* entry = image.Palette() + p[0] * 3;
    DWORD alpha = image.HasAlpha() ? p[1] : 0xFF;
    if (p[0] == image.colourKey)
        alpha = 0;
    return static_cast<DWORD>(entry[2]) | (static_cast<DWORD>(entry[1]) << 8) | (static_cast<DWORD>(entry[0]) << 16)
        | (alpha << 24);
}

double Luminance(DWORD pixel)
{
    auto channel = [](DWORD value) {
        const double c = static_cast<double>(value & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(pixel >> 16) + 0.7152 * channel(pixel >> 8) + 0.0722 * channel(pixel);
}

double Contrast(DWORD a, DWORD b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // White on black gives 1.05 / 0.05 = 21; the added 0.05 also keeps black from dividing by
    // zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace scene_testing
