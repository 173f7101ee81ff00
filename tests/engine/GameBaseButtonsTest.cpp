// The main object's operations on the engine's own controls, clicked and
// hovered through the input manager on the fake clock: a button frame made
// by the engine fading in and out with the pointer (its frames grabbed and
// written to PNG files; MJ_FRAME_DIR names a folder to keep them in), its
// image buttons reset by command 67, message-box buttons, and the back
// colour of an image control.
#include "engine/input/AdvancedButton.h"
#include "engine/input/ImageButton.h"
#include "engine/input/MsgBoxButton.h"
#include "engine/objects/ButtonFrame.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/ImageEntity.h"
#include "tests/engine/ControlsTestSupport.h"
#include "tests/engine/GameBaseSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using controls_test::FramesPps;
using controls_test::SolidPng;
using engine_testing::GameRig;
using engine_testing::kFramePassMs;
using engine_testing::LogCatcher;
using engine_testing::RecordingOwner;

// The number lies above 96, outside the range the engine keeps for its own commands, so it counts
// as a game event.
constexpr LONG kGameButtonClick = 210201;
// The image buttons' looks: normal green, hovered yellow, pressed blue, disabled grey.
const std::vector<DWORD> kLooks { 0xFF00C000u, 0xFFE0E000u, 0xFF0000E0u, 0xFF808080u };

// Pictures are written to a temporary folder and loaded back through the game, so controls are
// built from real files. The tests then read back control state, event logs or pixels of the
// presented frame.
class GameBaseButtonsTest : public ::testing::Test {
protected:
    // The cells go in as left end, right end, middle piece. Their widths and colours all differ,
    // so the frame's total width and a single pixel of each piece show whether the order was kept.
    GameBaseButtonsTest()
    {
        // Left end 10 wide, right end 12, middle piece 50; all 30 high.
        skin.cells = { Picture("left.png", SolidPng(10, 30, 0xFFC00000u)),
            Picture("right.png", SolidPng(12, 30, 0xFF0000C0u)), Picture("middle.png", SolidPng(50, 30, 0xFF606060u)) };
        // The returned number is dropped because ImageButton() asks for this picture by its name.
        Load("looks.pps", FramesPps(30, 20, kLooks));
    }

    // The file is opened by its full temporary path, but the bare file name goes in as well, and
    // that is the name controls use later. The result is the number GetPicture() takes.
    std::int32_t Load(const std::string& file, const std::string& bytes)
    {
        testing_support::WriteFile(folder.File(file), bytes);
        return rig.game.LoadImage(folder.File(file), true, file.c_str(), 0xFF00FF, 0);
    }
    PictureCell Picture(const std::string& file, const std::string& bytes)
    {
        return rig.game.GetPicture(Load(file, bytes), 0);
    }
    // The manager takes ownership at registration, so the reference holds until the button is
    // unregistered. The button gets its control first and its face second.
    CImageButton& ImageButton()
    {
        auto* button = Core().RegisterWithControl(std::make_unique<CImageButton>());
        button->BuildFace("looks.pps", kGameButtonClick, EventData {}, 0);
        return *button;
    }
    CObjectManager& Core() { return rig.game.GetObjectManager(); }
    // Returns the live presented surface, not a copy, so pixels must be read before another pass
    // draws over them. The PNG is a by-product for looking at; the checks use the surface.
    const PixelSurface& Grab(const std::string& name)
    {
        // An unset and an empty variable both fall back to the test framework's temporary folder.
        // A named folder gets a slash because the file name is appended directly.
        const char* keep = std::getenv("MJ_FRAME_DIR");
        const std::string dir = keep != nullptr && *keep != '\0' ? std::string(keep) + "/" : testing::TempDir();
        EXPECT_TRUE(text_test::WritePng(dir + name + ".png", *rig.game.GetPresentedSurface()));
        return *rig.game.GetPresentedSurface();
    }
    // The cast is unchecked, so the control's face must be an image entity.
    static int LookOf(const CControlBase& button) { return static_cast<CImageEntity*>(button.GetFace())->GetFrame(); }
    // Drops alpha and the low four bits of each channel, so small blending differences pass: a red
    // of 0xC7 still reads as 0xC0, while 0xBF would read as 0xB0.
    DWORD Rgb(const PixelSurface& frame, LONG x, LONG y) const
    {
        return frame.At(static_cast<int>(x), static_cast<int>(y)) & 0xF0F0F0u;
    }

