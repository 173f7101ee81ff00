/*
 * Runs the timed message box on a fake clock and checks how it can be answered and how it lays
 * itself out. Run blocks until the box ends, so each test first queues its checks with WhenShown;
 * they execute inside Run, and the box is then ended by a button, a key or the countdown. Run
 * returns 1 for the first button and 2 for the second. Layout tests compare a box against one made
 * from default settings.
 */
#include "client/ui/TimedMsgBox.h"

#include "platform/ui/Fonts.h"
#include "resources/DialogIds.h"
#include "tests/client/ui/ClientUiTestSupport.h"
#include "tests/support/GbkPrint.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <gtest/gtest.h>

using client_test::ClockDriver;
using client_test::PumpUntil;
using platform::ui::IDCANCEL;
using platform::ui::IDOK;
using testing_support::Gbk;

namespace {

class TimedMsgBoxTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ui::InstallFontSubstitutes(); }
    platform::FakeTickClock clock { 1000 };
};

// Runs code once the box is on screen.
void WhenShown(CTimedMsgBox& box, std::function<void()> action)
{
    QTimer::singleShot(0, &box, [&box, action] {
        // ADD_FAILURE does not leave the lambda, so the action still runs and can press the button
        // that lets Run return.
        if (!PumpUntil([&] { return box.isVisible(); }))
            ADD_FAILURE() << "the box never showed";
        action();
    });
}

// Sends the press and the release straight to the widget, whichever one has the focus. A repeat
// marks both events as automatic.
void PressKey(QWidget* to, int key, bool autoRepeat = false)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(to, &release);
}

} // namespace

TEST_F(TimedMsgBoxTest, TheCountdownPressesTheSecondButtonWhenItIsEnabledElseTheFirst)
{
    struct Case {
        int type;
        int expected;
        bool secondEnabled;
    };
    // Types 33, 65 and 7 enable the second button, so the countdown answers 2; types 0, 16 and 48
    // leave it disabled, so the answer falls to the first.
    for (const Case& c : { Case { 33, 2, true }, Case { 0, 1, false }, Case { 16, 1, false }, Case { 48, 1, false },
             Case { 65, 2, true }, Case { 7, 2, true } }) {
        TimedBoxSettings settings;
        settings.message = "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？";
        settings.countdown = 5;
        settings.type = c.type;
        CTimedMsgBox box(settings, nullptr, clock);
        bool secondEnabled = false;
        // Read while the box is on screen and kept for the check after Run.
        WhenShown(box, [&] { secondEnabled = box.IsControlEnabled(IDCANCEL); });
        ClockDriver driver(clock, 1000);
        EXPECT_EQ(box.Run(), c.expected) << "type " << c.type;
        EXPECT_EQ(box.Countdown(), 0);
        EXPECT_EQ(secondEnabled, c.secondEnabled) << "type " << c.type;
        // The close control follows the second button: it is enabled exactly when that button is.
        EXPECT_EQ(box.IsCloseEnabled(), c.secondEnabled);
    }
}

