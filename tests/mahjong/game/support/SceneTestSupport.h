// The game object's tests: a program around the game that the test sets
// (SceneTestContext), and a rig that brings the real game object up on the
// engine as the host view does, on a fake clock, in a program folder whose
// skins and sounds are the build's made ones (the run folder's).
#pragma once

#include "client/ui/SeatLabels.h"
#include "engine/core/EngineClock.h"
#include "engine/core/EngineLog.h"
#include "engine/render/ImageRecord.h"
#include "engine/render/PixelSurface.h"
#include "engine/resources/ResourceManager.h"
#include "mahjong/desc/VariantTableDesc.h"
#include "mahjong/display/DisplayChoice.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/scene/VariantScene.h"
#include "mahjong/table/TileHelpers.h"
#include "platform/base/TickClock.h"
#include "tests/mahjong/game/support/RecordingRequests.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace scene_testing {

class SceneTestContext : public SceneContext {
public:
    int GetMyChair() const override { return myChair; }
    int GetUserId() const override { return userId; }
    int IsLookOn() const override { return lookOn; }
    int IsInTable() const override { return inTable; }
    int HasRoomOption2() const override { return roomOption2; }
    int IsRelaunched() const override { return relaunched; }
    int IsStandAlone() const override { return standAlone; }
    int IsGameRunning() const override { return gameRunning; }
    int IsSmallScreen() const override { return smallScreen; }
    int GetLanguage() const override { return language; }
    int IsSilenced() const override { return silenced; }
    std::string GetSeatDisplayName(int chair) const override { return "玩家" + std::to_string(chair); }
    std::string GetGameCode() const override { return "Korvo"; }
    std::string GetExeDir() const override { return exeDir; }
    std::string GetGameIniPath() const override { return exeDir + "Korvo.ini"; }
    CMJGameDesc* GetTableDesc() const override { return desc; }
    CSeatLabels* GetSeatLabels() const override { return labels; }
    UINT GetClockTimerId() const override { return clockTimerId; }
    void StartClockTimer() override { clockTimerId = 10000; }
    UINT SetWindowTimer(UINT id, UINT ms) override
    {
        timers[id] = ms;
        return id;
    }
    void KillWindowTimer(UINT id) override
    {
        timers.erase(id);
        killed.push_back(id);
    }
    void PlaySoundRes(int soundId, unsigned flags) override { sounds.push_back({ soundId, flags }); }
    void AppendChatText(const std::string& text) override { chat.push_back(text); }
    bool SaveWindowJpeg(const std::string& path, int /*quality*/) override
    {
        shots.push_back(path);
        return true;
    }
    MahjongRequests* GetRequests() override { return requests; }

    int myChair = 0;
    int userId = 123;
    int lookOn = 0;
    int inTable = 0;
    int roomOption2 = 0;
    int relaunched = 0;
    int standAlone = 0;
    int gameRunning = 1;
    int smallScreen = 0;
    int language = 0;
    int silenced = 0;
    std::string exeDir;
    CMJGameDesc* desc = nullptr;
    CSeatLabels* labels = nullptr;
    // The requests the test hands the game object; none unless it does.
    MahjongRequests* requests = nullptr;
    UINT clockTimerId = 0;
    std::map<UINT, UINT> timers;
    std::vector<UINT> killed;
    std::vector<std::pair<int, unsigned>> sounds;
    std::vector<std::string> chat;
    std::vector<std::string> shots;
};

// The clock's tick source for the engine: counts nothing of its own.
class StillCounter final : public HighResolutionCounter {
public:
    std::int64_t Frequency() const override { return 1000; }
    std::int64_t Count() const override { return 0; }
};

// The game object with what a test wants to see or choose: the table's
// hand rectangles (the table's layout is not the game object's), the
// screenshot's time, and the hooks it reaches (its requests go to the
// RecordingRequests a test hands its context).
class TestScene : public CVariantScene {
public:
    explicit TestScene(CEngineClock* clock)
        : CVariantScene(mjdisplay::TableDisplays(), clock)
    {
    }
    bool GetHandRect(int position, RECT& rect) override
    {
        if (!handRects)
            return CVariantScene::GetHandRect(position, rect);
        static constexpr RECT kRects[4]
            = { { 40, 130, 100, 520 }, { 180, 40, 560, 100 }, { 644, 130, 704, 520 }, { 100, 560, 640, 637 } };
        rect = kRects[position];
        return true;
    }
    std::tm LocalTime() const override { return localTime; }
    void ResolveClaim() override { calls.push_back("ResolveClaim"); }
    void AutoPlayStep() override { calls.push_back("AutoPlayStep"); }
    int ThrowTile(int index) override
    {
        calls.push_back("ThrowTile " + std::to_string(index));
        return 1;
    }
    int ReplaceFlower(int index) override
    {
        calls.push_back("ReplaceFlower " + std::to_string(index));
        return 1;
    }
    void RefreshHand(int position) override { calls.push_back("RefreshHand " + std::to_string(position)); }
    void LayoutWall() override { calls.push_back("LayoutWall"); }
    void CloseSettlement() override { calls.push_back("CloseSettlement"); }
    int HitTestHandColumn(LONG x) override { return static_cast<int>(x / 54); }
    void DropDraggedTile(int column) override { calls.push_back("DropDraggedTile " + std::to_string(column)); }
    void RestoreHandPositions() override { calls.push_back("RestoreHandPositions"); }

