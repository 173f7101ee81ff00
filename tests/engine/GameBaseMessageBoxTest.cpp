// The engine's message box on the main object, run on the fake clock as the
// host view runs it: fading in and out by the duration, staying until its
// button is clicked through the input manager, dragged, its text cut, shown
// by the engine's command 88, and a grabbed frame of it checked on its
// pixels (MJ_FRAME_DIR names a folder to keep the PNG in).
#include "engine/input/MsgBoxButton.h"
#include "engine/scene/CanvasEntity.h"
#include "platform/base/Random.h"
#include "tests/engine/GameBaseSupport.h"
#include "tests/engine/PngFile.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using engine_testing::GameRig;
using engine_testing::kFramePassMs;
using engine_testing::RecordingOwner;

constexpr LONG kOk = 210101;
constexpr LONG kCancel = 210102;

// The fixture lends the object manager a seeded random source, so each run draws the same values.
// The destructor's body takes the pointer back while random still exists; after that the rig,
// declared last, is the first member to go.
class GameBaseMessageBoxTest : public ::testing::Test {
protected:
    GameBaseMessageBoxTest() { rig.game.GetObjectManager().SetRandomSource(&random); }
    ~GameBaseMessageBoxTest() override { rig.game.GetObjectManager().SetRandomSource(nullptr); }

    CObjectManager& Core() { return rig.game.GetObjectManager(); }
    // The box's buttons, in the order they were made.
    std::vector<CEntity*> Buttons(const CEntity& box)
    {
        // Links hold ids, not pointers, so each button is looked up. The order matters: the tests
        // take entry 0 as the button that posts kOk and entry 1 as the one that posts kCancel.
        std::vector<CEntity*> buttons;
        for (const ChildLink& link : box.GetChildLinks())
            buttons.push_back(rig.game.FindEntity(link.childId));
        return buttons;
    }
    void Click(const CEntity& target)
    {
        // An entity's position is its centre, so the pointer lands in the middle of the target.
        // The button calls pass zeros; where the click falls comes from this move, which must come
        // first.
        rig.game.OnMouseMove(0, target.GetX(), target.GetY());
        rig.game.OnLButtonDown(0, 0, 0);
        rig.game.OnLButtonUp(0, 0, 0);
    }
    // Frames until the box has faded in.
    void FadeIn(const CEntity& box)
    {
        // Brightness starts at 0.1 and climbs by at most 0.1 a pass, so about nine passes are
        // enough and 20 bounds the loop. The tolerance is there because repeated sums of 0.1 need
        // not give exactly 1.0.
        for (int i = 0; i < 20 && box.GetBrightness() < 1.0 - 1e-9; ++i)
            rig.Pass(kFramePassMs);
    }

    platform::RandomSource random { 1234 };
    // Before the engine: its owners write to it until the engine goes.
    std::vector<std::string> log;
    GameRig rig;
};

TEST_F(GameBaseMessageBoxTest, ABoxWithoutButtonsFadesInAndOutByItsDurationAndGoes)
{
    struct Case {
        LONG flags;
        LONG duration;
        double outStep;
    };
    // Flag 8 alone asks for no button: such a box could never be closed if it waited.
    for (const Case c :
        { Case { 0, 500, 0.1 }, Case { 0, 5000, 0.02 }, Case { 0, 20000, 0.01 }, Case { 8, 500, 0.1 } }) {
        const LONG entities = Core().EntityCount();
        const LONG controls = Core().ControlCount();
        const LONG id = rig.game.ShowTextBox("<break>bye", c.flags, c.duration, -1000, -1000, 100, 80, 0, 0, 0);
        ASSERT_NE(id, 0);
        const CEntity* box = rig.game.FindEntity(id);
        EXPECT_EQ(box->GetX(), 372) << "centred";
        EXPECT_EQ(box->GetY(), 355);
        EXPECT_TRUE(box->IsVisible());
        EXPECT_TRUE(box->GetChildLinks().empty()) << "no buttons";
        std::vector<double> seen { box->GetBrightness() };
        // The slowest case needs some 10 passes up and 100 down at 0.01, so 400 leaves room and
        // still ends the loop if the box never goes.
        for (int i = 0; i < 400 && rig.game.FindEntity(id) != nullptr; ++i) {
            rig.Pass(kFramePassMs);
            // The pass may have removed the box, and then the pointer dangles; so the id is asked
            // for again before the brightness is read.
            if (rig.game.FindEntity(id) != nullptr)
                seen.push_back(box->GetBrightness());
        }
        EXPECT_EQ(rig.game.FindEntity(id), nullptr) << c.duration << ": the box removes itself";
        EXPECT_EQ(Core().EntityCount(), entities);
        EXPECT_EQ(Core().ControlCount(), controls) << "its drag control went with it";

        ASSERT_GT(seen.size(), 12u);
        EXPECT_NEAR(seen[0], 0.1, 1e-9);
        const auto peak = std::max_element(seen.begin(), seen.end());
        EXPECT_NEAR(*peak, 1.0, 1e-9);
        for (auto it = seen.begin(); it + 1 <= peak; ++it)
            EXPECT_LE(*(it + 1) - *it, 0.1 + 1e-9) << c.duration << ": fading in by 0.1";
        // Past the peak (and a step that may only reach it exactly) it falls by the duration's step.
        auto down = std::find_if(peak, seen.end(), [](double b) { return b < 1.0 - 1e-9; });
        ASSERT_NE(down, seen.end());
        // The pair that ends at 0 is left out, because the last step may be shorter than the
        // others.
        for (auto it = down; it + 1 != seen.end() && *(it + 1) > 1e-9; ++it)
            EXPECT_NEAR(*it - *(it + 1), c.outStep, 1e-6) << c.duration;
        // With 0.9 to lose, this asks for about 9, 45 or 90 samples below full brightness at steps
        // of 0.1, 0.02 and 0.01, so a box that vanished halfway would fail.
        EXPECT_GE(seen.end() - down, static_cast<long>(0.9 / c.outStep)) << c.duration << ": step by step to 0";
    }
}

