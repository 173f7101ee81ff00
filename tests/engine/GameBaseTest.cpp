// The main object's life cycle: attach, start-up, the screen's sizes and
// surfaces, frames (hidden window, nothing changed, overlay, stretch),
// Paint, input forwarding and shut-down.
#include "engine/input/InputManager.h"
#include "engine/render/SmoothStretch.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/GameScreen.h"
#include "tests/engine/GameBaseSupport.h"

#include <gtest/gtest.h>

namespace {

using engine_testing::GameRig;
using engine_testing::LogCatcher;
using engine_testing::NoCounter;
using engine_testing::RecordingGame;

using Calls = std::vector<std::string>;

// A RecordingGame on a fake clock that is neither attached nor given a screen, for tests that
// check those steps one by one. Unlike GameRig it has no destructor that shuts the game down, so a
// test that attaches it calls Shutdown itself. The game keeps a reference to calls and a pointer
// to clock, and clock is built on ticks and counter, so game must stay the last member.
struct LoneGame {
    Calls calls;
    platform::FakeTickClock ticks { 1000 };
    NoCounter counter;
    CEngineClock clock { ticks, counter, 1 };
    RecordingGame game { calls, &clock };
};

// A pixel of about the colour (a canvas is drawn with alpha 255 / 256).
bool IsColour(DWORD pixel, COLORREF colour)
{
    // A COLORREF holds red in its low byte and a pixel holds it in bits 16 to 23, so the colour is
    // converted before the channels are compared. A channel of 255 scaled by 255 / 256 comes to
    // 254, well within the tolerance of 2. The top byte, alpha, is not compared.
    const DWORD want = PixelFromColour(colour);
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((pixel >> shift) & 255);
        const int b = static_cast<int>((want >> shift) & 255);
        if (a - b > 2 || b - a > 2)
            return false;
    }
    return true;
}

// A shown plane of one colour centred on (x, y).
CCanvasEntity* ShownPlane(CGameBase& game, LONG x, LONG y, LONG w, LONG h, COLORREF colour)
{
    CCanvasEntity* plane = game.CreatePlane(2, x, y, w, h, colour, "plane");
    // ASSERT_NE cannot be used in a function that returns a value, so a failed creation is
    // recorded here and null goes back to the caller.
    EXPECT_NE(plane, nullptr);
    if (plane != nullptr) {
        plane->Clear();
        game.ShowEntity(plane, 1);
    }
    return plane;
}

TEST(GameBaseLifeCycle, AttachRunsTheHooksInOrderAndStartsTheEngine)
{
    LoneGame g;
    // The count is compared with its value before the attach, not with a fixed number, so other
    // users of the resource manager do not disturb the test.
    const int users = GetResourceManager().UserCount();
    EXPECT_EQ(g.game.Attach(), 1);
    // The whole list is compared, so an extra, missing or reordered hook fails. The recorders of
    // LoadDefaults, CreateScriptSystem and InitDefaultFont also call the base class, which is why
    // the defaults checked below are really set.
    EXPECT_EQ(g.calls, (Calls { "OnAttach", "LoadDefaults", "OnBeforeInit", "CreateScriptSystem", "InitDefaultFont" }));
    CInputManager* input = g.game.GetInputManager();
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(g.game.GetObjectManager().IsRegistered(input));
    EXPECT_EQ(g.game.GetGlobalMouseOwner(), input);
    EXPECT_EQ(g.game.GetObjectManager().GetGlobalMouseControl(), input->GetControlId());
    EXPECT_EQ(g.game.GetCore(), &g.game.GetObjectManager());
    EXPECT_EQ(g.game.GetObjectManager().GetMainObject(), &g.game);
    EXPECT_EQ(g.game.GetFrameInterval(), 30);
    EXPECT_EQ(g.game.GetObjectManager().GetFrameInterval(), 30);
    EXPECT_EQ(g.game.GetMouseSpeed(), 5);
    EXPECT_EQ(GetResourceManager().UserCount(), users + 1);
    const TextState& font = g.game.GetTextRenderer().State();
    EXPECT_EQ(font.size, 20);
    EXPECT_EQ(font.weight, 400);
    EXPECT_EQ(font.wrap, 1);
    // Input and Paint wait for the screen.
    EXPECT_FALSE(g.game.IsStarted());
    g.game.Shutdown();
    EXPECT_EQ(GetResourceManager().UserCount(), users);
}

