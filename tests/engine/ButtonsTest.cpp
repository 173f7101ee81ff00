// The engine's own buttons driven by the input manager: the advanced
// button's looks by state, its look record and extra buffer as plain bytes,
// the image button's four frames, sounds and hot key, the hover re-test
// after a face moves, and the message-box button closing its box.
#include "engine/input/AdvancedButton.h"
#include "engine/input/ImageButton.h"
#include "engine/input/MsgBoxButton.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/ImageEntity.h"
#include "tests/engine/ControlsTestSupport.h"
#include "tests/engine/SoundTestFolder.h"
#include "tests/support/AudioRecorder.h"

#include <array>
#include <cstring>
#include <span>

namespace {

using controls_test::ControlsRig;
using controls_test::DrainCount;
using engine_testing::LogCatcher;
using testing_support::AudioEvent;

constexpr LONG kButtonClick = 210001;

ButtonDataBlock Copy(std::span<const std::byte> bytes)
{
    return ButtonDataBlock(bytes.begin(), bytes.end());
}

// One button goes through the states in a row, each check starting from what the step before left.
// Brightness is 1.0 when hovered, 0.8 when the pointer is away and 0.3 when pressed or disabled,
// so the state bits are checked as well where brightness alone cannot tell.
TEST(AdvancedButton, BrightnessFollowsPointerPressAndEnabledState)
{
    ControlsRig rig;
    auto& button = rig.Make<CAdvancedButton>();
    // The position is the centre, so the face spans x 70 to 130 and y 85 to 115; (100, 100) is
    // inside it and (10, 10) outside.
    ASSERT_EQ(button.Create(kButtonClick, 100, 100, 60, 30, true), 1);
    button.SetSolidFace(0x00C000, 1);
    const CEntity* face = button.GetFace();
    ASSERT_NE(face, nullptr);
    CInputManager& in = *rig.input;
    auto brightness = [&] { return face->GetBrightness(); };

    EXPECT_DOUBLE_EQ(brightness(), 1.0) << "a new button's state counts as hovered until the pointer first leaves";
    in.OnMouseMove(100, 100);
    EXPECT_DOUBLE_EQ(brightness(), 1.0) << "entered";
    in.OnLButtonDown();
    EXPECT_DOUBLE_EQ(brightness(), 0.3) << "pressed";
    EXPECT_EQ(button.GetLook().state & BUTTON_PRESSED, BUTTON_PRESSED);
    in.OnLButtonUp();
    EXPECT_DOUBLE_EQ(brightness(), 1.0) << "released";
    EngineEvent click = rig.core.PopEvent();
    EXPECT_EQ(click.type, kButtonClick) << "the click goes to the game";
    EXPECT_EQ(click.target, 0);
    in.OnMouseMove(10, 10);
    EXPECT_DOUBLE_EQ(brightness(), 0.8) << "left";
    in.OnMouseMove(12, 10);
    EXPECT_EQ(button.GetLook().state, BUTTON_LEFT) << "leaving twice never sets the pressed bit";

    button.Enable(0);
    EXPECT_DOUBLE_EQ(brightness(), 0.3) << "disabled";
    in.OnMouseMove(100, 100);
    EXPECT_DOUBLE_EQ(brightness(), 0.3) << "a disabled button does not light up";
    in.OnMouseMove(10, 10);
    button.Enable(1);
    EXPECT_DOUBLE_EQ(brightness(), 0.8) << "enabled";
    in.OnMouseMove(100, 100);
    EXPECT_DOUBLE_EQ(brightness(), 1.0) << "entered again";
    EXPECT_EQ(DrainCount(rig.core, kButtonClick), 0);

    // Redrawing a hidden button leaves it in the normal look.
    button.Hide();
    // The pointer still lies over the face, yet hidden counts as not hovered: the bit must be gone
    // and the brightness 0.8, not 1.0.
    button.Redraw();
    EXPECT_DOUBLE_EQ(brightness(), 0.8);
    EXPECT_EQ(button.GetLook().state & BUTTON_HOVERED, 0);
}

TEST(AdvancedButton, HotKeyClicksOnlyWhileEnabledAndShown)
{
    ControlsRig rig;
    auto& button = rig.Make<CAdvancedButton>();
    button.Create(kButtonClick, 100, 100, 60, 30, true);
    button.SetHotKey('K');
    button.SetHandler(EV_KEYDOWN, 0);
    button.SetCapture();
    CInputManager& in = *rig.input;

    // Each count also empties the queue, so a click found by one check is not found again by the
    // next.
    in.OnKeyDown('J', 1, 0);
    EXPECT_EQ(DrainCount(rig.core, kButtonClick), 0) << "another key";
    in.OnKeyDown('K', 1, 0);
    EXPECT_EQ(DrainCount(rig.core, kButtonClick), 1);
    button.Hide();
    in.OnKeyDown('K', 1, 0);
    EXPECT_EQ(DrainCount(rig.core, kButtonClick), 0) << "hidden";
    button.Show();
    button.Enable(0);
    // The key handler is set again before the key goes down, so a missing handler cannot account
    // for the silence. The button is disabled both through its own method and through the control
    // registered under its id.
    button.SetHandler(EV_KEYDOWN, 0);
    rig.core.FindControl(button.GetControlId())->Enable(0);
    in.OnKeyDown('K', 1, 0);
    EXPECT_EQ(DrainCount(rig.core, kButtonClick), 0) << "disabled";
}

// Events 72 and 73 carry the look as a plain record; 75 and 76 the game's
// buffer, bounded by both sizes; a block too small for a look is refused.
TEST(AdvancedButton, LookAndExtraBufferTravelAsPlainBytes)
{
    ControlsRig rig;
    LogCatcher log;
    auto& from = rig.Make<CAdvancedButton>();
    from.Create(kButtonClick, 50, 50, 80, 24, true);
    from.SetCaption(4, 5, "出牌", 0);
    from.SetSolidFace(0x123456, 0);
    from.SetSounds(29001, 29002, 29003);
    auto& to = rig.Make<CAdvancedButton>();
    to.Create(kButtonClick + 1, 150, 50, 80, 24, true);

    // The sender supplies the block and the button fills it in place. POST_AT_ONCE runs the
    // handler inside the call, so the record can be read as soon as the call returns.
    auto block = std::make_shared<ButtonDataBlock>(sizeof(AdvancedButtonLook));
    rig.core.PostEventTo(from.GetControlId(), BUTTON_GET_LOOK, EventData::FromBlock(block), POST_AT_ONCE);
    AdvancedButtonLook look;
    std::memcpy(&look, block->data(), sizeof look);
    EXPECT_STREQ(look.caption, "出牌");
    EXPECT_EQ(look.captionX, 4);
    EXPECT_EQ(look.solidColour, 0x123456u);
    EXPECT_EQ(look.lookMode, LOOK_SOLID);
    EXPECT_EQ(look.clickCommand, kButtonClick);
    EXPECT_EQ(look.pressSound, 29002);

    rig.core.PostEventTo(to.GetControlId(), BUTTON_SET_LOOK, EventData::FromBlock(block), POST_AT_ONCE);
    EXPECT_EQ(to.GetCaption(), "出牌");
    // The click command travels with the look: this button was created with 210002 and now carries
    // 210001.
    EXPECT_EQ(to.GetLook().clickCommand, kButtonClick);
    EXPECT_EQ(to.GetFaceCanvas()->GetX(), 150) << "the face itself is not part of the look";

    auto small = std::make_shared<ButtonDataBlock>(16, std::byte { 0x41 });
    // Sixteen bytes cannot hold a look. The set must leave the caption alone and the get must not
    // write part of a record, so the first byte stays 0x41.
    rig.core.PostEventTo(to.GetControlId(), BUTTON_SET_LOOK, EventData::FromBlock(small), POST_AT_ONCE);
    rig.core.PostEventTo(to.GetControlId(), BUTTON_GET_LOOK, EventData::FromBlock(small), POST_AT_ONCE);
    EXPECT_EQ(to.GetCaption(), "出牌");
    EXPECT_EQ((*small)[0], std::byte { 0x41 });
    EXPECT_TRUE(log.Has("too small"));

    to.ExtraBuffer().Own(ButtonDataBlock { std::byte { 1 }, std::byte { 2 }, std::byte { 3 }, std::byte { 4 } });
    auto wide = std::make_shared<ButtonDataBlock>(8, std::byte { 9 });
    // The copy takes the smaller of the two sizes: four bytes arrive and the last four of the
    // block keep their 9.
    rig.core.PostEventTo(to.GetControlId(), BUTTON_GET_EXTRA, EventData::FromBlock(wide), POST_AT_ONCE);
    EXPECT_EQ(*wide,
        (ButtonDataBlock { std::byte { 1 }, std::byte { 2 }, std::byte { 3 }, std::byte { 4 }, std::byte { 9 },
            std::byte { 9 }, std::byte { 9 }, std::byte { 9 } }));
    auto narrow = std::make_shared<ButtonDataBlock>(2, std::byte { 7 });
    rig.core.PostEventTo(to.GetControlId(), BUTTON_SET_EXTRA, EventData::FromBlock(narrow), POST_AT_ONCE);
    EXPECT_EQ(Copy(to.ExtraBuffer().Bytes()),
        (ButtonDataBlock { std::byte { 7 }, std::byte { 7 }, std::byte { 3 }, std::byte { 4 } }));
    rig.core.PostEventTo(to.GetControlId(), BUTTON_SET_EXTRA, EventData::FromBlock(wide), POST_AT_ONCE);
    EXPECT_EQ(to.ExtraBuffer().Bytes().size(), 4u) << "never written past its end";

    // A buffer the game keeps: the events reach it where it lies, and the
    // button's release leaves it alone.
    ButtonDataBlock kept(3, std::byte { 5 });
    // Borrow lets go of the four owned bytes and refers to the game's block without copying, so
    // kept must stay alive and unmoved as long as the button may use it. The set event then turns
    // 5 5 5 into 7 7 5 in kept itself.
    to.ExtraBuffer().Borrow(kept);
    EXPECT_FALSE(to.ExtraBuffer().IsOwned());
    rig.core.PostEventTo(to.GetControlId(), BUTTON_SET_EXTRA, EventData::FromBlock(narrow), POST_AT_ONCE);
    EXPECT_EQ(kept, (ButtonDataBlock { std::byte { 7 }, std::byte { 7 }, std::byte { 5 } }));
    rig.core.UnregisterObject(&to);
    EXPECT_EQ(kept, (ButtonDataBlock { std::byte { 7 }, std::byte { 7 }, std::byte { 5 } }));
}

TEST(AdvancedButton, CaptionFittedAndDrawnOnTheFace)
{
    ControlsRig rig;
    auto& button = rig.Make<CAdvancedButton>();
    button.Create(kButtonClick, 100, 60, 120, 40, true);
    button.SetSolidFace(0x202080, 0);
    button.SetBorderColor(0xFFFFFF, 0);
    button.SetTextColor(0x00FFFF, 0);
    // The caption reaches the button as a string block; fitting picks the text size and the
    // position, which the checks then read from the canvas and the look.
    rig.core.PostEventTo(
        button.GetControlId(), BUTTON_FIT_CAPTION, EventData::MakeBlock<std::string>("确定出牌"), POST_AT_ONCE);
    EXPECT_EQ(button.GetCaption(), "确定出牌");
    EXPECT_GT(button.GetLook().captionX, 0);
    const CanvasState* canvas = button.GetFaceCanvas()->State();
    ASSERT_NE(canvas, nullptr);
    EXPECT_GT(canvas->text.size, 10) << "the size chosen to fill the face";

    const PixelSurface& frame = rig.Grab();
    rig.Save("advanced-button");
    // Border white at the face's edge, the fill inside, yellow text somewhere in the middle row band.
    auto channels = [](DWORD pixel) {
        // Grabbed pixels have red above green and blue, while the colours set above are COLORREFs
        // with red in the low byte. So the fill 0x202080 must come out as red 0x80, green 0x20 and
        // blue 0x20.
        return std::array<int, 3> { int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF) };
    };
    EXPECT_GT(channels(frame.At(100 - 60, 60))[2], 240) << "the white border";
    const auto fill = channels(frame.At(100 - 50, 50));
    EXPECT_NEAR(fill[0], 0x80, 1) << "the fill";
    EXPECT_NEAR(fill[2], 0x20, 1);
    // High red and green with low blue excludes both the white border, whose blue is high, and the
    // fill, whose red is only 128. The scan covers 110 x 30 pixels, and the low bound of 20 leaves
    // room for different font shapes.
    int yellow = 0;
    for (int x = 45; x < 155; ++x)
        for (int y = 45; y < 75; ++y) {
            const auto c = channels(frame.At(x, y));
            yellow += c[0] > 200 && c[1] > 200 && c[2] < 60 ? 1 : 0;
        }
    EXPECT_GT(yellow, 20) << "caption pixels";
}

