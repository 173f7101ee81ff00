// A small game on the engine's main object, run without a window as the
// host view runs it: attached, its screen made at 744 x 710 and stretched
// to a larger window, its pictures loaded from files the asset maker's
// writers make, its scene built from images, planes with text, a track,
// chained moves and fades and a button whose click reaches the game; the
// frames go to PNG files (MJ_FRAME_DIR names a folder to keep them in).
#include "engine/input/InputManager.h"
#include "engine/objects/Apply.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/ImageEntity.h"
#include "engine/scene/TrackEntity.h"
#include "engine/scene/ViewMargin.h"
#include "tests/engine/GameBaseSupport.h"
#include "tests/engine/PixelColours.h"
#include "tests/engine/PngFile.h"
#include "tests/support/TempDir.h"
#include "tools/make-assets/ImageWriters.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <optional>

namespace {

using engine_testing::FakeHost;
using engine_testing::NoCounter;

constexpr LONG kPlayCommand = 210010;
constexpr LONG kFadedCommand = 210011;
constexpr COLORREF kTileColours[] = { RGB(230, 40, 40), RGB(40, 200, 60), RGB(40, 80, 230), RGB(240, 200, 30) };

WriterImage SolidOfColour(int w, int h, COLORREF colour)
{
    WriterImage image;
    image.width = w;
    image.height = h;
    image.colours.assign(static_cast<std::size_t>(w) * h, PixelFromColour(colour, 0));
    return image;
}

// The game: four tiles, a title plane, a spark track and a play button.
class TableGame : public CGameBase {
public:
    TableGame(CEngineClock* clock, std::string folder)
        : CGameBase(clock)
        , m_folder(std::move(folder))
    {
    }

    void LoadGameResources() override
    {
        // The frames of a GIF share one palette: white, the four tile colours, black.
        std::vector<COLORREF> palette { RGB(255, 255, 255) };
        palette.insert(palette.end(), std::begin(kTileColours), std::end(kTileColours));
        palette.push_back(RGB(0, 0, 0));
        std::vector<WriterImage> frames;
        for (BYTE tile = 1; tile <= 4; ++tile) {
            WriterImage frame;
            frame.width = 40;
            frame.height = 56;
            frame.palette = palette;
            for (int y = 0; y < 56; ++y)
                for (int x = 0; x < 40; ++x)
                    frame.indices.push_back(x < 2 || y < 2 || x > 37 || y > 53 ? 5 : (x > 8 && x < 31 ? tile : 0));
            frame.delay = 10;
            frames.push_back(frame);
        }
        testing_support::WriteFile(m_folder + "tiles.gif", WriteGif(frames));
        // Three sparks on a transparent ground.
        WriterImage spark = SolidOfColour(90, 30, RGB(0, 0, 0));
        spark.alpha = true;
        for (int i = 0; i < 3; ++i)
            for (int y = 5; y < 25; ++y)
                for (int x = 5 + i * 30; x < 25 + i * 30; ++x)
                    spark.colours[static_cast<std::size_t>(y) * 90 + x] = PixelFromColour(RGB(255, 255, 80 * i));
        testing_support::WriteFile(m_folder + "spark.png", WritePng(spark));
        m_tiles = LoadImage(m_folder + "tiles.gif", true, "tiles", 0xFF00FF, 0);
        m_spark = LoadImage(m_folder + "spark.png", true, "spark", 0xFF00FF, 0);
    }

