// What the host view puts on screen: a frame that drew nothing paints
// nothing, a drawn frame paints only the areas it changed (stretched to the
// device when the logical screen is smaller), a notice is drawn and painted
// at once without the frame's timed actions, a present asked for is on the
// window when the call returns, and the frame timer wakes for
// the due frame or a queued event, not every millisecond.
#include "HostTestSupport.h"
#include "engine/scene/CanvasEntity.h"

#include <QScreen>
#include <gtest/gtest.h>

using host_testing::HostRig;

namespace {

// The presented frame as the pane shows it: device width by height.
QImage Shown(const CGameBase& game)
{
    const PixelSurface& frame = *game.GetPresentedSurface();
    const QImage image(reinterpret_cast<const uchar*>(frame.Pixels()), frame.Width(), frame.Height(),
        frame.Width() * 4, QImage::Format_RGB32);
    return image.copy(0, 0, static_cast<int>(game.GetDeviceWidth()), static_cast<int>(game.GetDeviceHeight()));
}

QRegion PaintedSince(const std::vector<QRegion>& painted, std::size_t first)
{
    QRegion all;
    for (std::size_t i = first; i < painted.size(); ++i)
        all += painted[i];
    return all;
}

// Every pixel that differs between the two frames lies in the region.
void ExpectChangesInside(const QImage& before, const QImage& after, const QRegion& region)
{
    ASSERT_EQ(before.size(), after.size());
    int changed = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) == after.pixel(x, y))
                continue;
            ++changed;
            ASSERT_TRUE(region.contains(QPoint(x, y))) << "changed pixel (" << x << ", " << y << ") not painted";
        }
    }
    EXPECT_GT(changed, 0) << "the frame changed nothing to show";
}

// Started, its first frame (the whole screen) drawn and painted.
struct StartedRig : HostRig {
    StartedRig()
    {
        Start();
        Run(31);
    }
};

TEST(PresentedAreas, AFrameThatDrawsNothingPaintsNothing)
{
    StartedRig rig;
    ASSERT_FALSE(rig.view->painted.empty()) << "the first frame is shown";
    rig.view->painted.clear();
    const int frames = rig.game.frames;
    rig.Run(600);
    EXPECT_EQ(rig.game.frames, frames + 20) << "the frames run on";
    EXPECT_TRUE(rig.view->painted.empty()) << "but nothing changed, so nothing is painted";
}

TEST(PresentedAreas, ADrawnFramePaintsOnlyWhatItChanged)
{
    StartedRig rig;
    CCanvasEntity* plane = rig.game.CreatePlane(1, 100, 100, 20, 20, 0x0000FF, "");
    ASSERT_NE(plane, nullptr);
    rig.game.ShowEntity(plane, 1);
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        { "shown", [] {} },
        { "moved", [&] { rig.game.MoveEntityTo(plane, 200, 60); } },
        { "hidden", [&] { rig.game.ShowEntity(plane, 0); } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const QImage before = rig.view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        step.change();
        const std::size_t first = rig.view->painted.size();
        rig.Run(30);
        const QRegion painted = PaintedSince(rig.view->painted, first);
        ASSERT_FALSE(painted.isEmpty());
        // A 20 x 20 plane, and where it was: far from the whole 320 x 240.
        EXPECT_LE(painted.boundingRect().width() * painted.boundingRect().height(), 130 * 70);
        ExpectChangesInside(before, Shown(rig.game), painted);
        // And the pane shows the presented frame there.
        EXPECT_EQ(rig.view->grab().toImage().convertToFormat(QImage::Format_RGB32), Shown(rig.game));
    }
}

TEST(PresentedAreas, AStretchedFramePaintsTheDeviceAreasOfItsChanges)
{
    HostRig rig;
    rig.game.SetLogicalSize(160, 120, true);
    rig.Start();
    rig.Run(31);
    ASSERT_EQ(rig.game.GetDeviceWidth(), 320);
    ASSERT_EQ(rig.game.GetLogicalWidth(), 160);
    // Two frames, so that the stretch buffer holds the back buffer's frame
    // and the next one stretches only its changes.
    CCanvasEntity* plane = rig.game.CreatePlane(1, 40, 30, 11, 9, 0x00FF00, "");
    rig.game.ShowEntity(plane, 1);
    rig.Run(30);
    const QImage before = Shown(rig.game);
    rig.game.MoveEntityTo(plane, 120, 90);
    const std::size_t first = rig.view->painted.size();
    rig.Run(30);
    const QRegion painted = PaintedSince(rig.view->painted, first);
    EXPECT_LT(painted.boundingRect().width(), 320) << "not the whole device";
    ExpectChangesInside(before, Shown(rig.game), painted);
}

