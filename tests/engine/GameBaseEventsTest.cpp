// The main object's event dispatch (order, events posted meanwhile, the
// split by type, targeted events, data ownership) and the engine's own
// commands.
#include "engine/input/InputManager.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/GameScreen.h"
#include "tests/engine/CountedBlock.h"
#include "tests/engine/GameBaseSupport.h"

#include <gtest/gtest.h>

namespace {

using engine_testing::Counted;
using engine_testing::GameRig;
using engine_testing::LogCatcher;
using engine_testing::RecordingOwner;

using Calls = std::vector<std::string>;

// A game with one shown plane bound to a control, and the pointer state
// that names that control as hovered.
class GameBaseEventsTest : public ::testing::Test {
protected:
    // The plane is 40 by 40 around 200,200, so it covers 180 to 220 and the pointer at 210,190
    // lies on it. The pointer state is filled in by hand, which lets commands be tested without
    // going through the input manager.
    GameBaseEventsTest()
    {
        plane = rig.game.CreatePlane(2, 200, 200, 40, 40, RGB(10, 20, 30), "button");
        rig.game.ShowEntity(plane, 1);
        control = rig.game.CreateBoundControl(plane->GetId(), 0);
        pointer.hoveredControl = control->GetId();
        pointer.x = 210;
        pointer.y = 190;
    }
    // The block is built from the pointer's values at the time of the call, so a test has to
    // change the fields first.
    EventData Pointer() const { return EventData::MakeBlock<MouseState>(pointer); }
    // Calls the engine's command handler directly, past the queue, so that its return value can be
    // checked.
    int Command(LONG type, EventData data) { return rig.game.OnSystemCallback(type, data, 0); }

