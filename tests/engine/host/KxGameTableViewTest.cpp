// The host view driving a recording game: the attach and start order in both
// early-init modes, input only once the engine has its screen, frames paced
// by the frame interval on the 1 ms timer, the pointer's enter, hover ticks
// and leave from the 100 ms poll, the game's own timers, the frame-cost mean
// and the painted frame.
#include "HostTestSupport.h"
#include "client/app/FrameMessages.h"
#include "engine/events/EventTypes.h"
#include "engine/host/WindowsInput.h"
#include "engine/objects/ScriptSystemObject.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CanvasEntity.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

using host_testing::HostRig;

namespace {

using Calls = std::vector<std::string>;

// Delivers the event synchronously, so whatever the game records is there on return. The held
// buttons are those after the event: a release of the only button passes Qt::NoButton.
void SendMouse(QWidget& view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(at), QPointF(view.mapToGlobal(at)), button, held, modifiers);
    QApplication::sendEvent(&view, &event);
}

// The repeat flag marks the press as one of Qt's auto-repeats; the event carries no text and no
// modifiers.
void SendKey(QWidget& view, QEvent::Type type, int key, bool repeat = false)
{
    QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
    QApplication::sendEvent(&view, &event);
}

TEST(KxGameTableView, EarlyInitSizesTheEngineAtTheInitialUpdate)
{
    // Has to come before the rig, whose constructor already attaches and starts the engine.
    SetScriptSystemFactory(nullptr);
    HostRig rig(1);
    EXPECT_EQ(rig.game.calls, (Calls { "OnAttach", "LoadDefaults", "OnBeforeInit" }));
    EXPECT_TRUE(rig.game.IsSystemStarted());
    EXPECT_EQ(rig.game.GetScriptSystem(), nullptr) << "without a factory the engine runs without scripts";
    rig.game.calls.clear();
    rig.view->OnInitialUpdate();
    // The suffix comes from the recording game, which asks IsStarted() inside the callback: the
    // engine already counts as started when its screen is reported.
    EXPECT_EQ(rig.game.calls, (Calls { "OnScreenCreated(started)", "LoadGameResources" }));
    EXPECT_EQ(rig.game.GetDeviceWidth(), 320);
    EXPECT_EQ(rig.game.GetDeviceHeight(), 240);
    const QPoint origin = rig.view->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(rig.game.GetWindowPos().x, origin.x());
    rig.game.calls.clear();
    // Sent rather than posted, so the whole start sequence has run by the next line.
    SendMessage(rig.view->Handle(), WM_TABLE_ENTERED, 0, 0);
    EXPECT_EQ(rig.game.calls, (Calls { "InitGameData", "OnGameStart", "OnLayout" }));
    EXPECT_TRUE(rig.view->IsGameStarted());
    EXPECT_GE(rig.view->GetPollTimerId(), static_cast<UINT>(kFirstResourceId));
    // Entering again changes nothing, and early init is kept from now on.
    rig.game.calls.clear();
    SendMessage(rig.view->Handle(), WM_TABLE_ENTERED, 0, 0);
    rig.view->SetEarlyInit(0);
    EXPECT_EQ(rig.view->GetEarlyInit(), 1);
    EXPECT_TRUE(rig.game.calls.empty());
}

// With early init off the initial update leaves the engine alone, and entering the table does both
// halves in one go. The order is that of early init, but no OnLayout is recorded here.
TEST(KxGameTableView, LateInitSizesTheEngineWhenTheTableIsEntered)
{
    HostRig rig(0);
    // Drops what attaching recorded, so the empty list below speaks for the initial update alone.
    rig.game.calls.clear();
    rig.view->OnInitialUpdate();
    EXPECT_TRUE(rig.game.calls.empty());
    EXPECT_FALSE(rig.game.IsStarted());
    SendMessage(rig.view->Handle(), WM_TABLE_ENTERED, 0, 0);
    EXPECT_EQ(
        rig.game.calls, (Calls { "OnScreenCreated(started)", "LoadGameResources", "InitGameData", "OnGameStart" }));
}