TEST(GameBaseLifeCycle, AGameThatRefusesTheAttachIsNotStarted)
{
    LoneGame g;
    // OnAttach returns this value. It is the first hook, so after a refusal the list holds that
    // one entry and no input manager has been made.
    g.game.attachAnswer = 0;
    EXPECT_EQ(g.game.Attach(), 0);
    EXPECT_EQ(g.calls, Calls { "OnAttach" });
    EXPECT_EQ(g.game.GetInputManager(), nullptr);
    EXPECT_FALSE(g.game.IsSystemStarted());
    // Input to an engine that never started goes nowhere.
    g.game.OnMouseMove(0, 5, 5);
    // Neither input call has an expectation: the test passes if both return although there is no
    // input manager to take them.
    g.game.OnKeyDown(65, 1, 0);
}

TEST(GameBaseLifeCycle, ShutdownRunsOnceAndNotBeforeTheStart)
{
    LoneGame early;
    early.game.Shutdown();
    EXPECT_TRUE(early.calls.empty());

    GameRig rig;
    // An entity must exist before the shut-down, or the zero counts after it would prove nothing.
    ShownPlane(rig.game, 100, 100, 20, 20, RGB(1, 2, 3));
    EXPECT_GT(rig.game.GetObjectManager().EntityCount(), 0);
    rig.game.Shutdown();
    // GameRig empties the list at the end of its constructor, so only the shut-down's own calls
    // are in it. RecordingGame writes "core intact" only while the input manager still exists,
    // which shows that OnExit runs before the tear-down that leaves it null below.
    EXPECT_EQ(rig.calls, Calls { "OnExit(core intact)" });
    EXPECT_EQ(rig.host.timerKills, 1);
    EXPECT_EQ(rig.game.GetInputManager(), nullptr);
    EXPECT_EQ(rig.game.GetObjectManager().GetMainObject(), nullptr);
    EXPECT_EQ(rig.game.GetObjectManager().EntityCount(), 0);
    EXPECT_EQ(rig.game.GetObjectManager().ControlCount(), 0);
    EXPECT_EQ(rig.game.GetObjectManager().ObjectCount(), 0);
    EXPECT_EQ(rig.game.GetPresentedSurface(), nullptr);
    EXPECT_FALSE(rig.game.IsStarted());
    // A repeated call must change nothing: no second OnExit and no second timer kill. The rig's
    // destructor relies on this too, since it calls Shutdown once more.
    rig.game.Shutdown();
    EXPECT_EQ(rig.calls.size(), 1u);
    EXPECT_EQ(rig.host.timerKills, 1);
    // Nothing is painted after it.
    PixelSurface window(744, 710);
    SurfaceDesc dc = window.Desc();
    // Paint also answers 0 when it does copy, as the stretch test below shows, so the proof is the
    // untouched pixel where the plane used to be.
    EXPECT_EQ(rig.game.Paint(&dc), 0);
    EXPECT_EQ(window.At(100, 100), 0u);
}

TEST(GameBaseScreen, LogicalSizeFollowsTheDeviceAlsoAfterAResize)
{
    // Without a logical size the rig never calls SetLogicalSize, so the logical size is free to
    // follow the window.
    GameRig rig(800, 600);
    EXPECT_EQ(rig.game.GetLogicalWidth(), 800);
    EXPECT_EQ(rig.game.GetLogicalHeight(), 600);
    EXPECT_EQ(rig.game.GetDeviceWidth(), 800);
    EXPECT_TRUE(rig.game.IsStarted());
    ShownPlane(rig.game, 400, 300, 40, 40, RGB(200, 0, 0));
    rig.game.Draw();
    // The back buffer is what is presented: no stretch at equal sizes.
    EXPECT_EQ(rig.game.GetPresentedSurface(), &rig.game.GetBackSurface());
    EXPECT_EQ(rig.game.GetBackSurface().Width(), 800);

    rig.game.OnResize(&rig.windowDc, 1024, 768);
    EXPECT_EQ(rig.game.GetLogicalWidth(), 1024);
    EXPECT_EQ(rig.game.GetLogicalHeight(), 768);
    EXPECT_EQ(rig.game.GetDeviceHeight(), 768);
    EXPECT_EQ(rig.game.GetBackSurface().Width(), 1024);
    EXPECT_EQ(rig.game.GetScreenWidth(), 1024);
    rig.game.Draw();
    EXPECT_EQ(rig.game.GetPresentedSurface(), &rig.game.GetBackSurface());
    // The test asks for no redraw after the resize, so the plane must reach the enlarged back
    // buffer through OnResize and Draw alone. It keeps its place at (400, 300) because nothing is
    // scaled.
    EXPECT_TRUE(IsColour(rig.game.GetBackSurface().At(400, 300), RGB(200, 0, 0)));
}