TEST(ImageButton, FourFramesShowTheStatesAndTheSoundsPlay)
{
    // The folder and the recorder are declared before the rig, so they are destroyed after it and
    // outlast the sound player inside it.
    SoundTestFolder folder;
    testing_support::AudioRecorder recorder;
    const std::string resource = folder.WriteTone("res/sound/29005.wav", 60);
    const std::string file = folder.WriteTone("sound/press.wav", 60, 990);
    ControlsRig rig;
    rig.core.GetSoundPlayer().SetSoundDir(folder.File("sound/"));
    // Normal red, hovered green, pressed blue, disabled grey.
    rig.AddFrames("face4", 20, 10, { 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF808080u });
    auto& button = rig.Make<CImageButton>();
    button.BuildFace("face4", kButtonClick, EventData {}, 0);
    // The order differs from the advanced button's: here the press sound comes first and the enter
    // sound second, while there the press sound is the second argument.
    button.SetSounds(CScriptValue("press.wav"), CScriptValue("29005"), CScriptValue(""));
    auto* face = dynamic_cast<CImageEntity*>(button.GetFace());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetX(), -100000) << "placed by the game";
    EXPECT_FALSE(face->IsVisible());
    ASSERT_NE(rig.core.FindEntity(button.GetOverlayId()), nullptr);
    button.MoveTo(60, 40);
    button.Show();
    EXPECT_EQ(rig.core.FindEntity(button.GetOverlayId())->GetX(), 60) << "the overlay follows";

    CInputManager& in = *rig.input;
    struct Step {
        const char* action;
        int frame;
        DWORD pixel;
    };
    // The steps depend on their order. Releasing returns to frame 1 because the pointer is still
    // over the face; enabling returns to frame 0 because the pointer left two steps earlier.
    const Step steps[] = { { "enter", 1, 0xFF00FF00u }, { "down", 2, 0xFF0000FFu }, { "up", 1, 0xFF00FF00u },
        { "leave", 0, 0xFFFF0000u }, { "disable", 3, 0xFF808080u }, { "enable", 0, 0xFFFF0000u } };
    for (const Step& step : steps) {
        const std::string action = step.action;
        if (action == "enter")
            in.OnMouseMove(60, 40);
        else if (action == "down")
            in.OnLButtonDown();
        else if (action == "up")
            in.OnLButtonUp();
        else if (action == "leave")
            in.OnMouseMove(200, 200);
        else
            button.Enable(action == "enable" ? 1 : 0);
        EXPECT_EQ(face->GetFrame(), step.frame) << action;
        EXPECT_EQ(rig.Grab().At(60, 40), step.pixel) << action;
        if (action == "enter") {
            // The wait takes the total of ended sounds so far, 1 and later 2. Letting each sound
            // finish before the next step fixes the order of the four story entries.
            ASSERT_TRUE(recorder.WaitFor(AudioEvent::kEnded, 1));
        }
        if (action == "down") {
            ASSERT_TRUE(recorder.WaitFor(AudioEvent::kEnded, 2));
        }
    }
    EXPECT_EQ(recorder.Story(),
        (std::vector<std::string> { "started " + resource, "ended " + resource, "started " + file, "ended " + file }))
        << "digits play the sound resource, a name the sound folder's file, the empty leave sound nothing";
    EXPECT_EQ(DrainCount(rig.core, kButtonClick), 1);
}