    void InitGameData() override
    {
        CCanvasEntity* table = CreatePlane(1, 372, 355, 744, 710, RGB(20, 90, 50), "table");
        table->Clear();
        WritePlaneText(table->GetId(), 20, 20, "<size=28;color=16777215>测试牌桌 Table 1", nullptr);
        ShowEntity(table, 1);

        for (int i = 0; i < 4; ++i) {
            m_tileEntities[i] = CreateImageEntityEx(2, 100 + 60 * i, 120, GetPictureByName("tiles", i), "", 0xFF00FF);
            ShowEntity(m_tileEntities[i], 1);
        }
        // Tile 0 goes to the discards and then dims, in turn on one chain.
        const LONG chain = NewEventId();
        ApplyMoveTo(m_tileEntities[0], chain, 372, 400, 8.0, 0, 0, EventData {}, 0);
        ApplyFade(m_tileEntities[0], -0.1, 0.5, chain, 0, 0, EventData {}, 0, 0);
        // Tile 3 speeds up from 3 pixels a step.
        ApplyMoveToEx(m_tileEntities[3], 0, 600, 300, 3.0, 0.3, 0.0, 20.0, 0, 0, EventData {}, 0, 0);

        void* block = NewMemRes(sizeof(TrackSegment), nullptr);
        auto* segment = new (block) TrackSegment {};
        BuildUniformTrack(*segment, 3, m_spark, 30, 30, 100);
        m_track = CreateTrackEntity(2, 650, 80, segment, "spark");
        m_track->Play();
        ShowEntity(m_track, 1);

        m_button = CreatePlane(3, 372, 640, 120, 40, RGB(200, 60, 30), "play");
        m_button->Clear();
        m_button->DrawBorder(RGB(255, 255, 255));
        WritePlaneText(m_button->GetId(), 36, 8, "<size=22;color=16777215>出牌", nullptr);
        ShowEntity(m_button, 1);
        m_control = CreateBoundControl(m_button->GetId(), BIND_ENGINE);
        EnableControl(m_control, 1);
        SetControlEvent(m_control, 25, kPlayCommand);
    }

    void OnFrame() override
    {
        ++frames;
        if (m_track != nullptr && m_track->Step(GetObjectManager().GetNow()) != 0)
            m_track->Refresh();
    }

    int OnEngineEvent(LONG type, EventData&, LONG) override
    {
        if (type == kPlayCommand) {
            ++clicks;
            // The played tile leaves the table once it has faded out.
            ApplyFade(m_tileEntities[1], -0.2, 0.0, 0, 0, kFadedCommand, EventData {}, 1, 0);
        } else if (type == kFadedCommand) {
            ++faded;
        }
        return 1;
    }

    void OnExit() override { exitedWithEntities = GetObjectManager().EntityCount(); }

    CImageEntity* Tile(int i) const { return m_tileEntities[i]; }
    CCanvasEntity* Button() const { return m_button; }

    int frames = 0;
    int clicks = 0;
    int faded = 0;
    LONG exitedWithEntities = 0;

private:
    std::string m_folder;
    std::int32_t m_tiles = 0;
    std::int32_t m_spark = 0;
    CImageEntity* m_tileEntities[4] {};
    CTrackEntity* m_track = nullptr;
    CCanvasEntity* m_button = nullptr;
    CEngineControl* m_control = nullptr;
};

// The frame with its alpha made opaque, as a window shows it.
PixelSurface Opaque(const PixelSurface& frame)
{
    PixelSurface copy = frame;
    for (int y = 0; y < copy.Height(); ++y)
        for (int x = 0; x < copy.Width(); ++x)
            copy.At(x, y) |= 0xFF000000u;
    return copy;
}

// The pixel within the tolerance of the colour (a COLORREF) on each channel.
bool NearColour(DWORD pixel, COLORREF colour, int tolerance)
{
    return engine_testing::NearPixel(pixel, PixelFromColour(colour), tolerance);
}

// The test game on a fake clock, brought up as the host view brings it up
// (a logical screen of 744 x 710 in a window of the size, with the margin
// when one is given), and one pass of the host's frame timer.
struct TableRun {
    TableRun(const std::string& folder, LONG width, LONG height, std::optional<SIZE> margin = std::nullopt)
        : game(&clock, folder)
    {
        attached = game.Attach() == 1;
        if (!attached)
            return;
        game.SetLogicalSize(744, 710, true);
        if (margin)
            game.SetViewMargin(margin->cx, margin->cy, true);
        SurfaceDesc windowDc;
        game.InitScreen(&windowDc, width, height);
        game.OnScreenCreated();
        game.LoadGameResources();
        game.InitGameData();
        game.OnGameStart();
    }
    ~TableRun() { game.Shutdown(); }
    TableRun(const TableRun&) = delete;
    TableRun& operator=(const TableRun&) = delete;

    void Pass()
    {
        ticks.Advance(10);
        game.DispatchEvents();
        if (game.IsFrameDue() == 0)
            return;
        game.OnFrame();
        if (game.GetObjectManager().IsBusy())
            game.GetObjectManager().RunApplies();
        game.Draw();
        game.OnAfterDraw();
    }