TEST(KxGameTableView, ARefusedEngineIsKeptButNeverStarted)
{
    // The rig must not attach by itself: the refusal has to be set before OnAttach is asked for
    // its answer.
    HostRig rig(1, false);
    rig.game.attachAnswer = 0;
    EXPECT_EQ(rig.view->AttachEngine(&rig.game), 0);
    EXPECT_EQ(rig.view->GetEngine(), &rig.game);
    EXPECT_FALSE(rig.game.IsSystemStarted());
    // The refusal stops the attach right there, before LoadDefaults and OnBeforeInit.
    EXPECT_EQ(rig.game.calls, (Calls { "OnAttach" }));
}

TEST(KxGameTableView, InputReachesTheEngineOnlyOnceItHasItsScreen)
{
    // Late init opens the gap this test needs: after the initial update the view is up, but the
    // engine has no screen yet.
    HostRig rig(0);
    rig.view->OnInitialUpdate();
    rig.game.calls.clear();
    SendMouse(*rig.view, QEvent::MouseMove, QPoint(20, 30), Qt::NoButton, Qt::NoButton);
    SendMouse(*rig.view, QEvent::MouseButtonPress, QPoint(20, 30), Qt::LeftButton, Qt::LeftButton);
    SendKey(*rig.view, QEvent::KeyPress, Qt::Key_A);
    EXPECT_TRUE(rig.game.calls.empty()) << "dropped before the table is entered";

    SendMessage(rig.view->Handle(), WM_TABLE_ENTERED, 0, 0);
    rig.game.calls.clear();
    SendMouse(*rig.view, QEvent::MouseMove, QPoint(20, 30), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    SendMouse(*rig.view, QEvent::MouseButtonPress, QPoint(20, 30), Qt::LeftButton, Qt::LeftButton);
    SendMouse(*rig.view, QEvent::MouseButtonRelease, QPoint(20, 30), Qt::LeftButton, Qt::NoButton);
    SendMouse(*rig.view, QEvent::MouseButtonDblClick, QPoint(20, 30), Qt::LeftButton, Qt::LeftButton);
    SendMouse(*rig.view, QEvent::MouseButtonPress, QPoint(20, 30), Qt::RightButton, Qt::RightButton);
    SendMouse(*rig.view, QEvent::MouseButtonRelease, QPoint(20, 30), Qt::MiddleButton, Qt::NoButton);
    // The angle delta of -240 is two wheel notches of 120, and it reaches the game as one unscaled
    // call.
    QWheelEvent wheel(QPointF(20, 30), QPointF(rig.view->mapToGlobal(QPoint(20, 30))), QPoint(), QPoint(0, -240),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(rig.view.get(), &wheel);
    // The move's flags are 5, the left button (1) plus Shift (4). The double click arrives as a
    // second plain ldown.
    EXPECT_EQ(rig.game.calls,
        (Calls { "move:5:20,30", "ldown:1:20,30", "lup:0", "ldown:1:20,30", "rdown:2", "mup:0", "wheel:-240" }));

    // Each key reaches the engine once, with its virtual-key code.
    rig.game.calls.clear();
    SendKey(*rig.view, QEvent::KeyPress, Qt::Key_A);
    SendKey(*rig.view, QEvent::KeyPress, Qt::Key_A, true);
    SendKey(*rig.view, QEvent::KeyRelease, Qt::Key_A);
    SendKey(*rig.view, QEvent::KeyPress, Qt::Key_Left);
    SendKey(*rig.view, QEvent::KeyPress, Qt::Key_F5);
    SendKey(*rig.view, QEvent::KeyPress, Qt::Key_Return);
    // The recorder keeps only bits 0xC000 of the flags. 16384 (0x4000) says the key was already
    // down, as on the auto-repeat; 49152 adds 0x8000, the key going up.
    EXPECT_EQ(rig.game.calls,
        (Calls { "keydown:65:1:0", "keydown:65:1:16384", "keyup:65:49152", "keydown:37:1:0", "keydown:116:1:0",
            "keydown:13:1:0" }));
}

TEST(KxGameTableView, VirtualKeysOfTheKeyboard)
{
    struct Row {
        int key;
        Qt::KeyboardModifiers modifiers;
        LONG virtualKey;
    };
    // The same Qt key can need different codes: 7 and Plus depend on the keypad modifier. A
    // shifted character maps back to its key, so the exclamation mark gives the code of 1, and a
    // key without a mapping gives 0.
    const Row rows[] = {
        { Qt::Key_Z, Qt::NoModifier, 0x5A },
        { Qt::Key_7, Qt::NoModifier, 0x37 },
        { Qt::Key_7, Qt::KeypadModifier, 0x67 },
        { Qt::Key_Plus, Qt::KeypadModifier, 0x6B },
        { Qt::Key_Plus, Qt::NoModifier, 0xBB },
        { Qt::Key_Exclam, Qt::ShiftModifier, 0x31 },
        { Qt::Key_Escape, Qt::NoModifier, 0x1B },
        { Qt::Key_Space, Qt::NoModifier, 0x20 },
        { Qt::Key_Delete, Qt::NoModifier, 0x2E },
        { Qt::Key_F12, Qt::NoModifier, 0x7B },
        { Qt::Key_Control, Qt::ControlModifier, 0x11 },
        { Qt::Key_VolumeUp, Qt::NoModifier, 0 },
    };
    for (const Row& row : rows) {
        const QKeyEvent event(QEvent::KeyPress, row.key, row.modifiers);
        EXPECT_EQ(VirtualKeyOf(event), row.virtualKey) << row.key;
    }
}

TEST(KxGameTableView, OneFrameEveryThirtyMillisecondsWhateverThePasses)
{
    // The recording game reports a frame update of its own by default, so frames keep coming
    // although nothing on the table changes.
    HostRig rig(1);
    rig.Start();
    EXPECT_EQ(rig.game.frames, 0) << "no frame before the timers run";
    // Counted from here, frames fall at 1, 31, 61 and so on up to 301 ms, which makes 11 by the
    // end of the 270 ms run below.
    rig.Run(1);
    EXPECT_EQ(rig.game.frames, 1) << "the first pass is due at once";
    rig.Run(29);
    EXPECT_EQ(rig.game.frames, 1);
    rig.Run(1);
    EXPECT_EQ(rig.game.frames, 2);
    rig.Run(270);
    EXPECT_EQ(rig.game.frames, 11) << "ten more in 300 passes";
    // Events go to the game on the next pass, not the next frame.
    rig.game.calls.clear();
    // The last frame was at 301 ms, so the pass at 302 ms can deliver the event without a frame
    // being due.
    rig.game.PostEvent(210001, EventData(), 0, POST_QUEUED);
    rig.Run(1);
    EXPECT_EQ(rig.game.Calls("event:"), (Calls { "event:210001" }));
    EXPECT_EQ(rig.game.frames, 11);
    // A modal wait holds the frames: the first pass after it runs one frame, not the missed ones.
    rig.ticks.Advance(500);
    rig.Run(1);
    EXPECT_EQ(rig.game.frames, 12);
    // Once the pane goes the engine shuts down.
    rig.game.calls.clear();
    // The view goes first while the game lives on in the rig, so its record can still be read.
    rig.view.reset();
    EXPECT_EQ(rig.game.calls, (Calls { "OnExit" }));
    EXPECT_FALSE(rig.game.IsSystemStarted());
}

TEST(KxGameTableView, ThePollSeesThePointerEnterHoverAndLeave)
{
    HostRig rig(1);
    rig.Start();
    // Only changes the position that the view's cursor reader returns. No Qt enter or leave event
    // is sent, so the poll has to find out by itself.
    rig.PointerInside(false);
    rig.Run(100);
    EXPECT_TRUE(rig.game.Calls("OnMouse").empty());
    EXPECT_TRUE(rig.game.Calls("OnHover").empty()) << "no hover ticks outside";
    rig.PointerInside(true);
    rig.Run(100);
    // The prefix matches both OnMouseEnter and OnMouseLeave; moves are recorded as "move:" and do
    // not show up here.
    EXPECT_EQ(rig.game.Calls("OnMouse"), (Calls { "OnMouseEnter" }));
    // The poll that notices the entry already counts as a hover tick; the next 200 ms add two,
    // which makes three.
    EXPECT_EQ(rig.game.Calls("OnHover").size(), 1u);
    EXPECT_EQ(rig.game.hoverTimer, rig.view->GetPollTimerId());
    rig.Run(200);
    EXPECT_EQ(rig.game.Calls("OnHover").size(), 3u);
    EXPECT_EQ(rig.game.Calls("OnMouse"), (Calls { "OnMouseEnter" })) << "entered once";
    rig.PointerInside(false);
    rig.Run(100);
    EXPECT_EQ(rig.game.Calls("OnMouse"), (Calls { "OnMouseEnter", "OnMouseLeave" }));
    rig.Run(200);
    EXPECT_EQ(rig.game.Calls("OnMouse").size(), 2u);
    // Still three: neither the poll that saw the pointer leave nor the later ones outside gave a
    // hover tick.
    EXPECT_EQ(rig.game.Calls("OnHover").size(), 3u);
}

TEST(KxGameTableView, TimersThatAreNotItsOwnGoToTheGame)
{
    HostRig rig(1);
    rig.Start();
    SetTimer(rig.view->Handle(), 7, 50);
    rig.Run(100);
    // A 50 ms timer comes due at 50 and at 100 ms, hence two calls.
    EXPECT_EQ(rig.game.Calls("OnTimer"), (Calls { "OnTimer:7", "OnTimer:7" }));
    KillTimer(rig.view->Handle(), 7);
    // The table view's one-second game timer too.
    rig.view->Timers().SetClock(rig.ticks);
    // This timer belongs to the view's own timer set, which the test puts on the fake clock before
    // starting it and fires by hand through FireDue.
    const UINT game = rig.view->StartGameTimer();
    rig.ticks.Advance(1000);
    rig.view->Timers().FireDue();
    EXPECT_EQ(rig.game.Calls("OnTimer").back(), "OnTimer:" + std::to_string(game));
    rig.view->KillEngineTimers();
    // Taken after the timers are killed; at 30 ms a frame the next 100 ms would otherwise raise
    // it.
    const int frames = rig.game.frames;
    rig.Run(100);
    EXPECT_EQ(rig.game.frames, frames) << "the engine's timers are gone";
}

TEST(KxGameTableView, TheFrameCostIsTheMeanOfTheLastHundred)
{
    // No engine is attached: the mean is worked out from the costs passed in alone.
    HostRig rig(1, false);
    int mean = 0;
    // The sum is divided by 100 from the start, in whole numbers, so the mean climbs slowly and
    // reaches 10 only with the hundredth frame.
    for (int frame = 1; frame <= 100; ++frame) {
        mean = rig.view->AverageFrameTime(10);
        if (frame == 1) {
            EXPECT_EQ(mean, 0) << "10 / 100, the empty slots counting 0";
        }
        if (frame == 99) {
            EXPECT_EQ(mean, 9) << "990 / 100";
        }
    }
    EXPECT_EQ(mean, 10);
    // The sum goes from 1000 to 1000 - 10 + 110 = 1100. The next call drops the second 10 and
    // shows that a negative cost is summed like the others.
    EXPECT_EQ(rig.view->AverageFrameTime(110), 11) << "the 101st replaces the first";
    EXPECT_EQ(rig.view->AverageFrameTime(-100), 9) << "(1100 - 10 - 100) / 100";
}

TEST(KxGameTableView, PaintingShowsThePresentedFrame)
{
    HostRig rig(1);
    rig.Start();
    // Centred on the view and as large as it, so the plane covers the pixel checked at 5, 5. The
    // colour has red in its low byte, while the surface holds red in bits 16 to 23.
    CCanvasEntity* plane = rig.game.CreatePlane(1, 160, 120, 320, 240, 0x0000FF, "");
    ASSERT_NE(plane, nullptr);
    rig.game.ShowEntity(plane, 1);
    // Long enough for a second frame, due 30 ms after the first.
    rig.Run(31);
    ASSERT_NE(rig.game.GetPresentedSurface(), nullptr);
    EXPECT_EQ(rig.game.GetFrameCost(), 0) << "the fake clock stood still in the frame";
    const QImage shown = rig.view->grab().toImage();
    const DWORD pixel = rig.game.GetPresentedSurface()->At(5, 5);
    // Red may come out one below full, but green and blue must be exactly 0.
    EXPECT_GE((pixel >> 16) & 0xFF, 0xFEu) << "the plane's red";
    EXPECT_EQ(pixel & 0xFFFF, 0u);
    // The grab goes through the view's paintEvent, so this compares what was painted with the
    // presented surface; the mask leaves the alpha byte out.
    EXPECT_EQ(shown.pixel(5, 5) & 0xFFFFFF, pixel & 0xFFFFFF);
}

} // namespace