// The image button carries a buffer of the game's: its own, freed when the
// button is released, or the game's, which outlives the button.
TEST(ImageButton, OnlyAnExtraBufferOfItsOwnGoesAtItsRelease)
{
    ControlsRig rig;
    auto& button = rig.Make<CImageButton>();
    EXPECT_TRUE(button.ExtraBuffer().Bytes().empty());
    button.ExtraBuffer().Own(ButtonDataBlock(8, std::byte { 1 }));
    EXPECT_TRUE(button.ExtraBuffer().IsOwned());
    EXPECT_EQ(Copy(button.ExtraBuffer().Bytes()), ButtonDataBlock(8, std::byte { 1 }));
    // Release drops the owned bytes and the ownership flag together, so the buffer then looks as
    // it did when new.
    button.Release();
    EXPECT_FALSE(button.ExtraBuffer().IsOwned());
    EXPECT_TRUE(button.ExtraBuffer().Bytes().empty());

    ButtonDataBlock kept(4, std::byte { 2 });
    auto& other = rig.Make<CImageButton>();
    other.ExtraBuffer().Own(ButtonDataBlock(2));
    other.ExtraBuffer().Borrow(kept); // the one it owned goes
    EXPECT_FALSE(other.ExtraBuffer().IsOwned());
    EXPECT_EQ(other.ExtraBuffer().Bytes().data(), kept.data());
    rig.core.UnregisterObject(&other);
    EXPECT_EQ(kept, ButtonDataBlock(4, std::byte { 2 }));
}