TEST(GameBaseScreen, AFixedLogicalSizeIsStretchedSmoothlyToTheDevice)
{
    // Both ways the factor is 1.5: 1116 / 744 and 1065 / 710.
    GameRig rig(1116, 1065, SIZE { 744, 710 });
    EXPECT_EQ(rig.game.GetLogicalWidth(), 744);
    EXPECT_EQ(rig.game.GetDeviceWidth(), 1116);
    EXPECT_EQ(rig.game.GetScreenWidth(), 744);
    // Left half red, right half blue.
    ShownPlane(rig.game, 186, 355, 372, 710, RGB(255, 0, 0));
    // Planes are placed by their centre: 186 with a width of 372 covers 0 to 372, and 558 covers
    // 372 to 744. The seam at logical 372 therefore falls on device column 372 * 1.5 = 558.
    ShownPlane(rig.game, 558, 355, 372, 710, RGB(0, 0, 255));
    rig.game.Draw();
    const PixelSurface* shown = rig.game.GetPresentedSurface();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, &rig.game.GetBackSurface());
    ASSERT_EQ(shown->Width(), 1116);
    ASSERT_EQ(shown->Height(), 1065);
    EXPECT_TRUE(IsColour(shown->At(100, 500), RGB(255, 0, 0)));
    EXPECT_TRUE(IsColour(shown->At(1000, 500), RGB(0, 0, 255)));
    // The seam at 558 is a blend, not a hard step.
    const DWORD seam = shown->At(558, 500);
    // Red is in bits 16 to 23 and blue in the low byte. Taking the nearest pixel would leave one
    // of them at zero; both are lit only if the two sides are mixed.
    EXPECT_GT((seam >> 16) & 255, 0u);
    EXPECT_GT(seam & 255, 0u);

    // A resize keeps the logical size and stretches to the new device size.
    rig.game.OnResize(&rig.windowDc, 372, 355);
    EXPECT_EQ(rig.game.GetLogicalWidth(), 744);
    EXPECT_EQ(rig.game.GetDeviceWidth(), 372);
    rig.game.ResetView();
    rig.game.Draw();
    ASSERT_NE(rig.game.GetPresentedSurface(), nullptr);
    EXPECT_EQ(rig.game.GetPresentedSurface()->Width(), 372);

    // Paint copies the device size, clipped to the window's picture.
    PixelSurface window(300, 400);
    SurfaceDesc dc = window.Desc();
    EXPECT_EQ(rig.game.Paint(&dc), 0);
    // The frame is 372 x 355 and the window 300 x 400, so columns are cut at 300 and rows end at
    // 355. Pixel (299, 354) is the last one copied; at half size it shows logical column 598, in
    // the blue half. Row 360 lies below the frame and keeps its zero.
    EXPECT_TRUE(IsColour(window.At(10, 10), RGB(255, 0, 0)));
    EXPECT_TRUE(IsColour(window.At(299, 354), RGB(0, 0, 255)));
    EXPECT_EQ(window.At(10, 360), 0u);
}