TEST_F(GameBaseMessageBoxTest, ABoxWithItsButtonStaysAtFullBrightnessUntilTheButtonIsClicked)
{
    const LONG entities = Core().EntityCount();
    const LONG controls = Core().ControlCount();
    const LONG objects = Core().ObjectCount();
    // Flag 1 asks for one button, which posts the first of the two event numbers; kCancel is
    // passed but gets no button.
    const LONG id = rig.game.ShowTextBox("stay<break>here", 1, 500, 300, 200, 100, 80, kOk, kCancel, 0);
    const CEntity* box = rig.game.FindEntity(id);
    ASSERT_NE(box, nullptr);
    const std::vector<CEntity*> buttons = Buttons(*box);
    ASSERT_EQ(buttons.size(), 1u) << "one 确定";
    EXPECT_EQ(buttons[0]->GetX(), box->GetX()) << "centred under the text";
    EXPECT_EQ(Core().ObjectCount(), objects + 1) << "the button is registered";

    for (int i = 0; i < 200; ++i)
        rig.Pass(kFramePassMs);
    ASSERT_NE(rig.game.FindEntity(id), nullptr) << "six seconds on, still there";
    EXPECT_DOUBLE_EQ(box->GetBrightness(), 1.0);
    EXPECT_EQ(Core().ApplyCount(), 1) << "the held fade-out waits";
    rig.calls.clear();

    Click(*buttons[0]);
    rig.Pass(kFramePassMs);
    EXPECT_EQ(rig.calls, (std::vector<std::string> { "event:" + std::to_string(kOk) }));
    EXPECT_EQ(rig.game.FindEntity(id), nullptr) << "closed by its button";
    EXPECT_EQ(Core().EntityCount(), entities);
    EXPECT_EQ(Core().ControlCount(), controls);
    EXPECT_EQ(Core().ObjectCount(), objects) << "the button went with the box";
    rig.Pass(kFramePassMs);
    EXPECT_EQ(Core().ApplyCount(), 0) << "the held fade went with the box";
}

TEST_F(GameBaseMessageBoxTest, TwoButtonsPostTheirOwnEventsToTheTarget)
{
    // Instead of target 0, the events go to this control, whose owner writes them to the log as
    // its name and the event number. The manager owns the owner object; the pointer here only
    // borrows it.
    CEngineControl* receiver = Core().CreateControl();
    auto* owner = Core().RegisterObject(std::make_unique<RecordingOwner>("receiver", log));
    owner->SetCore(&Core());
    receiver->SetOwner(owner);

    for (const bool ok : { true, false }) {
        log.clear();
        // Flag 9 is 1 and 8 together: 1 alone gives a single button, 8 alone none, both give two.
        const LONG id = rig.game.ShowTextBox("ok or not", 9, 1000, 300, 200, 100, 80, kOk, kCancel, receiver->GetId());
        const CEntity* box = rig.game.FindEntity(id);
        ASSERT_NE(box, nullptr);
        const std::vector<CEntity*> buttons = Buttons(*box);
        ASSERT_EQ(buttons.size(), 2u) << "确定 and 取消";
        // From the centre to the left edge is half the width, rounded up: a box 151 wide at x 300
        // starts at 300 - 76 = 224, and its buttons are centred at 224 + 50 and 224 + 100.
        const LONG left = box->GetX() - (box->GetWidth() + 1) / 2;
        EXPECT_EQ(buttons[0]->GetX(), left + box->GetWidth() / 3);
        EXPECT_EQ(buttons[1]->GetX(), left + 2 * box->GetWidth() / 3);
        const LONG f = rig.game.GetFontSize();
        for (const CEntity* button : buttons) {
            EXPECT_EQ(button->GetWidth(), 3 * f);
            EXPECT_EQ(button->GetHeight(), 2 * f);
            // The button is 2 * f high and centred f above the box's bottom, so the two lower
            // edges meet.
            EXPECT_EQ(button->GetY(), box->GetY() - (box->GetHeight() + 1) / 2 + box->GetHeight() - f);
            EXPECT_EQ(button->GetZ(), box->GetZ() + 1);
        }
        FadeIn(*box);
        Click(*buttons[ok ? 0 : 1]);
        rig.Pass(kFramePassMs);
        EXPECT_EQ(log, (std::vector<std::string> { "receiver:" + std::to_string(ok ? kOk : kCancel) }));
        EXPECT_EQ(rig.game.FindEntity(id), nullptr);
    }
}