    // The hooks of the claims, the melds and the result panel the notices reach; the voices' files.
    void PrepareOwnClaims(int thrower, std::int32_t tile, const std::array<std::int32_t, 4>& bits) override
    {
        calls.push_back("PrepareOwnClaims " + std::to_string(thrower) + " " + std::to_string(tile) + " "
            + std::to_string(bits[0]) + std::to_string(bits[1]) + std::to_string(bits[2]) + std::to_string(bits[3]));
    }
    void CloseClaims() override { calls.push_back("CloseClaims"); }
    void StartDeal() override
    {
        calls.push_back("StartDeal");
        CVariantScene::StartDeal();
    }
    void RevealConcealedGangs(int chair) override { calls.push_back("RevealConcealedGangs " + std::to_string(chair)); }
    void ShowSettlement(NoticeBody) override { calls.push_back("ShowSettlement"); }
    void ShowParticles(int position) override
    {
        calls.push_back("ShowParticles " + std::to_string(position));
        CVariantScene::ShowParticles(position);
    }
    void PlayVoiceFile(const std::string& path) override
    {
        voices.push_back(path);
        if (realVoices)
            CVariantScene::PlayVoiceFile(path);
    }

    bool handRects = true;
    // The voices also played through the engine's sound player.
    bool realVoices = false;
    std::tm localTime {};
    std::vector<std::string> calls;
    std::vector<std::string> voices;
};

// The engine's log while a test runs: on, and into the test's lines.
class EngineLogLines {
public:
    EngineLogLines()
    {
        SetGameLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~EngineLogLines() { SetGameLogSink(nullptr); }
    EngineLogLines(const EngineLogLines&) = delete;
    EngineLogLines& operator=(const EngineLogLines&) = delete;
    bool Has(std::string_view text) const;
    int Count(std::string_view text) const;

    std::vector<std::string> lines;
};

struct FatalResourceError {
    std::string text;
};

// A program folder with the run folder's made skins and sounds linked in and
// its settings file copied (the game writes that one at exit).
void LinkRunFolderAssets(const std::string& programFolder);

// The game object as the host view brings it up: attached, its screen at
// 744 x 710, its resources loaded from a program folder with the made skins
// and sounds; Enter builds the scene and starts the game.
class SceneRig {
public:
    SceneRig();
    ~SceneRig();
    SceneRig(const SceneRig&) = delete;
    SceneRig& operator=(const SceneRig&) = delete;

    // The settings file's text (UTF-8; written as GBK) before the resources load.
    void WriteSettings(const std::string& text);
    // Attach and the first sizing, then the resources.
    void Start();
    // The scene built and the game started; then frames until the first is drawn.
    void Enter();
    // One pass of the host's frame timer after the clock moved on by ms.
    void Pass(DWORD ms);
    void Frames(int count);
    const PixelSurface& Frame() const;

    testing_support::TempDir folder;
    std::string programFolder;
    platform::FakeTickClock ticks { 1000 };
    StillCounter counter;
    CEngineClock clock;
    SceneTestContext context;
    CVariantTableDesc desc;
    CSeatLabels labels;
    TestScene scene;
    SurfaceDesc windowDc {};
    SIZE screen { CMJScene::kWorldWidth, CMJScene::kWorldHeight };
    bool started = false;
};

// A seat plate's name.
void SetPlateName(CSeatLabels& labels, int position, const char* name);

// Whether a row of tile ids stands in the table's order: the shapes never
// rise from tile to tile, and the jokers come after every other tile.
bool InTableOrder(const std::vector<std::int32_t>& row, const TileContext& tiles);

// A decoded pixel of an image's first frame as blue, green, red (a frame's
// layout), with its alpha on top: 0 for a palette image's key colour.
DWORD ImagePixel(const ImageRecord& image, int x, int y);

// Relative luminance of a pixel (0x00RRGGBB), as the web's contrast rules
// count it, and the contrast ratio of two pixels (1 to 21).
double Luminance(DWORD pixel);
double Contrast(DWORD a, DWORD b);

} // namespace scene_testing
