/*
 * Builds real dialogs from one small template and checks their geometry, painting, keyboard
 * handling, control replacement and teardown. Modal cases queue their input on a timer first and
 * then call RunModal, which blocks until a button ends it. Commands pass through a recording
 * subclass, so a test can compare both the result and the ids that were sent. Expected rectangles
 * are computed with the dialog's own units, so they hold for whichever substitute font is found.
 */
#include "platform/ui/Dialog.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/GbkPrint.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace platform::ui;
using testing_support::Gbk;
using ui_test::PixelAt;

namespace {

constexpr int kText = 100;
constexpr int kHiddenText = 101;
constexpr int kDisabledButton = 102;
constexpr int kIcon = 103;

// Positions and sizes are dialog units, not pixels. The hidden, disabled and zero-sized entries
// are there for the state and icon checks, so a change here shifts several tests at once.
const ControlTemplate kControls[] = {
    { IDOK, ControlKind::Button, "确定", 10, 40, 50, 14, ControlStyle::DefaultButton },
    { IDCANCEL, ControlKind::Button, "取消", 70, 40, 50, 14 },
    { kText, ControlKind::Static, "正在连接游戏服务器......", 10, 10, 110, 20 },
    { kHiddenText, ControlKind::Static, "", 10, 30, 20, 8, ControlStyle::Hidden },
    { kDisabledButton, ControlKind::Button, "x", 130, 40, 20, 14, ControlStyle::Disabled },
    { kIcon, ControlKind::Icon, "", 130, 5, 0, 0 },
};
const DialogTemplate kTemplate { 900, "游戏", 160, 60, DialogStyle::Caption | DialogStyle::SysMenu, "宋体", 9,
    kControls };

// Both events are delivered synchronously. The release is needed as well as the press, because a
// Qt button clicks on the release of Space.
void SendKey(QWidget* to, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(to, &release);
}

class CommandLog : public Dialog {
public:
    using Dialog::Dialog;
    std::vector<int> commands;

protected:
    void OnCommand(int id) override
    {
        // Recorded before the base class acts, so the id is in the list even when the base
        // handling ends the dialog.
        commands.push_back(id);
        Dialog::OnCommand(id);
    }
};

class DialogTest : public ::testing::Test {
protected:
    // Has to come before a dialog is built, since its units are measured from the template's font.
    void SetUp() override { InstallFontSubstitutes(); }
};

} // namespace

TEST_F(DialogTest, ControlsArePlacedInDialogUnitsOfTheTemplateFont)
{
    Dialog dialog(kTemplate);
    const DialogUnits& units = dialog.Units();
    EXPECT_EQ(dialog.ClientRect(), (RECT { 0, 0, units.ToPixelsX(160), units.ToPixelsY(60) }));
    for (const ControlTemplate& c : kControls) {
        // The template gives the icon a size of 0 by 0, so the mapped size would not match; its
        // 32-pixel width is checked separately below.
        if (c.kind == ControlKind::Icon)
            continue;
        EXPECT_EQ(dialog.ControlRect(c.id), units.ToPixels(c.x, c.y, c.cx, c.cy)) << c.id;
    }
    const RECT icon = dialog.ControlRect(kIcon);
    EXPECT_EQ(icon.left, units.ToPixelsX(130));
    EXPECT_EQ(icon.right - icon.left, 32);
    EXPECT_EQ(Gbk(dialog.ControlText(kText)), Gbk("正在连接游戏服务器......"));
    EXPECT_EQ(Gbk(dialog.Caption()), Gbk("游戏"));
    EXPECT_FALSE(dialog.IsControlShown(kHiddenText));
    EXPECT_TRUE(dialog.IsControlShown(kText));
    EXPECT_FALSE(dialog.IsControlEnabled(kDisabledButton));
    EXPECT_EQ(dialog.Control(555), nullptr);
    dialog.SetControlText(555, "nothing"); // an unknown id is ignored
}