TEST_F(GameBaseMessageBoxTest, DraggingTheBoxTakesItsButtonsAlong)
{
    const LONG id = rig.game.ShowTextBox("drag me<break>around<break>the table", 1, 1000, 300, 200, 100, 80, 0, 0, 0);
    const CEntity* box = rig.game.FindEntity(id);
    ASSERT_NE(box, nullptr);
    FadeIn(*box);
    const CEntity* button = Buttons(*box)[0];
    // Four pixels below the top edge, clear of the button, which lies along the bottom; a press
    // there would go to the button instead.
    const POINT from { box->GetX(), box->GetY() - box->GetHeight() / 2 + 4 };
    const LONG buttonX = button->GetX();
    const LONG buttonY = button->GetY();
    rig.game.OnMouseMove(0, from.x, from.y);
    rig.game.OnLButtonDown(0, 0, 0);
    // The move comes between press and release, which makes it a drag. 300 + 40 and 200 + 25 give
    // the expected (340, 225).
    rig.game.OnMouseMove(0, from.x + 40, from.y + 25);
    rig.Pass(kFramePassMs);
    rig.game.OnLButtonUp(0, 0, 0);
    rig.Pass(kFramePassMs);
    EXPECT_EQ(box->GetX(), 340);
    EXPECT_EQ(box->GetY(), 225);
    EXPECT_EQ(button->GetX(), buttonX + 40);
    EXPECT_EQ(button->GetY(), buttonY + 25);
    EXPECT_NE(rig.game.FindEntity(id), nullptr) << "a drag is no click";
}

TEST_F(GameBaseMessageBoxTest, ALongTextIsCutToTheFieldWithoutSplittingACharacter)
{
    // The field holds 1023 bytes and its terminator; "中" is two bytes.
    struct Case {
        std::string text;
        std::string kept;
    };
    // The rows in turn: 1021 + 2 fills the field and the second character is dropped; 1022 + 2
    // would need 1024, so the whole character goes and 1022 bytes stay; single bytes fill it to
    // 1023; a short text is untouched.
    const Case cases[] = {
        { std::string(1021, 'a') + "中文", std::string(1021, 'a') + "中" },
        { std::string(1022, 'a') + "中", std::string(1022, 'a') },
        { std::string(1023, 'a') + "bc", std::string(1023, 'a') },
        { "短", "短" },
    };
    for (const Case& c : cases) {
        rig.game.boxes.clear();
        rig.game.ShowTextBox(c.text, 0, 500, 300, 200, 100, 80, 0, 0, 0);
        ASSERT_EQ(rig.game.boxes.size(), 1u);
        EXPECT_EQ(std::string(rig.game.boxes[0].text), c.kept) << c.text.size();
    }
}

TEST_F(GameBaseMessageBoxTest, CommandEightyEightShowsTheTextInABoxAndLetsGoOfIt)
{
    auto text = std::make_shared<std::string>("脚本错误：行 3");
    std::weak_ptr<std::string> watch = text;
    // The event takes over the test's only share of the string, so watch expires just when the
    // engine has let go of it too.
    Core().PostEvent(SYS_SHOW_TEXT, EventData::FromBlock(std::move(text)));
    rig.game.DispatchEvents();
    ASSERT_EQ(rig.game.boxes.size(), 1u);
    EXPECT_EQ(std::string(rig.game.boxes[0].text), "脚本错误：行 3");
    EXPECT_EQ(rig.game.boxes[0].flags, 1) << "with its 确定";
    EXPECT_TRUE(watch.expired());
    const CEntity* box = rig.game.FindEntity(rig.game.boxes[0].planeId);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetX(), 372);
    EXPECT_EQ(Buttons(*box).size(), 1u);
}