TEST(ControlBase, MovingTheFaceFromUnderThePointerAsksForOneHoverRetest)
{
    ControlsRig rig;
    auto& button = rig.Make<CAdvancedButton>();
    button.Create(kButtonClick, 100, 100, 40, 10, true);
    button.SetSolidFace(0xFFFFFF, 1);
    rig.input->OnMouseMove(100, 100);
    ASSERT_EQ(rig.input->GetMouseState().hoveredEntity, button.GetFace()->GetId());
    DrainCount(rig.core, 0);

    button.MoveTo(200, 100);
    EXPECT_EQ(DrainCount(rig.core, SYS_HOVER_RETEST), 1) << "moved away";
    // The queued event is only a request. The test does the re-test by hand, after which nothing
    // is hovered, and a face moving from one place off the pointer to another asks for nothing.
    rig.input->RefreshHover();
    EXPECT_EQ(rig.input->GetMouseState().hoveredEntity, 0);
    button.MoveBy(5, 0);
    EXPECT_EQ(DrainCount(rig.core, SYS_HOVER_RETEST), 0) << "still away";

    // Turned a quarter round about its centre, a 40 x 10 face covers the pointer 15 below it.
    button.MoveTo(100, 85);
    EXPECT_EQ(DrainCount(rig.core, SYS_HOVER_RETEST), 0) << "15 below a face 10 high";
    // At angle 0 the face spans y 80 to 90 and misses the pointer at y 100. Turned by 90 degrees
    // it is 10 wide and 40 high, from 65 to 105, and covers it.
    button.SetAngle(90.0);
    EXPECT_EQ(DrainCount(rig.core, SYS_HOVER_RETEST), 1) << "turned over the pointer";
    rig.input->RefreshHover();
    button.Hide();
    EXPECT_EQ(DrainCount(rig.core, SYS_HOVER_RETEST), 1) << "hidden under the pointer";
}