TEST_F(DialogTest, TheGrabbedDialogShowsItsBackgroundAndItsControlsInPlace)
{
    CommandLog dialog(kTemplate);
    dialog.CreateModeless();
    dialog.show();
    ASSERT_TRUE(ui_test::PumpUntil([&] { return dialog.isVisible(); }));
    const QImage image = dialog.grab().toImage();
    // With equal widths, a ControlRect can index the picture directly, without scaling.
    ASSERT_EQ(image.width(), dialog.ClientRect().right);
    EXPECT_EQ(PixelAt(image, 1, 1), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(PixelAt(image, image.width() - 2, image.height() - 2), GetSysColor(COLOR_BTNFACE));
    // The static's text leaves dark pixels inside its own rectangle only.
    const RECT text = dialog.ControlRect(kText);
    int dark = 0;
    for (int y = text.top; y < text.bottom; ++y)
        for (int x = text.left; x < text.right; ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20);
    // Something is drawn where the OK button stands.
    const RECT ok = dialog.ControlRect(IDOK);
    int differing = 0;
    // Scans one row through the button's middle; each pixel unlike the dialog face adds one.
    for (int x = ok.left; x < ok.right; ++x)
        differing += PixelAt(image, x, (ok.top + ok.bottom) / 2) != GetSysColor(COLOR_BTNFACE);
    EXPECT_GT(differing, 5);
    dialog.DestroyWindow();
}

TEST_F(DialogTest, ReturnPressesTheDefaultButtonAndEscapeSendsCancel)
{
    {
        CommandLog dialog(kTemplate);
        // The zero-delay timer cannot fire until RunModal runs the event loop. Return goes to
        // Cancel, yet the default button must win.
        QTimer::singleShot(0, &dialog, [&] { SendKey(dialog.Control(IDCANCEL), Qt::Key_Return); });
        EXPECT_EQ(dialog.RunModal(), IDOK);
        EXPECT_EQ(dialog.commands, std::vector<int> { IDOK });
    }
    {
        CommandLog dialog(kTemplate);
        QTimer::singleShot(0, &dialog, [&] { SendKey(&dialog, Qt::Key_Escape); });
        EXPECT_EQ(dialog.RunModal(), IDCANCEL);
    }
    {
        // Space on a button with the focus clicks that button.
        CommandLog dialog(kTemplate);
        QTimer::singleShot(0, &dialog, [&] { SendKey(dialog.Control(IDCANCEL), Qt::Key_Space); });
        EXPECT_EQ(dialog.RunModal(), IDCANCEL);
    }
}

TEST_F(DialogTest, WithoutAWayOutEscapeAndCloseDoNothing)
{
    CommandLog dialog(kTemplate);
    dialog.EnableControl(IDCANCEL, false);
    dialog.SetCloseEnabled(false);
    // The inner timer runs in a later turn of the loop, after Escape and close have had their
    // chance to act. The final press of OK is what lets RunModal return.
    QTimer::singleShot(0, &dialog, [&] {
        SendKey(&dialog, Qt::Key_Escape);
        dialog.close();
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_TRUE(dialog.isVisible());
            dialog.PressButton(IDCANCEL); // disabled: nothing
            dialog.PressButton(IDOK);
        });
    });
    EXPECT_EQ(dialog.RunModal(), IDOK);
    // A single entry shows that Escape, close and the press of the disabled button sent no
    // command.
    EXPECT_EQ(dialog.commands, std::vector<int> { IDOK });
}

TEST_F(DialogTest, AnAttachedControlTakesThePlaceAndIdOfTheOneItReplaces)
{
    Dialog dialog(kTemplate);
    // Taken before the swap, because afterwards the id refers to the new widget.
    const RECT before = dialog.ControlRect(kText);
    // Ownership moves into the dialog, so the returned raw pointer serves for comparison and must
    // not be deleted here.
    QWidget* attached = dialog.AttachControl(kText, std::make_unique<QWidget>());
    EXPECT_EQ(dialog.Control(kText), attached);
    EXPECT_EQ(attached->parentWidget(), &dialog);
    EXPECT_EQ(dialog.ControlRect(kText), before);
}

TEST_F(DialogTest, DestroyingRunsTheHooksOnceAndStopsTheTimers)
{
    struct Hooks : Dialog {
        using Dialog::Dialog;
        int destroyed = 0, gone = 0;
        void OnDestroy() override { ++destroyed; }
        void OnWindowGone() override { ++gone; }
    };
    Hooks dialog(kTemplate);
    dialog.CreateModeless();
    // The interval is long enough that the test does not wait for a tick; what counts is whether
    // the timer is still registered after the window goes.
    dialog.SetTimer(7, 1000);
    dialog.DestroyWindow();
    // The second call must find nothing left to do, or the counters would reach 2. The object
    // itself lives on the stack, so they stay readable.
    dialog.DestroyWindow();
    EXPECT_EQ(dialog.destroyed, 1);
    EXPECT_EQ(dialog.gone, 1);
    EXPECT_FALSE(dialog.IsTimerSet(7));
}
