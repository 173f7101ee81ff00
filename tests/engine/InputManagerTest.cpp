/*
 * Plays scripted mouse, wheel and key calls into an input manager and checks which controls hear
 * of them, in what order and with what data. An input call raises an event on a control, the
 * control's handler entry for that event posts it to a target control, and that control's owner
 * writes a line such as "A:enter" to the rig's shared log. Run hands the log back and empties it,
 * while hover, press and key state stay in the input manager, so later scripts in a test continue
 * from the earlier ones.
 */
#include "tests/engine/EngineObjectsSupport.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

using engine_testing::EngineRig;
using engine_testing::RecordingOwner;

// Two controls side by side on layer 2: A centred on (100, 100) and B on
// (200, 100), each 40 x 40; every input event of theirs comes back to their
// owners at once. The global mouse control's entries go to the owner G.
class InputScene {
public:
    InputScene()
        : input(rig.StartInput())
    {
        a = AddControl(rig.AddEntity(100, 100, 40, 40), "A");
        b = AddControl(rig.AddEntity(200, 100, 40, 40), "B");
        globalReceiver = rig.core.CreateControl();
        rig.AddOwner(*globalReceiver, "G");
    }

    CEngineControl* AddControl(CEntity& entity, const std::string& name)
    {
        CEngineControl* control = rig.core.CreateBoundControl(entity.GetId(), BIND_ENGINE);
        owners[name] = &rig.AddOwner(*control, name);
        // The first argument of SetHandler is the event that triggers the entry, the second the
        // type that is posted; passing n twice keeps the two equal. The third makes the control
        // its own target, so the event reaches its owner instead of the queue.
        for (int n = EV_MOUSEMOVE; n <= EV_KEYUP; ++n)
            control->SetHandler(n, n, control->GetId());
        return control;
    }

    // The entries sit on the global mouse control but target globalReceiver, so G appears in the
    // log just for the events listed here, ahead of the same event from the other control.
    void SetGlobal(const std::vector<int>& events)
    {
        CEngineControl* global = rig.core.FindControl(rig.core.GetGlobalMouseControl());
        for (int n : events)
            global->SetHandler(n, n, globalReceiver->GetId());
    }

    // Runs actions separated by ';': "move x y", "down", "up", "rdown", "rup",
    // "mdown", "mup", "tick [n]", "leave", "wheel d", "key k", "keyup k",
    // "mark" (writes "|" into the log). Answers the log joined by spaces.
    std::string Run(const std::string& script)
    {
        std::istringstream actions(script);
        std::string action;
        while (std::getline(actions, action, ';')) {
            std::istringstream words(action);
            std::string verb;
            words >> verb;
            // Numbers an action leaves out stay 0, so "tick" runs max(0, 1) = 1 tick and "tick 3"
            // runs three. The space after a ';' is skipped when the verb is read.
            LONG p = 0, q = 0;
            words >> p >> q;
            if (verb == "move")
                input.OnMouseMove(p, q);
            else if (verb == "down")
                input.OnLButtonDown();
            else if (verb == "up")
                input.OnLButtonUp();
            else if (verb == "rdown")
                input.OnRButtonDown();
            else if (verb == "rup")
                input.OnRButtonUp();
            else if (verb == "mdown")
                input.OnMButtonDown();
            else if (verb == "mup")
                input.OnMButtonUp();
            else if (verb == "tick")
                for (LONG i = 0; i < std::max<LONG>(p, 1); ++i)
                    input.OnTick();
            else if (verb == "leave")
                input.ReleaseAll();
            else if (verb == "wheel")
                input.OnWheel(0, 0, p);
            else if (verb == "key")
                input.OnKeyDown(p, 1, 0);
            else if (verb == "keyup")
                input.OnKeyUp(p, 1, 0);
            else if (verb == "mark")
                rig.log.push_back("|");
            else
                ADD_FAILURE() << "unknown action " << verb;
        }
        std::string joined;
        for (const std::string& entry : rig.log)
            joined += (joined.empty() ? "" : " ") + entry;
        // Clearing here makes each answer cover just what was logged since the previous Run,
        // including events raised by direct calls in between. An empty script plays nothing, so
        // Run("") simply fetches those entries.
        rig.log.clear();
        return joined;
    }

    // Must stay above input: members are initialised in declaration order, and input is bound to
    // the result of rig.StartInput().
    EngineRig rig;
    CInputManager& input;
    CEngineControl* a = nullptr;
    CEngineControl* b = nullptr;
    CEngineControl* globalReceiver = nullptr;
    std::map<std::string, RecordingOwner*> owners;
};

