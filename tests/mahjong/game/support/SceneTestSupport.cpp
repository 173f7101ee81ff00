#include "tests/mahjong/game/support/SceneTestSupport.h"

#include "engine/core/EngineHostHooks.h"
#include "platform/base/GbkText.h"

#include <algorithm>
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
    ResourceManager::SetFatalErrorHandler([](const std::string& text) { throw FatalResourceError { text }; });
    // The client's window is shown: the engine draws its frames.
    SetMainWindowVisibleQuery([] { return true; });
}

SceneRig::~SceneRig()
{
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

} // namespace scene_testing
