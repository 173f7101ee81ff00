// A table at rest wakes nobody: a game whose frames have no update of their
// own gets no frame pass while nothing is due, and the pointer poll rests
// while its ticks count nothing. Whatever becomes due (a change to draw, a
// timed action, an event, music) starts the frames again at once, and while
// something moves they keep their interval.
#include "HostTestSupport.h"
#include "engine/input/InputManager.h"
#include "engine/objects/ObjectManager.h"
#include "engine/scene/CanvasEntity.h"

#include <QEnterEvent>
#include <gtest/gtest.h>

using host_testing::HostRig;

namespace {

// A game whose table changes only through what is due, started, its first
// frames run and settled, the pointer outside the pane as the window system
// sees it too.
struct RestingRig : HostRig {
    RestingRig()
    {
        game.frameUpdate = false;
        view->setAttribute(Qt::WA_UnderMouse, false);
        Start();
        Run(1500);
    }
};

// A step that only recolours its target, counted.
int g_looks = 0;
int CountedLook(CEntity*, ApplyParams&, CObjectManager&, DWORD)
{
    ++g_looks;
    return 0;
}

TEST(FrameClockRest, AnIdleViewDoesNotTick)
{
    RestingRig rig;
    const int passes = rig.view->framePasses;
    const int frames = rig.game.frames;
    const int polls = rig.view->pollPasses;
    rig.Run(3000);
    EXPECT_EQ(rig.view->framePasses, passes) << "no frame pass while nothing is due";
    EXPECT_EQ(rig.game.frames, frames);
    EXPECT_EQ(rig.view->pollPasses, polls) << "the poll rests with the pointer outside";
}

TEST(FrameClockRest, WhatBecomesDueIsDrawnAtOnceAndMovesAtTheFrameInterval)
{
    RestingRig rig;
    CCanvasEntity* plane = rig.game.CreatePlane(1, 100, 100, 20, 20, 0x0000FF, "");
    ASSERT_NE(plane, nullptr);
    // A change made outside any pass (a notice, a timer of the game) is
    // drawn in the next millisecond.
    rig.view->painted.clear();
    const int frames = rig.game.frames;
    rig.game.ShowEntity(plane, 1);
    rig.Run(1);
    QApplication::processEvents();
    EXPECT_EQ(rig.game.frames, frames + 1);
    ASSERT_FALSE(rig.view->painted.empty());
    EXPECT_GE((rig.game.GetPresentedSurface()->At(100, 100) >> 16) & 0xFF, 0xFEu) << "the plane's red";
    // A move started while the clock sleeps: its first step at once, then
    // a frame every 30 ms while it runs, as with a game that always ticks.
    rig.Run(200);
    const int still = rig.game.frames;
    rig.game.ApplyMoveTo(plane, 0, 300, 100, 10.0, 0, 0, EventData(), 0);
    rig.Run(1);
    EXPECT_EQ(rig.game.frames, still + 1);
    const LONG x = plane->GetX();
    rig.Run(300);
    EXPECT_EQ(rig.game.frames, still + 11) << "ten more in 300 ms";
    EXPECT_GT(plane->GetX(), x) << "it moved";
    // Once it has arrived the clock sleeps again.
    rig.Run(3000);
    ASSERT_EQ(plane->GetX(), 300);
    const int passes = rig.view->framePasses;
    rig.Run(1000);
    EXPECT_EQ(rig.view->framePasses, passes);
}

TEST(FrameClockRest, ATimedEventAndAQueuedOneArriveOnTime)
{
    RestingRig rig;
    rig.game.calls.clear();
    rig.game.PostEventAfter(100, 210003, EventData(), 0, 0);
    rig.Run(99);
    EXPECT_TRUE(rig.game.Calls("event:").empty()) << "not before its time";
    rig.Run(31);
    EXPECT_EQ(rig.game.Calls("event:"), (std::vector<std::string> { "event:210003" }))
        << "at the first frame past its time";
    rig.Run(1000);
    rig.game.calls.clear();
    rig.game.PostEvent(210004, EventData(), 0, POST_QUEUED);
    rig.Run(1);
    EXPECT_EQ(rig.game.Calls("event:"), (std::vector<std::string> { "event:210004" }));
}

TEST(FrameClockRest, ALookOnlyActionOnAHiddenEntityWakesNothingUntilItIsShown)
{
    RestingRig rig;
    CCanvasEntity* mark = rig.game.CreatePlane(1, 60, 60, 10, 10, 0x00FF00, "");
    ASSERT_NE(mark, nullptr);
    rig.game.ShowEntity(mark, 0);
    ApplyParams params;
    rig.game.GetObjectManager().InitApplyParams(params, 100, 0, EventData(), 0);
    const LONG blink = rig.game.CreateApply(mark->GetId(), params, &CountedLook, 0, 0, 0, APPLY_LEVEL_GAME);
    ASSERT_EQ(rig.game.GetObjectManager().MarkApplyLookOnly(blink), 1);
    rig.Run(200);
    g_looks = 0;
    const int passes = rig.view->framePasses;
    rig.Run(2000);
    EXPECT_EQ(rig.view->framePasses, passes) << "hidden, its steps show nothing";
    EXPECT_EQ(g_looks, 0);
    rig.game.ShowEntity(mark, 1);
    rig.Run(1000);
    EXPECT_GE(g_looks, 7) << "shown, it steps at the first frame 100 ms after the last step";
    // An action not marked so keeps the frames whatever its target.
    rig.game.ShowEntity(mark, 0);
    rig.game.GetObjectManager().StopEntityAppliesNow(mark->GetId(), APPLY_LEVEL_DESTROY, STOP_DROP_EVENT);
    rig.game.CreateApply(mark->GetId(), params, &CountedLook, 0, 0, 0, APPLY_LEVEL_GAME);
    rig.Run(200);
    g_looks = 0;
    rig.Run(1000);
    EXPECT_GE(g_looks, 7);
}

TEST(FrameClockRest, PlayingMusicIsPolledAndStoppedMusicIsNot)
{
    RestingRig rig;
    CSoundPlayer& sound = rig.game.GetObjectManager().GetSoundPlayer();
    // A file that does not open still counts as open music that plays.
    sound.SetMusic("no-such-music.mp3");
    sound.PlayMusic();
    int passes = rig.view->framePasses;
    rig.Run(1000);
    EXPECT_GE(rig.view->framePasses - passes, 9) << "a pass for each look at the music, about every 100 ms";
    EXPECT_LE(rig.view->framePasses - passes, 11);
    sound.CloseMusic();
    rig.Run(200);
    passes = rig.view->framePasses;
    rig.Run(1000);
    EXPECT_EQ(rig.view->framePasses, passes);
}

TEST(FrameClockRest, TheRestingPollWakesOnACrossingAndCatchesUpItsTicks)
{
    RestingRig rig;
    const int polls = rig.view->pollPasses;
    rig.Run(1000);
    ASSERT_EQ(rig.view->pollPasses, polls) << "resting outside";
    // The pointer comes in: the window system says so, and the next poll sees it.
    rig.PointerInside(true);
    const DWORD entered = rig.ticks.Ticks();
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), rig.view->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(rig.view.get(), &enter);
    rig.Run(100);
    EXPECT_EQ(rig.game.Calls("OnMouse"), (std::vector<std::string> { "OnMouseEnter" }));
    // Inside, with nothing to count and the window system agreeing, the poll rests.
    rig.view->setAttribute(Qt::WA_UnderMouse, true);
    rig.Run(1500);
    const int inside = rig.view->pollPasses;
    rig.Run(2000);
    EXPECT_EQ(rig.view->pollPasses, inside);
    // A leave wakes it; the ticks it left out count as they would have.
    const CInputManager& input = *rig.game.GetInputManager();
    rig.PointerInside(false);
    rig.view->setAttribute(Qt::WA_UnderMouse, false);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(rig.view.get(), &leave);
    const DWORD ticksInside = (rig.ticks.Ticks() - entered) / 100;
    EXPECT_EQ(input.GetPressTime(), ticksInside * 100) << "a tick every 100 ms since the pointer came in";
    rig.Run(100);
    EXPECT_EQ(rig.game.Calls("OnMouse"), (std::vector<std::string> { "OnMouseEnter", "OnMouseLeave" }));
}

TEST(FrameClockRest, TheInputManagerCountsWhileAHoldARepeatOrADoubleClickIsOpen)
{
    CInputManager input;
    EXPECT_TRUE(input.IsCounting()) << "a press time of 0: a double click is open";
    for (int tick = 0; tick < 5; ++tick)
        input.OnTick();
    EXPECT_FALSE(input.IsCounting()) << "500 ms: the double click has closed";
    input.OnKeyDown(0x41, 1, 0);
    EXPECT_TRUE(input.IsCounting()) << "a held key repeats";
    input.OnKeyUp(0x41, 1, 0);
    EXPECT_FALSE(input.IsCounting());
    input.AddQuietTicks(3);
    EXPECT_EQ(input.GetPressTime(), 800u);
}

} // namespace