TEST_F(TimedMsgBoxTest, OpensWithTitleCaptionsCountdownAndSound)
{
    TimedBoxSettings settings;
    settings.message = "您的网络出现了异常，请重新登录大厅。";
    settings.title = "四人麻将";
    settings.firstCaption = "退出";
    settings.countdown = 4;
    settings.type = 33;
    std::vector<int> sounds;
    settings.playSound = [&](int id) { sounds.push_back(id); };
    CTimedMsgBox box(settings, nullptr, clock);
    WhenShown(box, [&] {
        EXPECT_EQ(Gbk(box.Caption()), Gbk("四人麻将"));
        EXPECT_EQ(Gbk(box.ControlText(IDOK)), Gbk("退出"));
        EXPECT_EQ(Gbk(box.ControlText(IDCANCEL)), Gbk("取消")); // an empty caption keeps the template's
        EXPECT_EQ(box.ControlText(resources::IDC_MSGBOX_COUNTDOWN), "4");
        // One count lasts 1000 ms, so this single step takes 4 to 3. The clock then stands still,
        // which is why Countdown is still 3 after Run.
        clock.Advance(1000);
        PumpUntil([&] { return box.ControlText(resources::IDC_MSGBOX_COUNTDOWN) == "3"; });
        EXPECT_EQ(box.ControlText(resources::IDC_MSGBOX_COUNTDOWN), "3");

        // The grabbed box: the icon, the message and the countdown are drawn where they stand.
        const QImage image = box.grab().toImage();
        // The pixel at (2, 2) stands for the bare face of the box, and differs counts the pixels
        // in a rectangle that depart from it.
        const QColor face = image.pixelColor(2, 2);
        auto differs = [&](const RECT& r) {
            int n = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    n += image.pixelColor(x, y) != face;
            return n;
        };
        EXPECT_GT(differs(box.ControlRect(resources::IDC_MSGBOX_ICON)), 50);
        EXPECT_GT(differs(box.ControlRect(resources::IDC_MSGBOX_TEXT)), 50);
        EXPECT_GT(differs(box.ControlRect(resources::IDC_MSGBOX_COUNTDOWN)), 3);
        // The strip left of the icon must match the face throughout. This guards the reference
        // pixel: had it hit something drawn, the counts above would mean nothing.
        EXPECT_EQ(differs(RECT { 0, 0, box.ControlRect(resources::IDC_MSGBOX_ICON).left, 5 }), 0);
        box.PressButton(IDOK);
    });
    EXPECT_EQ(box.Run(), 1);
    EXPECT_EQ(box.Countdown(), 3);
    // Comparing the whole list also proves that the sound was asked for once and not again as the
    // countdown moved.
    EXPECT_EQ(sounds, std::vector<int> { CTimedBoxBase::kOpenSound });
}

TEST_F(TimedMsgBoxTest, ReturnOrSpaceAnywherePressesTheFirstButtonOnceTheBoxHasBeenSeen)
{
    for (int key : { Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter }) {
        TimedBoxSettings settings;
        settings.message = "确定退出吗？";
        settings.type = 33;
        CTimedMsgBox box(settings, nullptr, clock);
        WhenShown(box, [&] {
            QWidget* second = box.Control(IDCANCEL);
            // Qt normally lets Space click the focused button, which would answer 2 here. The
            // result of 1 shows that the box takes the key before the button does.
            second->setFocus();
            // A key that arrives as the box appears (meant for the window the
            // user was typing in) and a held key's repeats answer nothing.
            PressKey(second, key);
            clock.Advance(CTimedBoxBase::kKeyGuardMs);
            PressKey(second, key, true);
            client_test::PumpFor(20);
            // An answer given too early would also make Run return 1, so this check is what
            // catches one. The short pump before it lets a pending close take effect.
            EXPECT_TRUE(box.isVisible());
            PressKey(second, key);
        });
        EXPECT_EQ(box.Run(), 1) << key;
    }
}

TEST_F(TimedMsgBoxTest, ALongMessageMakesTheBoxTallerAndMovesTheButtonsDown)
{
    TimedBoxSettings settings;
    settings.message = std::string(20, 'x')
        + "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？"
          "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？";
    // The baseline: default settings add no height, so every difference measured below comes from
    // the long message.
    CTimedMsgBox plain(TimedBoxSettings {}, nullptr, clock);
    CTimedMsgBox tall(settings, nullptr, clock);
    WhenShown(plain, [&] { plain.PressButton(IDOK); });
    EXPECT_EQ(plain.Run(), 1);
    EXPECT_EQ(plain.ExtraHeight(), 0);
    // Queued only after plain has finished. Queued earlier, it would fire inside plain's Run and
    // wait for a box that is not yet shown.
    WhenShown(tall, [&] {
        const int h = tall.ExtraHeight();
        EXPECT_GT(h, 0);
        // All the growth is one value h: the client area and the message gain it in height, and
        // the buttons and countdown move down by it. The width stays the same.
        EXPECT_EQ(tall.ClientRect().bottom, plain.ClientRect().bottom + h);
        EXPECT_EQ(tall.ClientRect().right, plain.ClientRect().right);
        EXPECT_EQ(tall.ControlRect(IDOK).top, plain.ControlRect(IDOK).top + h);
        EXPECT_EQ(tall.ControlRect(IDCANCEL).top, plain.ControlRect(IDCANCEL).top + h);
        EXPECT_EQ(tall.ControlRect(resources::IDC_MSGBOX_COUNTDOWN).top,
            plain.ControlRect(resources::IDC_MSGBOX_COUNTDOWN).top + h);
        const RECT message = tall.ControlRect(resources::IDC_MSGBOX_TEXT);
        const RECT plainMessage = plain.ControlRect(resources::IDC_MSGBOX_TEXT);
        EXPECT_EQ(message.bottom - message.top, plainMessage.bottom - plainMessage.top + h);
        tall.PressButton(IDOK);
    });
    EXPECT_EQ(tall.Run(), 1);
}