// A frame that changed a little is stretched again only where it changed:
// what is presented equals the whole stretch of the back buffer, frame after
// frame, also around an overlay frame (stretched whole, like the one after it).
TEST(GameBaseScreen, AStretchedFrameRedoneWhereItChangedEqualsTheWholeStretch)
{
    // The factors are uneven, about 2.007 across and 1.408 down, so the edges of a changed area
    // rarely fall on whole device pixels. A partial stretch that redoes too narrow an area would
    // differ from the whole one there.
    GameRig rig(1493, 1000, SIZE { 744, 710 });
    ShownPlane(rig.game, 372, 355, 744, 710, RGB(10, 120, 40));
    CCanvasEntity* tile = ShownPlane(rig.game, 300, 600, 54, 77, RGB(250, 250, 240));
    ShownPlane(rig.game, 500, 200, 31, 17, RGB(200, 0, 0));
    ASSERT_NE(tile, nullptr);
    // The size is checked first so that every read below stays inside the surface. The pixels must
    // then match exactly, alpha included, with no tolerance.
    auto presentedIsTheWholeStretch = [&] {
        const PixelSurface* shown = rig.game.GetPresentedSurface();
        if (shown == nullptr || shown->Width() != 1493 || shown->Height() != 1000)
            return false;
        PixelSurface whole(1493, 1000);
        StretchSmooth(rig.game.GetBackSurface(), whole);
        for (int y = 0; y < 1000; ++y)
            for (int x = 0; x < 1493; ++x)
                if (shown->At(x, y) != whole.At(x, y))
                    return false;
        return true;
    };
    rig.game.Draw();
    EXPECT_TRUE(presentedIsTheWholeStretch());
    for (int step = 0; step < 3; ++step) {
        // Each move changes two places, the one the tile leaves and the one it enters, and both
        // must be stretched again.
        rig.game.MoveEntityBy(tile, 7, -13);
        rig.game.Draw();
        EXPECT_TRUE(presentedIsTheWholeStretch()) << "after move " << step;
    }
    // The overlay frame itself is not compared, as its outlines are not in the back buffer. The
    // small move after it is what matters: if only the tile's area were redone, outlines left
    // elsewhere would show up as differences.
    rig.game.SetShowDirtyRects(1);
    rig.game.MoveEntityBy(tile, 0, -10);
    rig.game.Draw();
    rig.game.SetShowDirtyRects(0);
    rig.game.MoveEntityBy(tile, 5, 5);
    rig.game.Draw();
    EXPECT_TRUE(presentedIsTheWholeStretch()) << "after the overlay frame";
}

TEST(GameBaseScreen, AFixedLogicalSizeOfZeroOnlyWarns)
{
    LogCatcher logs;
    // GameRig cannot be used here: it takes 0 x 0 to mean that no fixed size is wanted and would
    // skip SetLogicalSize.
    LoneGame g;
    g.game.Attach();
    g.game.SetLogOn(true);
    g.game.SetLogicalSize(0, 0, true);
    SurfaceDesc dc;
    g.game.InitScreen(&dc, 400, 300);
    // The messages are matched as the engine writes them. The first warns that the logical screen
    // is initialised with 0; the second says that the graphics engine is ready, so start-up goes
    // on after the warning.
    EXPECT_TRUE(logs.Has("警告，0值初始化逻辑屏幕!"));
    EXPECT_TRUE(logs.Has("GameBase图形引擎初始化完毕...!"));
    EXPECT_TRUE(g.game.IsStarted());
    g.game.Draw();
    // A mouse move on it is not scaled into nothing and does not divide by it.
    g.game.OnMouseMove(0, 40, 30);
    g.game.Shutdown();
}

TEST(GameBaseFrames, DrawSkipsFramesWhileTheWindowIsHiddenOrNothingChanged)
{
    GameRig rig;
    // OnAfterDraw answers 1 when a new frame was there to show and 0 when none was. The start-up's
    // own frame has to be used up first, or the hidden window's check below could see it.
    rig.game.OnAfterDraw(); // the first present, made with the buffers
    CCanvasEntity* plane = ShownPlane(rig.game, 50, 50, 10, 10, RGB(0, 255, 0));
    rig.host.visible = false;
    rig.game.Draw();
    EXPECT_EQ(rig.game.OnAfterDraw(), 0);
    EXPECT_EQ(rig.game.GetBackSurface().At(50, 50) & 0xFFFFFF, 0u);

    rig.host.visible = true;
    // The plane is not touched again after the window comes back, so the change made while it was
    // hidden must have been kept for this frame.
    rig.game.Draw();
    EXPECT_EQ(rig.game.OnAfterDraw(), 1);
    EXPECT_TRUE(IsColour(rig.game.GetBackSurface().At(50, 50), RGB(0, 255, 0)));
    rig.game.Draw();
    EXPECT_EQ(rig.game.OnAfterDraw(), 0);

    rig.game.MoveEntityTo(plane, 150, 50);
    rig.game.Draw();
    EXPECT_EQ(rig.game.OnAfterDraw(), 1);
    // The plane is 10 wide and now centred on 150, so its old place must have been cleared back to
    // black. The mask leaves alpha out of the comparison.
    EXPECT_EQ(rig.game.GetBackSurface().At(50, 50) & 0xFFFFFF, 0u);
}