struct Sequence {
    const char* name;
    std::vector<int> aLacks; // handler entries A does not have
    std::vector<int> global; // the global control's entries
    const char* script;
    const char* expected;
};

TEST(InputManager, PointerSequences)
{
    // A covers x from about 80 to 120 and B from 180 to 220, so x = 150 hits neither and x = 200
    // hits B. With a drag entry A gets a drag event for both moves; without one it gets a leave at
    // 150, and B's enter waits until the button is up. After a middle release B still hears
    // nothing until the pointer moves. In the hover row 8 + 7 ticks raise no hold and the
    // sixteenth does, so the move in between does not restart the count.
    const Sequence sequences[] = {
        { "enter, move within, leave", {}, {}, "move 100 100; move 101 100; move 150 100; move 200 100",
            "A:enter A:move A:move A:leave B:enter B:move" },
        { "a drag handler keeps the pointer on the pressed control", {}, { EV_LBUTTONUP, EV_CLICK, EV_DRAG },
            "move 100 100; down; move 150 100; move 200 100; up",
            "A:enter A:move A:down G:drag A:drag G:drag A:drag G:up G:click A:up A:click" },
        { "without a drag handler the press blocks the other control", { EV_DRAG }, { EV_LBUTTONUP, EV_CLICK },
            "move 100 100; down; move 150 100; move 200 100; mark; up",
            "A:enter A:move A:down A:leave | G:up G:click B:enter" },
        { "a second press three ticks later is a double click", {}, { EV_LBUTTONDOWN, EV_DBLCLICK },
            "move 100 100; down; up; tick 3; down", "A:enter A:move G:down A:down A:up A:click G:dblclick A:dblclick" },
        { "a one-pixel move in between makes it a plain press", {}, { EV_LBUTTONDOWN, EV_DBLCLICK },
            "move 100 100; down; up; move 101 100; tick 3; down",
            "A:enter A:move G:down A:down A:up A:click A:move G:down A:down" },
        { "five ticks are too late for a double click", {}, {}, "move 100 100; down; up; tick 5; down",
            "A:enter A:move A:down A:up A:click A:down" },
        { "without a double-click entry the second press is a press", { EV_DBLCLICK }, { EV_LBUTTONDOWN },
            "move 100 100; down; up; tick; down", "A:enter A:move G:down A:down A:up A:click G:down A:down" },
        { "hover hold at the sixteenth tick, again after a click", {}, { EV_HOVERHOLD, EV_HOVERMOVE },
            "move 100 100; tick 8; move 102 100; tick 7; mark; tick; mark; down; up; tick; move 103 100; move 300 300",
            "A:enter A:move A:move | G:hoverhold A:hoverhold | A:down A:up A:click G:hoverhold A:hoverhold "
            "G:hovermove A:move G:hovermove A:leave A:hovermove" },
        { "leaving the window pressed releases over the pressed control", {}, { EV_LBUTTONUP, EV_CLICK, EV_MOUSELEAVE },
            "move 100 100; down; leave", "A:enter A:move A:down G:up G:click A:up A:click G:leave A:leave" },
        { "leaving the window released only leaves", {}, { EV_LBUTTONUP, EV_MOUSELEAVE }, "move 100 100; leave",
            "A:enter A:move G:leave A:leave" },
        { "right press and a right drag", {}, { EV_RBUTTONDOWN, EV_RDRAG },
            "move 100 100; rdown; move 150 100; rup; move 200 100",
            "A:enter A:move G:rdown A:rdown G:rdrag A:rdrag A:rup A:leave B:enter B:move" },
        { "the middle press holds the press past its release", {}, {},
            "move 100 100; mdown; move 200 100; mup; mark; move 100 100",
            "A:enter A:move A:mdown A:leave | A:enter A:move" },
        { "a press over nothing is seen only globally", {}, { EV_LBUTTONDOWN, EV_LBUTTONUP, EV_CLICK },
            "move 10 10; down; up", "G:down G:up G:click" },
    };
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.name);
        InputScene scene;
        // Type 0 with target 0 clears the entry that AddControl set, which is how A comes to lack
        // a drag or double-click handler.
        for (int n : s.aLacks)
            scene.a->SetHandler(n, 0, 0);
        scene.SetGlobal(s.global);
        EXPECT_EQ(scene.Run(s.script), s.expected);
    }
}

