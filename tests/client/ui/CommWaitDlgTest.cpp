/*
 * Runs a CCommWaitDlg against a fake clock and checks its layout, painting, self-hiding text, skin
 * and message forwarding. Each test builds the dialog with a skin path and the fixture's clock and
 * calls CreateModeless before anything else. ShowText then brings it up, and pixels are grabbed
 * once pumping has made it visible. The dialog's timing follows the clock the test advances, so a
 * text's seconds can be checked to the millisecond without waiting for them.
 */
#include "client/ui/CommWaitDlg.h"

#include "client/net/CommMessages.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "resources/DialogIds.h"
#include "tests/client/ui/ClientUiTestSupport.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/TempDir.h"

#include <QImage>
#include <gtest/gtest.h>

using client_test::PixelAt;
using client_test::PumpUntil;
using testing_support::Gbk;

namespace {

// The font substitutes go in before a dialog exists, because dialog units, and with them the
// expected rectangles, depend on the font. GoogleTest makes a new fixture for each test, so the
// clock starts at 5000 again each time.
class CommWaitDlgTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ui::InstallFontSubstitutes(); }
    platform::FakeTickClock clock { 5000 };
};

} // namespace

TEST_F(CommWaitDlgTest, IsLaidOutFromTemplate142AndDrawnInTheButtonFaceWithoutASkin)
{
    CCommWaitDlg dialog("", clock);
    dialog.CreateModeless();
    EXPECT_FALSE(dialog.isVisible());
    const platform::ui::DialogUnits& units = dialog.Units();
    // Template sizes are dialog units; converting them with the dialog's own Units() keeps the
    // check independent of the font's pixel size.
    EXPECT_EQ(dialog.ClientRect(), (RECT { 0, 0, units.ToPixelsX(207), units.ToPixelsY(45) }));
    EXPECT_EQ(dialog.ControlRect(resources::IDC_WAIT_BAR), units.ToPixels(5, 32, 197, 9));
    EXPECT_EQ(dialog.ControlRect(resources::IDC_WAIT_TEXT), units.ToPixels(17, 12, 174, 18));
    EXPECT_FALSE(dialog.HasBackground());
    EXPECT_EQ(dialog.WaitBar().Colors()[3], CCommWaitDlg::kDefaultBarForeground);

    dialog.ShowText("正在连接游戏服务器......", 0);
    ASSERT_TRUE(PumpUntil([&] { return dialog.isVisible(); }));
    const QImage image = dialog.grab().toImage();
    EXPECT_EQ(PixelAt(image, 2, 2), platform::ui::GetSysColor(platform::ui::COLOR_BTNFACE));
    const RECT bar = dialog.ControlRect(resources::IDC_WAIT_BAR);
    // Both probes lie one pixel inside the bar's edge. The right and bottom of a RECT are
    // exclusive, so the last pixel is at right - 1 and the one inside it at right - 2.
    EXPECT_EQ(PixelAt(image, bar.left + 1, bar.top + 1), dialog.WaitBar().Colors()[0]);
    EXPECT_EQ(PixelAt(image, bar.right - 2, bar.bottom - 2), dialog.WaitBar().Colors()[5]);
    const RECT text = dialog.ControlRect(resources::IDC_WAIT_TEXT);
    // Counting dark pixels shows that a caption was drawn without tying the test to exact glyph
    // shapes.
    int dark = 0;
    for (int y = text.top; y < text.bottom; ++y)
        for (int x = text.left; x < text.right; ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 30);
    EXPECT_EQ(Gbk(dialog.Text()), Gbk("正在连接游戏服务器......"));
}