    // Members are destroyed in reverse order, so the rig goes before the log that its registered
    // owners write to and before the folder its pictures came from.
    testing_support::TempDir folder;
    std::vector<std::string> log;
    GameRig rig;
    PictureList skin;
};

// The pointer goes in over the bare frame, onto a button, back, and then out. Brightness is
// followed pass by pass, because the order of fading and enabling matters as much as the end
// state.
TEST_F(GameBaseButtonsTest, AFrameOfStyleOneFadesInOnceWithThePointerAndDisablesItsButtonsBeforeFadingOut)
{
    const LONG objects = Core().ObjectCount();
    BUTTONFRAME* frame = rig.game.CreateButtonFrame(2, &skin);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Core().ObjectCount(), objects + 1);
    ASSERT_NE(frame->GetControl(), nullptr);
    EXPECT_EQ(frame->GetControl()->GetOwner(), frame) << "a control of its own";
    CEntity* body = frame->GetFrameEntity();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetLayer(), 4);
    // The sum is 122, so the ends lie 61 either side of the body's x; the pixel checks below rely
    // on that half width.
    EXPECT_EQ(frame->GetWidth(), 10 + 12 + 2 * 50);
    frame->AddStyle(FRAME_STYLE_FADE | FRAME_STYLE_REFRESH_ENABLES);
    // Enter and leave are sent on unchanged to the frame's own control. The frame owns that
    // control, so it receives them itself.
    frame->SetHandler(EV_MOUSEENTER, EV_MOUSEENTER, frame->GetControlId());
    frame->SetHandler(EV_MOUSELEAVE, EV_MOUSELEAVE, frame->GetControlId());

    CImageButton* buttons[] = { &ImageButton(), &ImageButton() };
    for (int i = 0; i < 2; ++i) {
        frame->OnButton(i, buttons[i]->GetControl());
        // Disabled beforehand, so that finding the buttons enabled later proves the fade's end did
        // it.
        buttons[i]->Enable(0);
    }
    // The position is the frame's centre: with 122 by 30 pixels it covers x from 311 to 433 and y
    // from 285 to 315.
    body->MoveTo(372, 300);
    body->SetBrightness(0.0);
    rig.game.ShowEntity(body, 1);
    rig.Pass(kFramePassMs);
    const LONG top = 300 - 15;
    // The slot offset counts from the body's x. A point 22 to the left of the slot is clear of the
    // 30 wide button, which reaches 15, yet within the 50 wide piece, which reaches 25.
    const LONG slot0 = 372 + frame->GetSlot(0)->offsetX;
    EXPECT_EQ(Rgb(Grab("button-frame-hidden"), 372 - 61 + 3, top + 3), 0u) << "faded out: dark";

    // Over the first middle piece, beside its button.
    rig.game.OnMouseMove(0, slot0 - 22, 300);
    std::vector<double> seen;
    for (int i = 0; i < 15; ++i) {
        rig.Pass(kFramePassMs);
        seen.push_back(body->GetBrightness());
        // A resting pointer must not start another fade on top of the running one.
        EXPECT_LE(Core().ApplyCount(), 1);
    }
    // Steps of 0.1 per pass take the brightness from 0 to 1 in ten passes; the other five show
    // that it stays there.
    EXPECT_NEAR(seen[0], 0.1, 1e-9);
    // Stops at the ninth value, 0.9; the end of the fade is covered by the check of the last
    // value.
    for (std::size_t i = 1; i < 9; ++i)
        EXPECT_NEAR(seen[i] - seen[i - 1], 0.1, 1e-9) << i;
    EXPECT_DOUBLE_EQ(seen.back(), 1.0);
    EXPECT_TRUE(frame->IsShown());
    for (CImageButton* button : buttons) {
        EXPECT_EQ(button->IsEnabled(), 1) << "the fade's end enables the buttons (style 2)";
        EXPECT_DOUBLE_EQ(button->GetFace()->GetBrightness(), 1.0) << "they follow the frame";
    }
    const PixelSurface& shown = Grab("button-frame-shown");
    EXPECT_EQ(Rgb(shown, 372 - 61 + 3, top + 3), 0xC00000u) << "left end";
    EXPECT_EQ(Rgb(shown, 372 + 61 - 3, top + 3), 0x0000C0u) << "right end";
    EXPECT_EQ(Rgb(shown, slot0 - 22, top + 3), 0x606060u) << "middle piece";
    EXPECT_EQ(Rgb(shown, slot0, 300), 0x00C000u) << "the first button, enabled";

    // Onto a button and back: still inside, the frame neither leaves nor fades in again.
    rig.game.OnMouseMove(0, slot0, 300);
    rig.Pass(kFramePassMs);
    EXPECT_EQ(LookOf(*buttons[0]), CImageButton::kHovered);
    rig.game.OnMouseMove(0, slot0 - 22, 300);
    for (int i = 0; i < 3; ++i) {
        rig.Pass(kFramePassMs);
        EXPECT_EQ(Core().ApplyCount(), 0) << "no second fade";
        EXPECT_DOUBLE_EQ(body->GetBrightness(), 1.0);
    }

    // Out: the buttons go dark and disabled at once, before the frame fades.
    rig.game.OnMouseMove(0, 20, 20);
    // No pass runs between the move and these checks, so the leave has to take effect inside
    // OnMouseMove itself. Only the fade of the body waits for later passes.
    EXPECT_FALSE(frame->IsShown());
    EXPECT_DOUBLE_EQ(body->GetBrightness(), 1.0) << "not yet faded";
    for (CImageButton* button : buttons) {
        EXPECT_EQ(button->IsEnabled(), 0);
        EXPECT_EQ(LookOf(*button), CImageButton::kDisabled);
        EXPECT_EQ(static_cast<CImageEntity*>(button->GetFace())->State()->backColour, kNoBackColour);
    }
    for (int i = 0; i < 15; ++i)
        rig.Pass(kFramePassMs);
    EXPECT_DOUBLE_EQ(body->GetBrightness(), 0.0);
    EXPECT_EQ(Rgb(Grab("button-frame-faded"), slot0 - 22, top + 3), 0u) << "faded out again";
}