TEST(InputManager, KeysGoToTheCaptureControlAndRepeatEachTickAfterTheDelay)
{
    InputScene scene;
    scene.SetGlobal({ EV_KEYDOWN, EV_KEYUP, EV_KEYREPEAT });
    // Without a capture control only the global one hears keys.
    EXPECT_EQ(scene.Run("key 65; keyup 65"), "G:keydown G:keyup");
    scene.rig.core.SetCaptureControl(scene.b->GetId());
    // Five ticks after the key nothing has come; the sixth brings the first repeat and each later
    // tick another. The key-up ends it, so the last ten ticks add nothing.
    EXPECT_EQ(scene.Run("key 65; tick 5; mark; tick; mark; tick 2; keyup 65; tick 10"),
        "G:keydown B:keydown | G:keyrepeat B:keyrepeat | G:keyrepeat B:keyrepeat G:keyrepeat B:keyrepeat "
        "G:keyup B:keyup");
    const MouseState& state = scene.input.GetMouseState();
    EXPECT_EQ(state.keyUp, 65);
    EXPECT_EQ(state.keyDown, 0);
    EXPECT_EQ(state.keyFlags, 0u); // the key-up's flags

    // The second argument turns up as repeatCount and the third as keyFlags. Six ticks take the
    // key just past the delay, so KEY_REPEATING is added to the flags that came with the message,
    // while keyUp still holds 65 from the earlier release.
    scene.input.OnKeyDown(66, 3, 0x1E0001);
    for (int i = 0; i < 6; ++i)
        scene.input.OnTick();
    EXPECT_EQ(state.keyFlags, 0x1E0001u | KEY_REPEATING);
    EXPECT_EQ(state.keyDown, 66);
    EXPECT_EQ(state.keyUp, 65);
    EXPECT_EQ(state.repeatCount, 3);
    // A new key message starts the delay again.
    scene.rig.log.clear();
    EXPECT_EQ(scene.Run("key 66; tick 5"), "G:keydown B:keydown");
}

TEST(InputManager, TheWheelGoesToTheFocusControlAndZeroRaisesNothing)
{
    InputScene scene;
    scene.SetGlobal({ EV_WHEELUP, EV_WHEELDOWN });
    // Placed on layer 4, since a control on another layer is refused the focus; A and B on layer 2
    // could not take it.
    CEngineControl* focus = scene.AddControl(scene.rig.AddEntity(400, 400, 20, 20, 4), "F");
    // 65536 is 0x10000: its low 16 bits are zero, and it raises nothing, just like 0.
    EXPECT_EQ(scene.Run("wheel 0; wheel 65536"), "");
    EXPECT_EQ(scene.Run("wheel 120; wheel -120"), "G:wheelup G:wheeldown");
    scene.rig.core.SetFocusControl(focus->GetId());
    // F:setfocus was logged by SetFocusControl before this script ran. The size of the turn does
    // not matter: -240 raises one wheeldown, as -120 does.
    EXPECT_EQ(scene.Run("wheel 120; wheel -240"), "F:setfocus G:wheelup F:wheelup G:wheeldown F:wheeldown");
}

TEST(InputManager, EventsCarryAFreshCopyOfThePointerStateOrTheEntrysOwnData)
{
    InputScene scene;
    RecordingOwner& a = *scene.owners["A"];
    a.keep = true;
    scene.Run("move 100 100");
    ASSERT_TRUE(a.kept);
    const std::shared_ptr<MouseState> kept = a.kept;
    EXPECT_EQ(kept->hoveredEntity, scene.a->GetEntityId());
    EXPECT_EQ(kept->hoveredControl, scene.a->GetId());
    EXPECT_EQ(kept->x, 100);
    // The first movement is counted from (0, 0). The next one, from (100, 100) to (103, 98), gives
    // dy = -2.
    EXPECT_EQ(kept->dx, 100);
    EXPECT_EQ(kept->enteredRecord.width, 40);
    scene.Run("move 103 98");
    // A kept copy stays as it was; each event got its own.
    EXPECT_EQ(kept->x, 100);
    EXPECT_NE(a.kept, kept);
    EXPECT_EQ(a.kept->x, 103);
    EXPECT_EQ(a.kept->dy, -2);

    // An entry with data of its own posts that data, the same block each time.
    a.keep = false;
    int object = 0;
    scene.a->SetHandler(EV_MOUSEMOVE, 400, scene.a->GetId(), EventData::FromReference(&object));
    scene.Run("move 104 98");
    EXPECT_EQ(a.lastData, &object);
    const EventData block = EventData::MakeBlock<int>(5);
    scene.a->SetHandler(EV_MOUSEMOVE, 400, scene.a->GetId(), block);
    scene.Run("move 105 98; move 106 98");
    EXPECT_EQ(a.lastData, block.Address());
    EXPECT_EQ(block.BlockHolders(), 2); // the caller and the entry
}