    LogCatcher logs;
    GameRig rig;
    CCanvasEntity* plane = nullptr;
    CEngineControl* control = nullptr;
    MouseState pointer;
};

// An event posted from inside a handler joins the end of the queue: 2004 is posted during 2002 but
// comes after 2003, and still within the same dispatch. POST_AT_ONCE does not let an untargeted
// event skip the queue.
TEST_F(GameBaseEventsTest, EventsAreDispatchedInOrderWithThosePostedMeanwhile)
{
    rig.game.onEvent = [this](LONG type, EventData&) {
        if (type == 2002)
            rig.game.PostEvent(2004, EventData {}, 0, POST_AT_ONCE);
        return 1;
    };
    for (LONG type : { 2001, 2002, 2003 })
        EXPECT_EQ(rig.game.PostEvent(type, EventData {}, 0, POST_AT_ONCE), 1);
    rig.game.DispatchEvents();
    EXPECT_EQ(rig.calls, (Calls { "event:2001", "event:2002", "event:2003", "event:2004" }));
    EXPECT_EQ(rig.game.GetObjectManager().EventCount(), 0);

    // An empty queue reaches nobody.
    rig.calls.clear();
    rig.game.DispatchEvents();
    EXPECT_TRUE(rig.calls.empty());
}

// The engine keeps 31 to 96 for itself and the game receives the rest; 30, 31, 96 and 97 test both
// borders. Within the range some types are accepted silently, such as 66 and 81, and others are
// reported as unanswered. As an unsigned 32-bit number -5 is 4294967291, far above 96.
TEST_F(GameBaseEventsTest, UntargetedEventsAreSplitByTypeBetweenGameAndEngine)
{
    rig.game.SetLogOn(true);
    struct Case {
        LONG type;
        bool toGame;
        bool warned;
    };
    const Case cases[] = {
        { 1, true, false }, { 30, true, false }, { 31, false, true }, { 71, false, true }, { 96, false, true },
        { 66, false, false }, { 81, false, false }, { 97, true, false }, { 210001, true, false },
        { -5, true, false }, // compared unsigned: above 96
    };
    for (const Case& c : cases) {
        rig.calls.clear();
        logs.lines.clear();
        rig.game.PostEvent(c.type, EventData {}, 0, POST_QUEUED);
        rig.game.DispatchEvents();
        EXPECT_EQ(rig.calls.size(), c.toGame ? 1u : 0u) << c.type;
        EXPECT_EQ(logs.Has("警告：一个未响应的系统回调命令:" + std::to_string(c.type)), c.warned) << c.type;
    }
    // The warning is written only with the log on.
    rig.game.SetLogOn(false);
    logs.lines.clear();
    // The same type gave a warning above, so the silence here comes from the log being off.
    rig.game.PostEvent(96, EventData {}, 0, POST_QUEUED);
    rig.game.DispatchEvents();
    EXPECT_TRUE(logs.lines.empty());
}

// The owner writes into the same list as the game, so a single entry proves both that the owner
// got its click and that the game saw none of the three events.
TEST_F(GameBaseEventsTest, TargetedEventsGoToTheControlsOwnerAndGoneControlsDropThem)
{
    CEngineControl* other = rig.game.CreateControl();
    auto* owner = rig.game.GetObjectManager().RegisterObject(std::make_unique<RecordingOwner>("owner", rig.calls));
    other->SetOwner(owner);
    rig.game.PostEvent(EV_CLICK, EventData {}, other->GetId(), POST_QUEUED);
    rig.game.PostEvent(2001, EventData {}, 987654, POST_QUEUED);
    // Posting at once to a control that does not exist reports 0 immediately, while the queued
    // event above is dropped at dispatch.
    EXPECT_EQ(rig.game.PostEvent(2002, EventData {}, 987654, POST_AT_ONCE), 0);
    rig.game.DispatchEvents();
    EXPECT_EQ(rig.calls, Calls { "owner:click" });
}

// Each block adds one to the counter when it is freed. The handler takes the first and leaves the
// second, so one is freed with the dispatch and the other when the test lets go of it.
TEST_F(GameBaseEventsTest, AReceiverThatKeepsTheBlockHasItAfterTheDispatch)
{
    int frees = 0;
    std::shared_ptr<Counted> kept;
    rig.game.onEvent = [&kept](LONG type, EventData& data) {
        if (type == 2001) {
            // Taking the block moves its ownership out of the event, so the dispatcher has nothing
            // left to free for it.
            kept = data.TakeBlock<Counted>();
            return 0;
        }
        return 1;
    };
    rig.game.PostEvent(2001, EventData::MakeBlock<Counted>(frees), 0, POST_QUEUED);
    rig.game.PostEvent(2002, EventData::MakeBlock<Counted>(frees), 0, POST_QUEUED);
    rig.game.DispatchEvents();
    EXPECT_EQ(frees, 1);
    ASSERT_NE(kept, nullptr);
    kept.reset();
    EXPECT_EQ(frees, 2);
}

TEST_F(GameBaseEventsTest, DefaultControlBehavioursChangeTheLookOfTheHoveredControl)
{
    struct Case {
        LONG type;
        double brightness;
    };
    const Case cases[] = { { 37, 1.0 }, { 38, 0.8 }, { 39, 0.3 }, { 40, 1.0 } };
    for (const Case& c : cases) {
        // 0.5 is none of the expected results, so every case has to change it.
        plane->SetBrightness(0.5);
        EXPECT_EQ(Command(c.type, Pointer()), 0) << c.type;
        EXPECT_DOUBLE_EQ(plane->GetBrightness(), c.brightness) << c.type;
    }
    // Another input of the range leaves it alone, and keeps the data.
    plane->SetBrightness(0.5);
    EXPECT_EQ(Command(50, Pointer()), 0);
    EXPECT_DOUBLE_EQ(plane->GetBrightness(), 0.5);

    // A drag moves it by the pointer's delta.
    pointer.dx = 7;
    pointer.dy = -3;
    EXPECT_EQ(Command(45, Pointer()), 0);
    EXPECT_EQ(plane->GetX(), 207);
    EXPECT_EQ(plane->GetY(), 197);

    // Without pointer state, hovered control or bound entity: 1.
    EXPECT_EQ(Command(37, EventData {}), 1);
    EXPECT_EQ(Command(37, EventData::FromNumber(5)), 1);
    // No control has this id; the case after it uses a control that exists but has no entity.
    pointer.hoveredControl = 999;
    EXPECT_EQ(Command(37, Pointer()), 1);
    pointer.hoveredControl = rig.game.CreateControl()->GetId();
    EXPECT_EQ(Command(37, Pointer()), 1);
}

// Two things come of the press and release: the default look of the control and the game event set
// for input 25. The looks go through the queue too, so each half of the click needs its own
// dispatch before the brightness is read.
TEST_F(GameBaseEventsTest, AnEnabledControlsClickReachesTheGameThroughItsActionEntry)
{
    rig.game.EnableControl(control, 1);
    // Target 0 sends the event to the game rather than to a control.
    control->SetHandler(25, 210005, 0);
    rig.game.OnMouseMove(0, 200, 200);
    rig.game.OnLButtonDown(0, 0, 0);
    rig.game.DispatchEvents();
    EXPECT_DOUBLE_EQ(plane->GetBrightness(), 0.3); // pressed look
    rig.game.OnLButtonUp(0, 0, 0);
    rig.game.DispatchEvents();
    EXPECT_EQ(rig.calls, Calls { "event:210005" });
    EXPECT_DOUBLE_EQ(plane->GetBrightness(), 1.0); // released look
}

TEST_F(GameBaseEventsTest, PointerCommandsReportMoveAndRetest)
{
    EXPECT_EQ(Command(SYS_DEBUG_POINT, Pointer()), 1);
    EXPECT_EQ(rig.host.chat,
        (Calls { "MousePoint:(210,190)\r\n", "GetObject:" + std::to_string(control->GetId()) + "\r\n" }));

    // Unlike the drag by delta, this command puts the plane at the pointer's own position,
    // 210,190.
    EXPECT_EQ(Command(SYS_DRAG_MOVE, Pointer()), 1);
    EXPECT_EQ(plane->GetX(), 210);
    EXPECT_EQ(plane->GetY(), 190);

    // The pointer kept by the input manager is over the plane now.
    rig.game.GetInputManager()->OnMouseMove(205, 195);
    // Hidden after the pointer came to rest over it, so testing the kept position again can no
    // longer find it.
    rig.game.ShowEntity(plane, 0);
    rig.game.GetScreen().HitTest(0, 0);
    EXPECT_EQ(Command(SYS_HOVER_RETEST, EventData {}), 0);
    EXPECT_EQ(rig.game.GetMouseState().hoveredEntity, 0);

    EXPECT_EQ(Command(SYS_SET_CURSOR, EventData::FromNumber(4711)), 0);
    EXPECT_EQ(rig.game.GetInputManager()->GetCursor(), (EngineCursor { EngineCursor::Source::Resource, 4711 }));
}

// The pointer is given in view coordinates and the cursor is placed in screen coordinates, so the
// window's 100,50 is added. A pointer at 3,300 is within the left margin: the cursor goes to 10 +
// 100 and 300 + 50, and the view scrolls by -5.
TEST_F(GameBaseEventsTest, EdgeScrollingPlacesTheCursorAndScrollsEachEdgeOnItsOwn)
{
    rig.game.GetScreen().SetWorldSize(3000, 3000);
    // The world is far larger than the view and the start is its middle, so a step of 5 in any
    // direction is not cut off at the world's border.
    rig.game.ScrollTo(1500, 1500);
    rig.game.SetWindowPos(100, 50);
    const LONG w = rig.game.GetScreenWidth();
    const LONG h = rig.game.GetScreenHeight();
    struct Case {
        POINT pointer;
        std::vector<POINT> cursor;
        POINT scroll;
    };
    // In the corner each edge acts alone, starting from the original pointer 5,5: the left edge
    // gives 110,55, then the top edge gives 105,60. The cursor is placed twice and both axes
    // scroll.
    const Case cases[] = {
        { { w - 5, 300 }, { { 100 + w - 10, 350 } }, { 5, 0 } },
        { { 3, 300 }, { { 110, 350 } }, { -5, 0 } },
        { { 300, 9 }, { { 400, 60 } }, { 0, -5 } },
        { { 300, h }, { { 400, 50 + h } }, { 0, 5 } },
        { { 5, 5 }, { { 110, 55 }, { 105, 60 } }, { -5, -5 } },
        { { 300, 300 }, {}, { 0, 0 } },
    };
    for (const Case& c : cases) {
        rig.host.cursor.clear();
        // A copy from before the command; the cases scroll on from one another, so only the
        // difference counts.
        const ViewportRecord before = rig.game.GetViewport();
        pointer.x = c.pointer.x;
        pointer.y = c.pointer.y;
        EXPECT_EQ(Command(SYS_EDGE_SCROLL, Pointer()), 1);
        const ViewportRecord after = rig.game.GetViewport();
        // Asserted, because the loop below reads both lists by the same index.
        ASSERT_EQ(rig.host.cursor.size(), c.cursor.size()) << c.pointer.x << "," << c.pointer.y;
        for (std::size_t i = 0; i < c.cursor.size(); ++i) {
            EXPECT_EQ(rig.host.cursor[i].x, c.cursor[i].x);
            EXPECT_EQ(rig.host.cursor[i].y, c.cursor[i].y);
        }
        EXPECT_EQ(after.centreX - before.centreX, c.scroll.x);
        EXPECT_EQ(after.centreY - before.centreY, c.scroll.y);
    }
    // Without a hovered control nothing moves.
    rig.host.cursor.clear();
    // The pointer at x 2 is still within the left margin, so the missing control alone is what
    // stops the scrolling.
    pointer.hoveredControl = 0;
    pointer.x = 2;
    EXPECT_EQ(Command(SYS_EDGE_SCROLL, Pointer()), 1);
    EXPECT_TRUE(rig.host.cursor.empty());
}

TEST_F(GameBaseEventsTest, TipsAndTheEmptyCommands)
{
    EXPECT_EQ(Command(SYS_SHOW_TIP, EventData::MakeBlock<std::string>("hello")), 7);
    EXPECT_EQ(Command(SYS_HIDE_TIP, EventData {}), 0);
    // The hiding command adds no entry, so the shown tip remains the only call.
    EXPECT_EQ(rig.calls, Calls { "tip:hello" });
    for (LONG type : { 66, 68, 81, 87 })
        EXPECT_EQ(Command(type, EventData {}), 0) << type;
}

// Each command is given its object as a reference or as an id number. The event merely names the
// object, and removal goes through the manager; the event frees nothing but a block of its own.
TEST_F(GameBaseEventsTest, ObjectCommandsNameTheirObjectAndNeverFreeIt)
{
    // 94: a reference or an id destroys the entity; a block is no entity.
    CCanvasEntity* second = rig.game.CreateBlankPlane(2, 10, 10, 4, 4, 0);
    // Ids are read before each command, because the pointers must not be used once the object is
    // gone.
    const LONG secondId = second->GetId();
    int frees = 0;
    EXPECT_EQ(Command(SYS_DESTROY_ENTITY, EventData::MakeBlock<Counted>(frees)), 0);
    EXPECT_NE(rig.game.FindEntity(secondId), nullptr);
    EXPECT_EQ(frees, 1); // only the event's own block
    EXPECT_EQ(Command(SYS_DESTROY_ENTITY, EventData::FromReference<CEntity>(second)), 0);
    EXPECT_EQ(rig.game.FindEntity(secondId), nullptr);
    const LONG planeId = plane->GetId();
    // Sent through the queue this time, to show that the id works there as it does in a direct
    // call.
    rig.game.PostEvent(SYS_DESTROY_ENTITY, EventData::FromNumber(planeId), 0, POST_QUEUED);
    rig.game.DispatchEvents();
    EXPECT_EQ(rig.game.FindEntity(planeId), nullptr);

    // 95: the control record goes.
    CEngineControl* spare = rig.game.CreateControl();
    const LONG spareId = spare->GetId();
    EXPECT_EQ(Command(SYS_DELETE_CONTROL, EventData::FromReference<CEngineControl>(spare)), 0);
    EXPECT_EQ(rig.game.GetObjectManager().FindControl(spareId), nullptr);
    const LONG nextId = rig.game.CreateControl()->GetId();
    EXPECT_EQ(Command(SYS_DELETE_CONTROL, EventData::FromNumber(nextId)), 0);
    EXPECT_EQ(rig.game.GetObjectManager().FindControl(nextId), nullptr);

    // 93: the object leaves through its own Unregister (its control with it).
    int deleted = 0;
    auto* owner = rig.game.GetObjectManager().RegisterObject(std::make_unique<RecordingOwner>("owner", rig.calls));
    owner->SetCore(&rig.game.GetObjectManager());
    // The owner counts its own destruction here, so a value of 1 also rules out a second deletion
    // when the event itself is released.
    owner->deleted = &deleted;
    CEngineControl* ownControl = rig.game.CreateControl();
    ownControl->SetOwner(owner);
    rig.game.PostEvent(SYS_UNREGISTER, EventData::FromReference<CCoreClass>(owner), 0, POST_QUEUED);
    rig.game.DispatchEvents();
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(rig.game.GetObjectManager().IsRegistered(owner));
}

} // namespace