TEST_F(CommWaitDlgTest, ATimedTextHidesAfterItsSecondsAndANewerTextRestartsTheTimer)
{
    CCommWaitDlg dialog("", clock);
    dialog.CreateModeless();
    dialog.ShowText("无法连接游戏服务器，请稍后再试。", 3);
    ASSERT_TRUE(PumpUntil([&] { return dialog.isVisible(); }));
    EXPECT_TRUE(dialog.WaitBar().IsRunning());
    // Three seconds are 3000 ms: at 2999 the text must still stand even though events are pumped,
    // and the next millisecond ends it.
    clock.Advance(2999);
    client_test::PumpFor(30);
    EXPECT_TRUE(dialog.isVisible());
    clock.Advance(1);
    ASSERT_TRUE(PumpUntil([&] { return !dialog.isVisible(); }));
    EXPECT_FALSE(dialog.IsTimerSet(CCommWaitDlg::kAutoHideTimerId));
    EXPECT_FALSE(dialog.WaitBar().IsRunning());

    // An earlier timer never hides a newer text.
    dialog.ShowText("first", 3);
    // Counted from "first", its own end would be 3000. "second" comes at 2000 and moves the end to
    // 5000, so the dialog must still be up at 3500 and go at 5000.
    clock.Advance(2000);
    client_test::PumpFor(20);
    dialog.ShowText("second", 3);
    clock.Advance(1500);
    client_test::PumpFor(30);
    EXPECT_TRUE(dialog.isVisible());
    clock.Advance(1500);
    ASSERT_TRUE(PumpUntil([&] { return !dialog.isVisible(); }));

    // A text without seconds stays, even where a timed one came before.
    dialog.ShowText("timed", 3);
    dialog.ShowText("stays", 0);
    clock.Advance(10000);
    client_test::PumpFor(30);
    EXPECT_TRUE(dialog.isVisible());
    dialog.HideText();
    EXPECT_FALSE(dialog.isVisible());

    // Seconds beyond a day are a day, not an overflowed moment.
    dialog.ShowText("long", 0x7FFFFFFF);
    // 0x7FFFFFFF seconds in milliseconds do not fit in 32 bits. With the cap the end is 24 hours
    // away: still shown after one hour, gone after 1 + 23.
    EXPECT_TRUE(dialog.IsTimerSet(CCommWaitDlg::kAutoHideTimerId));
    clock.Advance(3600 * 1000);
    client_test::PumpFor(30);
    EXPECT_TRUE(dialog.isVisible());
    clock.Advance(23 * 3600 * 1000);
    ASSERT_TRUE(PumpUntil([&] { return !dialog.isVisible(); }));
}

TEST_F(CommWaitDlgTest, TakesItsPictureAndBarColoursFromTheSkin)
{
    testing_support::TempDir dir;
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(QColor(10, 120, 200));
    ASSERT_TRUE(picture.save(QString::fromStdString(dir.File("CommBK.bmp")), "BMP"));
    testing_support::WriteFile(dir.File("skin.ini"),
        "[BitmapResource]\r\nCommDlgBK=commbk.BMP\r\n[CommColors]\r\nWaitBarfg=255 0 0\r\n"
        "WaitBarbg=\r\n");

    CCommWaitDlg dialog(dir.File("skin.ini"), clock);
    dialog.CreateModeless();
    EXPECT_TRUE(dialog.HasBackground()); // found without regard to case
    EXPECT_EQ(dialog.WaitBar().Colors()[3], RGB(255, 0, 0));
    dialog.ShowText("x", 0);
    ASSERT_TRUE(PumpUntil([&] { return dialog.isVisible(); }));
    const QImage image = dialog.grab().toImage();
    EXPECT_EQ(PixelAt(image, 2, 2), RGB(10, 120, 200)); // stretched over the whole client area
    // The picture is only 20 pixels wide, so its colour near the right edge shows that it was not
    // just drawn once at its own size.
    EXPECT_EQ(PixelAt(image, image.width() - 2, 2), RGB(10, 120, 200));

    // A skin change by message: a skin without a picture and with an empty foreground keeps the defaults.
    testing_support::WriteFile(dir.File("plain.ini"), "[CommColors]\r\nWaitBarfg=\r\n");
    // The path travels as a heap string that the test never deletes: ownership goes with the
    // message. WindowProc is called directly, so the new skin is in force on the next line without
    // pumping.
    dialog.WindowProc(WM_SKIN_COMMAND, reinterpret_cast<WPARAM>(new std::string(dir.File("plain.ini"))), 0);
    EXPECT_FALSE(dialog.HasBackground());
    EXPECT_EQ(dialog.SkinPath(), dir.File("plain.ini"));
    EXPECT_EQ(dialog.WaitBar().Colors()[3], CCommWaitDlg::kDefaultBarForeground);
}

TEST_F(CommWaitDlgTest, HandsTheHallsRecordsToItsHandler)
{
    CCommWaitDlg dialog("", clock);
    dialog.CreateModeless();
    // With no handler set the answer is 0; later the handler's own return value comes back through
    // WindowProc.
    EXPECT_EQ(dialog.WindowProc(0x004A, 1, 2), 0);
    WPARAM seenW = 0;
    LPARAM seenL = 0;
    dialog.SetCopyDataHandler([&](WPARAM w, LPARAM l) -> LRESULT {
        seenW = w, seenL = l;
        return 1;
    });
    EXPECT_EQ(dialog.WindowProc(0x004A, 7, 9), 1);
    EXPECT_EQ(seenW, 7u);
    EXPECT_EQ(seenL, 9);
}