TEST(InputManager, UntargetedEntriesWaitInTheQueue)
{
    InputScene scene;
    scene.a->SetHandler(EV_CLICK, 210005, 0);
    scene.Run("move 100 100; down; up");
    EngineEvent event;
    // Other events may lie ahead in the queue and are dropped. Type 0 means the queue is empty, so
    // a missing event ends the loop and fails the check below instead of hanging.
    while ((event = scene.rig.core.PopEvent()).type != 0 && event.type != 210005) { }
    EXPECT_EQ(event.type, 210005);
    ASSERT_NE(event.data.Block<MouseState>(), nullptr);
    EXPECT_EQ(event.data.Block<MouseState>()->hoveredControl, scene.a->GetId());
}

TEST(InputManager, RefreshHoverFollowsTheSceneUnderAStillPointer)
{
    InputScene scene;
    scene.Run("move 100 100");
    CEntity* entityA = scene.rig.core.FindEntity(scene.a->GetEntityId());
    entityA->MoveTo(300, 300);
    entityA->Refresh();
    scene.input.RefreshHover();
    EXPECT_EQ(scene.Run(""), "A:leave");
    entityA->MoveTo(100, 100);
    entityA->Refresh();
    scene.input.RefreshHover();
    EXPECT_EQ(scene.Run(""), "A:enter"); // no movement: no move event
    // Not while a button is held.
    scene.Run("down");
    entityA->MoveTo(300, 300);
    entityA->Refresh();
    scene.input.RefreshHover();
    EXPECT_EQ(scene.Run(""), "");
    // A stays the hovered entity although it no longer lies under the pointer: the press holds it.
    EXPECT_EQ(scene.input.GetMouseState().hoveredEntity, entityA->GetId());
}

// Destroys the entity it is told of on the first event it gets.
class SelfDestroyingOwner : public CCoreClass {
public:
    int OnEvent(EngineEvent& event) override
    {
        if (event.type == EV_LBUTTONDOWN && entity != 0) {
            // The id is copied and the member cleared before the call, because destroying the
            // entity takes its control and this owner with it. After DestroyEntity no member may
            // be touched, so the method just returns a constant.
            const LONG id = entity;
            entity = 0;
            GetCore()->DestroyEntity(id);
        }
        return 1;
    }
    LONG entity = 0;
};

TEST(InputManager, AControlThatGoesWhileItIsPressedEndsThePress)
{
    InputScene scene;
    CEntity& face = scene.rig.AddEntity(300, 100, 40, 40);
    CEngineControl* control = scene.rig.core.CreateBoundControl(face.GetId(), BIND_ENGINE);
    auto* owner = scene.rig.core.RegisterObject(std::make_unique<SelfDestroyingOwner>());
    owner->SetCore(&scene.rig.core);
    owner->entity = face.GetId();
    control->SetOwner(owner);
    for (int n = EV_MOUSEMOVE; n <= EV_KEYUP; ++n)
        control->SetHandler(n, n, control->GetId());
    scene.SetGlobal({ EV_LBUTTONUP, EV_CLICK });
    // The press destroys the face, so the release is heard by G alone. The last move enters A,
    // which a press still held by the lost control would have blocked.
    EXPECT_EQ(scene.Run("move 300 100; down; tick; up; move 301 100; move 100 100"), "G:up G:click A:enter A:move");
    // The face's owner went with its control; the input manager and the owners of A, B and G stay.
    EXPECT_EQ(scene.rig.core.ObjectCount(), 4);
}

TEST(InputManager, TheCursorGoesToTheHostWhenChosenAndWhenApplied)
{
    InputScene scene;
    std::vector<EngineCursor> applied;
    scene.input.SetCursorSink([&](const EngineCursor& cursor) { applied.push_back(cursor); });
    scene.input.ApplyCursor(); // nothing chosen yet
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(scene.input.GetCursor(), (EngineCursor { EngineCursor::Source::System, IDC_ARROW }));
    // Any core-class object reaches the input manager's cursor.
    scene.owners["A"]->SetCursorByName(IDC_HAND);
    scene.owners["B"]->SetCursorFromResource(140);
    scene.input.ApplyCursor();
    // Each choice goes to the sink at once, and ApplyCursor then repeats the latest one: hand,
    // 140, 140.
    const std::vector<EngineCursor> expected { { EngineCursor::Source::System, IDC_HAND },
        { EngineCursor::Source::Resource, 140 }, { EngineCursor::Source::Resource, 140 } };
    EXPECT_EQ(applied, expected);
}

} // namespace