TEST(GameBaseFrames, TheOverlayOutlinesTheChangedAreasAndShowsTheFrameCost)
{
    GameRig rig;
    rig.game.Draw();
    EXPECT_EQ(rig.game.GetPresentedSurface(), &rig.game.GetBackSurface());

    rig.game.SetShowDirtyRects(1);
    ShownPlane(rig.game, 300, 300, 40, 20, RGB(255, 255, 255));
    rig.game.Draw();
    EXPECT_EQ(rig.game.GetPresentedSurface(), &rig.game.GetOverlaySurface());
    // Two frames have been drawn since the list was emptied, yet the hook is there once: it runs
    // for the overlay frame and not for the plain one before.
    EXPECT_EQ(rig.calls, Calls { "OnDrawOverlay" });
    const std::vector<RECT>& areas = rig.game.GetScreen().GetDirtyRects();
    ASSERT_FALSE(areas.empty());
    const RECT r = areas.front();
    const DWORD pen = PixelFromColour(0x2DFE27);
    const PixelSurface& overlay = rig.game.GetOverlaySurface();
    EXPECT_EQ(overlay.At(r.left, r.top), pen);
    // The outline runs on the right and bottom coordinates themselves, one pixel beyond what a
    // RECT normally covers.
    EXPECT_EQ(overlay.At(r.right, r.bottom), pen);
    EXPECT_EQ(overlay.At(r.left, r.bottom), pen);
    EXPECT_EQ(overlay.At(r.right, (r.top + r.bottom) / 2), pen);
    // The composed frame itself has no outline.
    EXPECT_NE(rig.game.GetBackSurface().At(r.left, r.top), pen);

    rig.game.SetShowDirtyRects(0);
    rig.game.SetShowFrameCost(1);
    rig.game.SetFrameCost(12);
    // Nothing on the screen has changed since the last frame, and such a frame is skipped, so the
    // whole view is marked for redrawing to get the text drawn.
    rig.game.ResetView();
    rig.game.Draw();
    EXPECT_EQ(rig.game.GetPresentedSurface(), &rig.game.GetOverlaySurface());
    int red = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 80; ++x) {
            const DWORD p = overlay.At(x, y);
            // Strongly red pixels are counted instead of compared at fixed places, because the
            // shape of the glyphs and their soft edges depend on the font.
            if (((p >> 16) & 255) > 150 && ((p >> 8) & 255) < 60 && (p & 255) < 60)
                ++red;
        }
    EXPECT_GT(red, 20) << "the text FCT:12 in red";
    // The shared renderer keeps its own colour.
    EXPECT_NE(rig.game.GetTextRenderer().State().colour, 0x0000FFu);

    // With the diagnostics off the back buffer is shown again, and no
    // overlay's pixels are kept beside it.
    rig.game.SetShowFrameCost(0);
    rig.game.ResetView();
    rig.game.Draw();
    EXPECT_EQ(rig.game.GetPresentedSurface(), &rig.game.GetBackSurface());
    // The reference taken earlier still names the same surface, now emptied, so its pixels must
    // not be read from here on.
    EXPECT_EQ(overlay.Width() * overlay.Height(), 0);
}

TEST(GameBaseFrames, NoOverlayIsMadeWhileNoDiagnosticIsShown)
{
    GameRig rig;
    ShownPlane(rig.game, 300, 300, 40, 20, RGB(255, 255, 255));
    rig.game.Draw();
    rig.game.ResetView();
    rig.game.Draw();
    EXPECT_GT(rig.game.GetBackSurface().Width(), 0);
    EXPECT_EQ(rig.game.GetOverlaySurface().Width(), 0);
}

TEST(GameBaseFrames, PaintCopiesNothingBeforeTheScreenIsMade)
{
    LoneGame g;
    g.game.Attach();
    PixelSurface window(10, 10);
    // A pattern that is not zero tells a window left alone from one painted black.
    window.Fill(0x12345678);
    SurfaceDesc dc = window.Desc();
    EXPECT_EQ(g.game.Paint(&dc), 0);
    EXPECT_EQ(window.At(5, 5), 0x12345678u);
    EXPECT_EQ(g.game.Paint(nullptr), 0);
    g.game.Shutdown();
}