TEST(PresentedAreas, ANoticeIsDrawnAndPaintedAtOnceWithoutTheFramesTimedActions)
{
    StartedRig rig;
    CCanvasEntity* plane = rig.game.CreatePlane(1, 50, 50, 10, 10, 0x0000FF, "");
    CCanvasEntity* mover = rig.game.CreatePlane(1, 250, 200, 10, 10, 0x00FF00, "");
    rig.Run(30);
    const int frames = rig.game.frames;
    const LONG moverX = mover->GetX();
    // What a notice's handler does: the table changes, and a timed action starts.
    rig.game.ShowEntity(plane, 1);
    rig.game.ApplyMoveTo(mover, 0, 0, 200, 10.0, 0, 0, EventData(), 0);
    rig.view->painted.clear();
    rig.view->OnNoticeHandled();
    QApplication::processEvents();
    EXPECT_EQ(rig.game.frames, frames) << "no frame of the game ran";
    EXPECT_EQ(mover->GetX(), moverX) << "the move waits for its frame";
    ASSERT_FALSE(rig.view->painted.empty()) << "painted without the clock moving";
    EXPECT_TRUE(PaintedSince(rig.view->painted, 0).contains(QPoint(50, 50)));
    EXPECT_EQ(rig.view->grab().toImage().pixel(50, 50) & 0xFFFFFF, rig.game.GetPresentedSurface()->At(50, 50) & 0xFFFFFF);
    EXPECT_GE((rig.game.GetPresentedSurface()->At(50, 50) >> 16) & 0xFF, 0xFEu) << "the plane's red";
    // Nothing more to draw: another notice paints nothing.
    rig.view->painted.clear();
    rig.view->OnNoticeHandled();
    QApplication::processEvents();
    EXPECT_TRUE(rig.view->painted.empty());
}

TEST(PresentedAreas, APresentNowIsOnTheWindowWhenItReturnsWithoutTheEventLoop)
{
    StartedRig rig;
    CCanvasEntity* plane = rig.game.CreatePlane(1, 80, 60, 12, 12, 0x0000FF, "");
    rig.Run(30);
    const QPoint at(85, 65);
    // The window as its backing store holds it, not a fresh paint of the pane.
    const auto shown = [&rig] {
        return rig.view->screen()->grabWindow(rig.view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const int frames = rig.game.frames;
    rig.game.ShowEntity(plane, 1);
    rig.view->painted.clear();
    // What a game does before it holds the thread: no event is processed
    // between the change and the look.
    rig.game.PresentNow();
    EXPECT_EQ(rig.game.frames, frames) << "no frame of the game ran";
    ASSERT_FALSE(rig.view->painted.empty()) << "painted before PresentNow returned";
    EXPECT_TRUE(PaintedSince(rig.view->painted, 0).contains(at));
    EXPECT_GE((shown().pixel(at) >> 16) & 0xFF, 0xFEu) << "the plane's red is on the window";
    EXPECT_EQ(shown().pixel(at) & 0xFFFF, rig.game.GetPresentedSurface()->At(at.x(), at.y()) & 0xFFFF);
    // Nothing more to draw: the next notice paints nothing.
    rig.view->painted.clear();
    rig.view->OnNoticeHandled();
    QApplication::processEvents();
    EXPECT_TRUE(rig.view->painted.empty());
}

TEST(PresentedAreas, APresentNowBeforeTheGameStartedShowsNothing)
{
    HostRig rig;
    rig.game.PresentNow();
    QApplication::processEvents();
    EXPECT_EQ(rig.game.GetPresentedSurface(), nullptr) << "nothing drawn before the game's start";
}

TEST(PresentedAreas, TheFrameTimerWakesForTheDueFrameOrAQueuedEvent)
{
    StartedRig rig;
    const int passes = rig.view->framePasses;
    const int frames = rig.game.frames;
    rig.Run(300);
    EXPECT_EQ(rig.game.frames, frames + 10);
    EXPECT_EQ(rig.view->framePasses, passes + 10) << "one pass a frame, not one a millisecond";
    // An event posted between frames is dispatched in the next millisecond.
    rig.Run(5);
    rig.game.calls.clear();
    rig.game.PostEvent(210002, EventData(), 0, POST_QUEUED);
    rig.Run(1);
    EXPECT_EQ(rig.game.Calls("event:"), (std::vector<std::string> { "event:210002" }));
    // and the frames keep their interval.
    const int before = rig.game.frames;
    rig.Run(24);
    EXPECT_EQ(rig.game.frames, before + 1);
}

} // namespace