// A two-button box grabbed once it has faded in: the green ground with its
// black border, the white text, and the white buttons with dark captions.
TEST_F(GameBaseMessageBoxTest, AGrabbedFrameShowsTheBoxItsTextAndItsButtons)
{
    const LONG id = rig.game.ShowTextBox(
        "<leftmargin=10>The table asks:<break>leave now?<break>", 9, 1000, 372, 300, 100, 80, kOk, kCancel, 0);
    const CEntity* box = rig.game.FindEntity(id);
    ASSERT_NE(box, nullptr);
    FadeIn(*box);
    rig.Pass(kFramePassMs);
    const PixelSurface* frame = rig.game.GetPresentedSurface();
    ASSERT_NE(frame, nullptr);
    const char* keep = std::getenv("MJ_FRAME_DIR");
    // An unset or empty variable falls back to the test's temporary folder. The picture is written
    // before the pixel checks, so it is there to look at when one of them fails.
    const std::string dir = keep != nullptr && *keep != '\0' ? std::string(keep) + "/" : testing::TempDir();
    EXPECT_TRUE(text_test::WritePng(dir + "message-box.png", *frame));

    const LONG w = box->GetWidth();
    const LONG h = box->GetHeight();
    const LONG left = box->GetX() - (w + 1) / 2;
    const LONG top = box->GetY() - (h + 1) / 2;
    const LONG f = rig.game.GetFontSize();
    // Each button is 3 * f wide, the left one centred at a third of the box. With f = 16 and w =
    // 97 it starts at 32 - 24 = 8, which leaves the pixel at left + 4 on the ground.
    ASSERT_GT(w, 6 * f) << "the text is wider than the two buttons";
    // Drawn at brightness 1.0, a channel may come out one step darker.
    auto near = [&](LONG x, LONG y, COLORREF colour) {
        const DWORD pixel = frame->At(static_cast<int>(x), static_cast<int>(y));
        // A COLORREF has red in its low byte, the frame has blue there, so the wanted colour is
        // converted first. Only the three colour bytes are compared, not the top one.
        const DWORD want = PixelFromColour(colour);
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = static_cast<int>((pixel >> shift) & 255) - static_cast<int>((want >> shift) & 255);
            if (d > 2 || d < -2)
                return false;
        }
        return true;
    };
    // The box's entity and its canvas have the same size: the text is drawn as it is, not stretched.
    EXPECT_EQ(static_cast<const CCanvasEntity*>(box)->State()->width, w);
    EXPECT_EQ(static_cast<const CCanvasEntity*>(box)->State()->height, h);
    EXPECT_TRUE(near(left, top + h / 2, 0x000000)) << "left border";
    EXPECT_TRUE(near(left + w - 1, top + 3, 0x000000)) << "right border";
    EXPECT_TRUE(near(left + w / 2, top, 0x000000)) << "top border";
    EXPECT_TRUE(near(left + 1, top + 1, 0x3FC069)) << "the ground inside the border";
    EXPECT_TRUE(near(left + 4, top + h - 2, 0x3FC069)) << "the ground beside the buttons";
    EXPECT_TRUE(near(left + 5, top + f, 0x3FC069)) << "the margin before the text";
    EXPECT_TRUE(near(left - 1, top + h / 2, 0x000000)) << "outside the box";

    // The text's letters, white, in the first line's height.
    int letters = 0;
    for (LONG x = left + 10; x < left + w - 1; ++x)
        for (LONG y = top + 1; y < top + f; ++y)
            letters += near(x, y, 0xFFFFFF) ? 1 : 0;
    EXPECT_GT(letters, 40) << "the first line's letters";

    for (const CEntity* button : Buttons(*box)) {
        const LONG bl = button->GetX() - (button->GetWidth() + 1) / 2;
        const LONG bt = button->GetY() - (button->GetHeight() + 1) / 2;
        EXPECT_TRUE(near(bl + 1, bt + 1, 0xFFFFFF)) << "a white button";
        int dark = 0;
        // A pixel counts as dark when its blue byte is below 0x60. The green ground, with 0x3F,
        // would count too, so the loops must stay inside the button.
        for (LONG y = bt; y < bt + button->GetHeight(); ++y)
            for (LONG x = bl + 3; x < bl + button->GetWidth() - 3; ++x)
                dark += (frame->At(static_cast<int>(x), static_cast<int>(y)) & 0xFF) < 0x60 ? 1 : 0;
        EXPECT_GT(dark, 30) << "its caption";
    }
}

} // namespace