// The reset is a posted command, so the state is checked before and after the dispatch. An
// advanced button in the same group serves as the control that must stay as it was.
TEST_F(GameBaseButtonsTest, ResettingAGroupEnablesItsImageButtonsAndSendsThemTheirLeave)
{
    BUTTONFRAME* frame = rig.game.CreateButtonFrame(3, &skin);
    CImageButton& first = ImageButton();
    CImageButton& second = ImageButton();
    auto* advanced = Core().RegisterWithControl(std::make_unique<CAdvancedButton>());
    advanced->Create(kGameButtonClick, 0, 0, 30, 20, true);
    CControlBase* buttons[] = { &first, &second, advanced };
    for (int i = 0; i < 3; ++i) {
        frame->OnButton(i, buttons[i]->GetControl());
        buttons[i]->Enable(0);
    }
    // The second button's leave comes to the game, where it can be counted.
    second.GetControl()->SetHandler(EV_MOUSELEAVE, 210299, 0);
    // A colour other than 0 is set first, so that the reset to 0 can be seen.
    rig.game.BT_SetBackColor(first.GetControl(), 0x123456);

    rig.game.ResetButtonGroup(frame);
    EXPECT_EQ(first.IsEnabled(), 0) << "at the next dispatch";
    // Cleared here so that the list holds just what this dispatch delivers.
    rig.calls.clear();
    rig.game.DispatchEvents();
    for (CImageButton* button : { &first, &second }) {
        EXPECT_EQ(button->IsEnabled(), 1);
        EXPECT_EQ(static_cast<CImageEntity*>(button->GetFace())->State()->backColour, 0u);
        EXPECT_EQ(LookOf(*button), CImageButton::kNormal);
    }
    // The leave is posted while the reset command is being handled and still arrives in the same
    // dispatch. The first button's leave was not redirected to the game, so one entry is expected.
    EXPECT_EQ(rig.calls, (std::vector<std::string> { "event:210299" })) << "the leave entry, posted";
    EXPECT_EQ(advanced->IsEnabled(), 0) << "only image buttons are reset";

    // A frame gone before the command comes is nothing to reset.
    const LONG firstId = first.GetControlId();
    rig.game.ResetButtonGroup(frame);
    // The command is still queued at this point, so the dispatch meets a frame that is already
    // gone.
    frame->Unregister();
    rig.game.DispatchEvents();
    EXPECT_EQ(Core().FindControl(firstId), nullptr) << "its buttons went with its entity";
}