// The box: a plane with an OK button as a child that follows it and dies
// with it, as the engine's message box builds it.
TEST(MsgBoxButton, CloseBoxPostsItsEntryThenQueuesTheWholeBoxForDestruction)
{
    ControlsRig rig;
    CEntity* box = rig.core.CreateEntity(ENTITY_PLANE, "", 160, 120, 120, 80, 0.0, 10000, true, 1.0);
    static_cast<CCanvasEntity*>(box)->Create(120, 80, 0, 0x3FC069);
    box->AttachToLayer(&rig.core.GetScreen(), 4);
    CEngineControl* receiver = rig.core.CreateControl();
    rig.AddOwner(*receiver, "receiver");

    auto& ok = rig.Make<CMsgBoxButton>();
    ok.Create(receiver->GetId(), 4242, EventData {}, 160, 140, 36, 24, true);
    ok.SetSolidFace(0xFFFFFF, 1);
    ok.SetCloseBox(1);
    // The button is never told which box to close; its face being a child of the box is the only
    // tie between them.
    rig.core.AddChild(box, ok.GetFace(), 0x1802F);
    // Both ids are noted now because the objects behind box and ok are gone by the last checks.
    const LONG boxId = box->GetId();
    const LONG okControl = ok.GetControlId();

    rig.input->OnMouseMove(160, 140);
    rig.input->OnLButtonDown();
    rig.input->OnLButtonUp();
    EXPECT_EQ(rig.log, (std::vector<std::string> { "receiver:4242" })) << "the entry goes first, at once";
    ASSERT_NE(rig.core.FindControl(okControl), nullptr) << "nothing destroyed inside the click";
    // The box is still there, since its destruction only waits in the queue, so a second click can
    // land. It must neither post the entry again nor queue another destruction.
    rig.input->OnMouseMove(161, 140);
    rig.input->OnLButtonDown();
    rig.input->OnLButtonUp();
    EXPECT_EQ(rig.log.size(), 1u) << "a box closes once";

    EngineEvent destroy = rig.core.PopEvent();
    ASSERT_EQ(destroy.type, SYS_DESTROY_ENTITY);
    EXPECT_EQ(destroy.data.Number(), boxId);
    EXPECT_EQ(rig.core.PopEvent().type, 0);
    // Nothing handles the queue here, so the test carries out the destruction itself. Destroying
    // the box takes its child face along, and the face its control, so no entity is left.
    rig.core.DestroyEntity(static_cast<LONG>(destroy.data.Number()));
    EXPECT_EQ(rig.core.FindEntity(boxId), nullptr);
    EXPECT_EQ(rig.core.FindControl(okControl), nullptr) << "the button went with its face";
    EXPECT_EQ(rig.core.EntityCount(), 0);
}

} // namespace