TEST_F(TimedMsgBoxTest, AGivenWidthSkipsMeasuringAndMovesTheButtonsRight)
{
    TimedBoxSettings settings;
    settings.message = std::string(400, 'x');
    // A width given by the caller replaces the measuring, so even 400 characters add no height.
    // The 40 pixels widen the client area and the message, and push the first button and the
    // countdown right.
    settings.extraWidth = 40;
    CTimedMsgBox plain(TimedBoxSettings {}, nullptr, clock);
    CTimedMsgBox wide(settings, nullptr, clock);
    WhenShown(plain, [&] { plain.PressButton(IDOK); });
    plain.Run();
    WhenShown(wide, [&] {
        EXPECT_EQ(wide.ExtraHeight(), 0);
        EXPECT_EQ(wide.ClientRect().right, plain.ClientRect().right + 40);
        EXPECT_EQ(wide.ControlRect(IDOK).left, plain.ControlRect(IDOK).left + 40);
        EXPECT_EQ(wide.ControlRect(resources::IDC_MSGBOX_COUNTDOWN).left,
            plain.ControlRect(resources::IDC_MSGBOX_COUNTDOWN).left + 40);
        EXPECT_EQ(wide.ControlRect(resources::IDC_MSGBOX_TEXT).right,
            plain.ControlRect(resources::IDC_MSGBOX_TEXT).right + 40);
        wide.PressButton(IDOK);
    });
    wide.Run();
}

TEST_F(TimedMsgBoxTest, ASingleButtonBoxCentresItsFirstButton)
{
    TimedBoxSettings settings;
    settings.singleButton = true;
    // This type enables the second button in the countdown test; singleButton hides it all the
    // same.
    settings.type = 33;
    CTimedMsgBox box(settings, nullptr, clock);
    WhenShown(box, [&] {
        EXPECT_FALSE(box.IsControlShown(IDCANCEL));
        const RECT button = box.ControlRect(IDOK);
        // The client area starts at 0, so its right edge is its width. Halving drops an odd pixel,
        // which puts the button half a pixel left of centre.
        EXPECT_EQ(button.left, (box.ClientRect().right - (button.right - button.left)) / 2);
        box.PressButton(IDOK);
    });
    EXPECT_EQ(box.Run(), 1);
}

TEST_F(TimedMsgBoxTest, WithoutASecondButtonNeitherCloseNorEscapeEndsTheBox)
{
    TimedBoxSettings settings;
    // With this type the second button is disabled, and closing, Escape and pressing that button
    // directly must all be ignored alike. Only the first button is left to end Run.
    settings.type = 16;
    CTimedMsgBox box(settings, nullptr, clock);
    WhenShown(box, [&] {
        box.close();
        PressKey(&box, Qt::Key_Escape);
        client_test::PumpFor(20);
        EXPECT_TRUE(box.isVisible());
        box.PressButton(IDCANCEL);
        client_test::PumpFor(20);
        EXPECT_TRUE(box.isVisible());
        box.PressButton(IDOK);
    });
    EXPECT_EQ(box.Run(), 1);
}