// One image control takes the colour without a log line; then a null control, a control without an
// entity and a control bound to a canvas each give their own message.
TEST_F(GameBaseButtonsTest, TheBackColourGoesOnlyToAnImageControl)
{
    LogCatcher logs;
    rig.game.SetLogOn(true);
    CImageButton& button = ImageButton();
    rig.game.BT_SetBackColor(button.GetControl(), 0x00FF00);
    EXPECT_EQ(static_cast<CImageEntity*>(button.GetFace())->State()->backColour, 0x00FF00u);
    EXPECT_TRUE(logs.lines.empty());

    struct Case {
        CEngineControl* control;
        const char* text;
    };
    CCanvasEntity* plane = rig.game.CreateBlankPlane(2, 10, 10, 4, 4, 0);
    const Case cases[] = {
        { nullptr, "BT_SetBackColor::error，控件不存在" },
        { rig.game.CreateControl(), "BT_SetBackColor::error，控件未与实体绑定" },
        { rig.game.CreateBoundControl(plane->GetId(), 144), "BT_SetBackColor::error,Object is not a BIT_SINGLE" },
    };
    for (const Case& c : cases) {
        // Emptied for each case, so a message left by the previous one cannot satisfy the check.
        logs.lines.clear();
        rig.game.BT_SetBackColor(c.control, 0x0000FF);
        EXPECT_TRUE(logs.Has(c.text)) << c.text;
    }
    EXPECT_EQ(plane->State()->backColour, kNoBackColour) << "a canvas keeps its own";
}

// Follows a button from creation through click to removal, comparing the manager's counts with
// those taken at the start to show that nothing is left over.
TEST_F(GameBaseButtonsTest, AMessageBoxButtonPostsItsEventToItsTargetAndGoesWithItsFace)
{
    CEngineControl* receiver = Core().CreateControl();
    auto* owner = Core().RegisterObject(std::make_unique<RecordingOwner>("receiver", log));
    owner->SetCore(&Core());
    receiver->SetOwner(owner);
    // Counted after the receiver and its owner exist, so both belong to the baseline.
    const LONG objects = Core().ObjectCount();
    const LONG controls = Core().ControlCount();
    const LONG entities = Core().EntityCount();

    CMsgBoxButton* hidden = rig.game.CreateMsgBoxButton(kGameButtonClick, receiver->GetId(), 100, 80, 40, 20, 0);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->GetFace()->IsVisible());
    hidden->Unregister();
    EXPECT_EQ(Core().EntityCount(), entities) << "its face went with it";

    CMsgBoxButton* button = rig.game.CreateMsgBoxButton(kGameButtonClick, receiver->GetId(), 200, 150, 60, 40, 1);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Core().ObjectCount(), objects + 1);
    const CEntity* face = button->GetFace();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetKind(), ENTITY_PLANE);
    EXPECT_EQ(face->GetLayer(), 4);
    EXPECT_EQ(face->GetX(), 200);
    EXPECT_EQ(face->GetY(), 150);
    EXPECT_EQ(face->GetWidth(), 60);
    EXPECT_EQ(face->GetHeight(), 40);
    EXPECT_TRUE(face->IsVisible());
    EXPECT_EQ(button->GetControl()->GetBindingFlags(), 144);
    // The id is kept because the face pointer must not be used after the click has removed the
    // face.
    const LONG faceId = face->GetId();

    rig.game.OnMouseMove(0, 200, 150);
    // Down and up carry the coordinates 0,0, yet the click lands on the button: the position of
    // the preceding move decides.
    rig.game.OnLButtonDown(0, 0, 0);
    rig.game.OnLButtonUp(0, 0, 0);
    // The receiver has the event before any dispatch, whereas the face is removed by the dispatch
    // that follows.
    EXPECT_EQ(log, (std::vector<std::string> { "receiver:" + std::to_string(kGameButtonClick) }));
    rig.game.DispatchEvents();
    EXPECT_EQ(Core().FindEntity(faceId), nullptr) << "without a box its own face goes";
    EXPECT_EQ(Core().ObjectCount(), objects);
    EXPECT_EQ(Core().ControlCount(), controls);

    // No canvas of no size: no button, and nothing left behind.
    EXPECT_EQ(rig.game.CreateMsgBoxButton(kGameButtonClick, 0, 10, 10, 0, 20, 1), nullptr);
    // The failure comes from the zero width, and the counts show that object, control and entity
    // are all back at the baseline.
    EXPECT_EQ(Core().ObjectCount(), objects);
    EXPECT_EQ(Core().ControlCount(), controls);
    EXPECT_EQ(Core().EntityCount(), entities);
}

} // namespace