    FakeHost host;
    platform::FakeTickClock ticks { 5000 };
    NoCounter counter;
    CEngineClock clock { ticks, counter, 1 };
    TableGame game;
    bool attached = false;
};

TEST(GameBaseScene, ATestGameRunsOnTheFakeClockStretchedToALargerWindow)
{
    testing_support::TempDir folder;
    const char* keep = std::getenv("MJ_FRAME_DIR");
    const std::string frameDir = keep != nullptr && *keep != '\0' ? std::string(keep) + "/" : folder.Path();

    TableRun run(folder.Path(), 1116, 1065);
    ASSERT_TRUE(run.attached);
    TableGame& game = run.game;
    FakeHost& host = run.host;
    EXPECT_EQ(game.GetWorldWidth(), 744);
    EXPECT_EQ(game.GetWorldHeight(), 710);
    auto pass = [&] { run.Pass(); };
    std::vector<std::string> written;
    auto shoot = [&](const std::string& name) {
        ASSERT_NE(game.GetPresentedSurface(), nullptr);
        const std::string path = frameDir + name;
        ASSERT_TRUE(text_test::WritePng(path, Opaque(*game.GetPresentedSurface())));
        written.push_back(path);
    };

    for (int i = 0; i < 30; ++i)
        pass();
    shoot("frame-0300ms.png");
    for (int i = 0; i < 170; ++i)
        pass();
    shoot("frame-2000ms.png");

    // The moves and the fade after them have ended.
    EXPECT_EQ(game.Tile(0)->GetX(), 372);
    EXPECT_EQ(game.Tile(0)->GetY(), 400);
    EXPECT_NEAR(game.Tile(0)->GetBrightness(), 0.5, 1e-9);
    EXPECT_EQ(game.Tile(3)->GetX(), 600);
    EXPECT_EQ(game.Tile(3)->GetY(), 300);
    EXPECT_GT(game.frames, 60);

    // The window shows the frame 1.5 times as large: tile 2 at (220, 120)
    // has its colour at (330, 180) of the window.
    PixelSurface window(1116, 1065);
    SurfaceDesc dc = window.Desc();
    game.Paint(&dc);
    EXPECT_TRUE(NearColour(window.At(330, 180), kTileColours[2], 12));
    EXPECT_TRUE(NearColour(window.At(20, 1000), RGB(20, 90, 50), 4));

    // A click on the play button, in window coordinates.
    const LONG tile1 = game.Tile(1)->GetId();
    game.OnMouseMove(0, 558, 960);
    game.OnLButtonDown(0, 558, 960);
    game.OnLButtonUp(0, 558, 960);
    for (int i = 0; i < 100; ++i)
        pass();
    shoot("frame-3000ms.png");
    EXPECT_EQ(game.clicks, 1);
    EXPECT_EQ(game.faded, 1);
    EXPECT_EQ(game.FindEntity(tile1), nullptr);

    // What was written is the frame.
    PixelSurface read;
    ASSERT_TRUE(text_test::ReadPng(written.back(), read));
    ASSERT_EQ(read.Width(), 1116);
    ASSERT_EQ(read.Height(), 1065);
    const PixelSurface shown = Opaque(*game.GetPresentedSurface());
    EXPECT_EQ(read.At(558, 960), shown.At(558, 960));
    EXPECT_EQ(read.At(330, 180), shown.At(330, 180));

    game.Shutdown();
    EXPECT_GT(game.exitedWithEntities, 0);
    EXPECT_EQ(game.GetObjectManager().EntityCount(), 0);
    EXPECT_EQ(game.GetObjectManager().ControlCount(), 0);
    EXPECT_EQ(host.timerKills, 1);
}

TEST(GameBaseScene, AMarginAroundTheLogicalScreenShowsWhatLiesOffItsEdgesAndTheClicksFollow)
{
    testing_support::TempDir folder;
    // A wide window: the margin widens across until the surface has its shape.
    TableRun run(folder.Path(), 1400, 710, SIZE { 40, 8 });
    ASSERT_TRUE(run.attached);
    TableGame& game = run.game;
    EXPECT_EQ(game.GetScreenWidth(), 744) << "the game's own screen is unchanged";
    EXPECT_EQ(game.GetScreenHeight(), 710);
    const SIZE margin = game.GetViewMargin();
    EXPECT_EQ(margin.cy, 8);
    EXPECT_GT(margin.cx, 40);
    const double scaleX = 1400.0 / game.GetSurfaceWidth();
    const double scaleY = 710.0 / game.GetSurfaceHeight();
    EXPECT_NEAR(scaleX, scaleY, 0.002) << "both ways alike";

    // Tile 3 stops where it is sent, half off the logical screen's left edge.
    game.StopEntityApplies(game.Tile(3)->GetId(), APPLY_LEVEL_GAME, 0);
    auto pass = [&] { run.Pass(); };
    for (int i = 0; i < 5; ++i)
        pass();
    game.MoveEntityTo(game.Tile(3), -10, 300);
    for (int i = 0; i < 60; ++i)
        pass();
    ASSERT_EQ(game.Tile(3)->GetX(), -10);
    PixelSurface window(1400, 710);
    SurfaceDesc dc = window.Desc();
    game.Paint(&dc);
    const auto onWindow = [&](LONG x, LONG y) {
        return POINT { static_cast<LONG>((x + margin.cx) * scaleX), static_cast<LONG>((y + margin.cy) * scaleY) };
    };
    const POINT offEdge = onWindow(-20, 300);
    EXPECT_TRUE(NearColour(window.At(offEdge.x, offEdge.y), kTileColours[3], 12)) << "the part off the edge is seen";
    const POINT tile2 = onWindow(220, 120);
    EXPECT_TRUE(NearColour(window.At(tile2.x, tile2.y), kTileColours[2], 12));
    EXPECT_FALSE(NearColour(window.At(2, 355), kTileColours[3], 40)) << "the margin's far edge shows no tile";

    // The play button, fixed to the screen, is clicked where the window shows it.
    const POINT button = onWindow(372, 640);
    EXPECT_TRUE(NearColour(window.At(button.x, button.y - 14), RGB(200, 60, 30), 12));
    game.OnMouseMove(0, button.x, button.y);
    game.OnLButtonDown(0, button.x, button.y);
    game.OnLButtonUp(0, button.x, button.y);
    for (int i = 0; i < 10; ++i)
        pass();
    EXPECT_EQ(game.clicks, 1);
    // The pointer over the part off the edge is over the tile, in the table's own coordinates.
    game.Tile(3)->SetHitTest(1);
    game.OnMouseMove(0, offEdge.x, offEdge.y);
    EXPECT_EQ(game.GetMouseState().hoveredEntity, game.Tile(3)->GetId());
    const POINT inTable = game.GetMousePosIn(2);
    EXPECT_NEAR(inTable.x, -20, 2);
    EXPECT_NEAR(inTable.y, 300, 2);

    // A tall window: the margin grows downwards instead, and the frame is the window's.
    SurfaceDesc windowDc;
    game.OnResize(&windowDc, 700, 1000);
    EXPECT_EQ(game.GetViewMargin().cx, 40);
    EXPECT_GT(game.GetViewMargin().cy, 8);
    EXPECT_NEAR(700.0 / game.GetSurfaceWidth(), 1000.0 / game.GetSurfaceHeight(), 0.003);
    for (int i = 0; i < 10; ++i)
        pass();
    ASSERT_NE(game.GetPresentedSurface(), nullptr);
    EXPECT_EQ(game.GetPresentedSurface()->Width(), 700);
    EXPECT_EQ(game.GetPresentedSurface()->Height(), 1000);
}

TEST(ViewMargin, TheLeastMarginWidenedToTheWindowsShape)
{
    struct Case {
        SIZE device;
        bool keepAspect;
        SIZE margin;
    };
    const SIZE logical { 744, 710 };
    const SIZE least { 40, 8 };
    const Case cases[] = {
        { { 0, 0 }, true, { 40, 8 } }, // no window yet
        { { 1400, 710 }, false, { 40, 8 } }, // stretched as it is
        { { 824, 726 }, true, { 40, 8 } }, // the window has the surface's shape
        { { 1648, 726 }, true, { 452, 8 } }, // twice as wide: the margin across grows
        { { 824, 1452 }, true, { 40, 371 } }, // twice as tall: the margin down grows
        { { 5000, 10 }, true, { 744, 8 } }, // a sliver: at most three times the screen
    };
    for (const Case& c : cases) {
        const SIZE got = FitViewMargin(logical, least, c.device, c.keepAspect);
        EXPECT_EQ(got.cx, c.margin.cx) << c.device.cx << " x " << c.device.cy;
        EXPECT_EQ(got.cy, c.margin.cy) << c.device.cx << " x " << c.device.cy;
    }
    EXPECT_EQ(FitViewMargin(logical, SIZE { -5, -5 }, SIZE { 0, 0 }, true).cx, 0) << "no margin below none";
}

} // namespace