TEST(GameBaseInput, MouseMovesAreScaledFromDeviceToLogicalCoordinates)
{
    struct Case {
        LONG deviceW, deviceH;
        SIZE logical;
        POINT in, out;
    };
    // A coordinate is multiplied by logical / device size on each axis by itself. In the third
    // case 1115 * 744 / 1116 is 743.3 and gives 743, the last logical column; the fourth has no
    // fixed logical size, so the point passes unchanged.
    const Case cases[] = {
        { 400, 300, { 800, 600 }, { 400, 300 }, { 800, 600 } },
        { 400, 300, { 800, 600 }, { 1, 1 }, { 2, 2 } },
        { 1116, 1065, { 744, 710 }, { 1115, 1064 }, { 743, 709 } },
        { 744, 710, {}, { 123, 456 }, { 123, 456 } },
        // The width differs, the height does not.
        { 400, 600, { 800, 600 }, { 100, 100 }, { 200, 100 } },
    };
    for (const Case& c : cases) {
        GameRig rig(c.deviceW, c.deviceH, c.logical);
        rig.game.OnMouseMove(0, c.in.x, c.in.y);
        const POINT p = rig.game.GetMousePos();
        EXPECT_EQ(p.x, c.out.x) << c.deviceW << "x" << c.deviceH;
        EXPECT_EQ(p.y, c.out.y) << c.deviceW << "x" << c.deviceH;
    }
    // A window of no size: nothing is scaled.
    GameRig none(0, 0, SIZE { 800, 600 });
    none.game.OnMouseMove(0, 30, 40);
    EXPECT_EQ(none.game.GetMousePos().x, 30);
    EXPECT_EQ(none.game.GetMousePos().y, 40);
}

TEST(GameBaseInput, KeysPassThroughTheKeyMap)
{
    GameRig rig;
    rig.game.OnKeyDown(65, 1, 0);
    EXPECT_EQ(rig.game.GetMouseState().keyDown, 65);
    rig.game.OnKeyUp(65, 1, 0);
    EXPECT_EQ(rig.game.GetMouseState().keyUp, 65);
    rig.game.SetKeyMapping(65, 66);
    rig.game.OnKeyDown(65, 1, 0);
    EXPECT_EQ(rig.game.GetMouseState().keyDown, 66);
    rig.game.OnKeyDown(67, 1, 0);
    EXPECT_EQ(rig.game.GetMouseState().keyDown, 67);
    // The release goes through the map as well; otherwise a game would see key 66 pressed but key
    // 65 released.
    rig.game.OnKeyUp(65, 1, 0);
    EXPECT_EQ(rig.game.GetMouseState().keyUp, 66);
}

TEST(GameBaseInput, ButtonsUseTheKeptPointerAndLeavingReleasesThem)
{
    GameRig rig;
    CCanvasEntity* plane = ShownPlane(rig.game, 100, 100, 50, 50, RGB(9, 9, 9));
    CEngineControl* control = rig.game.CreateBoundControl(plane->GetId(), 0);
    control->SetHandler(EV_LBUTTONDOWN, 2001, 0);
    control->SetHandler(EV_LBUTTONUP, 2002, 0);
    rig.game.OnMouseMove(0, 100, 100);
    // The button's own coordinates are not used.
    rig.game.OnLButtonDown(0, 5000, 5000);
    // The plane covers about 75 to 125 each way, so a press at (5000, 5000) would miss it. Event
    // 2001 in the list below shows that the place of the last move was used.
    EXPECT_NE(rig.game.GetMouseState().bits & MOUSE_LEFT_HELD, 0u);
    // No button-up call is made in this test, so event 2002 can only come from the pointer
    // leaving.
    rig.game.OnMouseLeave();
    EXPECT_EQ(rig.game.GetMouseState().bits & MOUSE_LEFT_HELD, 0u);
    // No frame pass runs here, so the test hands out the events itself, as GameRig::Pass does at
    // its start. The entries carry no "@" because RecordingGame adds the target only when it is
    // not 0.
    rig.game.DispatchEvents();
    EXPECT_EQ(rig.calls, (Calls { "event:2001", "event:2002" }));
}

} // namespace
