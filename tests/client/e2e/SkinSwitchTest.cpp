// The skin switch as the player sees it: the skins the program ships, the
// frame's bars, the table and the waiting dialog in one skin and then the other.
#include "client/generic/GenericGameApp.h"
#include "client/ui/CommWaitDlg.h"
#include "client/ui/SkinManager.h"
#include "tests/client/e2e/support/ClientSession.h"
#include "tests/support/SharedAssetTree.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

using namespace client_e2e;

namespace {

COLORREF PixelAt(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return RGB(static_cast<BYTE>(qRed(p)), static_cast<BYTE>(qGreen(p)), static_cast<BYTE>(qBlue(p)));
}

CCommWaitDlg* WaitDialog()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* dialog = dynamic_cast<CCommWaitDlg*>(widget))
            return dialog;
    return nullptr;
}

struct Look {
    QImage splitter;
    QImage dialog;
    RECT bar {};
    QImage barPicture;
    COLORREF table = 0;
};

Look Snapshot(CGenericGameApp& app)
{
    Look look;
    CGenericFrame* frame = app.Frame();
    look.splitter = frame->Splitter()->grab().toImage();
    look.bar = frame->Splitter()->VerticalBarRects().at(0);
    const std::string picture = app.GetSkinManager()->GetBitmapResourcePath("SplitterVerBK");
    look.barPicture = QImage(QString::fromStdString(picture)).convertToFormat(QImage::Format_RGB32);
    look.table = PixelAt(frame->TableView()->grab().toImage(), 4, 4);
    if (CCommWaitDlg* dialog = WaitDialog())
        look.dialog = dialog->grab().toImage();
    return look;
}

// Each pixel of the bar that the panes leave visible is the skin's bar
// picture, tiled from the splitter's corner: each pane covers its cell and one
// pixel more on every side, so the bar's outer columns lie under the panes.
int BarPixelsOffThePattern(const Look& look)
{
    int off = 0;
    for (int y = look.bar.top; y < look.bar.top + 40; ++y)
        for (int x = look.bar.left + 1; x < look.bar.right - 1; ++x)
            off += PixelAt(look.splitter, x, y)
                != PixelAt(look.barPicture, x % look.barPicture.width(), y % look.barPicture.height());
    return off;
}

} // namespace

TEST(SkinSwitch, TheFrameTheTableAndTheWaitingDialogChangeToTheOtherSkin)
{
    ClientSession session;
    testing_support::CopySharedAssetTree(MJ_ASSETS_FOLDER, session.ProgramFolder());
    CGenericGameApp app;
    ASSERT_TRUE(app.InitInstance(session.CommandLine()));
    CSkinManager& skin = *app.GetSkinManager();
    ASSERT_NE(skin.GetPath().find("skin1"), std::string::npos) << "the first skin is the default";
    ASSERT_TRUE(PumpUntil([&] { return app.Frame()->isVisible(); }));

    const Look before = Snapshot(app);
    ASSERT_FALSE(before.barPicture.isNull());
    EXPECT_EQ(BarPixelsOffThePattern(before), 0);
    EXPECT_EQ(before.table, skin.ReadColor("CommColors", "TableColor", 0));

    const int other = 1 - skin.FindCurrentIndex();
    const std::string chosen = skin.GetSkinPathOfIndex(other);
    ASSERT_NE(chosen.find("skin2"), std::string::npos);
    // The program shows its frame maximised; the switch gives it back so.
    app.Frame()->showMaximized();
    ASSERT_TRUE(PumpUntil([&] { return app.Frame()->isMaximized(); }));
    PostMessage(app.Frame()->Handle(), WM_SKIN_COMMAND, CGameFrameWnd::kFirstSkinCommand + other, 0);
    ASSERT_TRUE(PumpUntil([&] { return skin.GetPath() == chosen && !app.Frame()->isMinimized(); }));
    EXPECT_TRUE(PumpUntil([&] { return app.Frame()->isMaximized(); })) << "a maximised frame stays maximised";

    const Look after = Snapshot(app);
    EXPECT_EQ(BarPixelsOffThePattern(after), 0) << "the bars take the new skin's picture";
    EXPECT_NE(PixelAt(before.splitter, before.bar.left + 1, before.bar.top + 3),
        PixelAt(after.splitter, after.bar.left + 1, after.bar.top + 3));
    EXPECT_EQ(after.table, skin.ReadColor("CommColors", "TableColor", 0));
    EXPECT_NE(after.table, before.table);
    ASSERT_FALSE(before.dialog.isNull());
    ASSERT_EQ(before.dialog.size(), after.dialog.size());
    EXPECT_NE(before.dialog, after.dialog) << "the waiting dialog's background and bar follow the skin";
    QDir().mkpath(QString(MJ_TEST_IMAGE_FOLDER));
    before.splitter.save(QString(MJ_TEST_IMAGE_FOLDER) + "frame-skin1.png");
    after.splitter.save(QString(MJ_TEST_IMAGE_FOLDER) + "frame-skin2.png");
    before.dialog.save(QString(MJ_TEST_IMAGE_FOLDER) + "wait-dialog-skin1.png");
    after.dialog.save(QString(MJ_TEST_IMAGE_FOLDER) + "wait-dialog-skin2.png");

    // A frame of its normal size comes back not maximised.
    app.Frame()->showNormal();
    ASSERT_TRUE(PumpUntil([&] { return !app.Frame()->isMaximized(); }));
    const std::string first = skin.GetSkinPathOfIndex(1 - other);
    PostMessage(app.Frame()->Handle(), WM_SKIN_COMMAND, CGameFrameWnd::kFirstSkinCommand + 1 - other, 0);
    ASSERT_TRUE(PumpUntil([&] { return skin.GetPath() == first && !app.Frame()->isMinimized(); }));
    PumpUntil([] { return false; }, 100);
    EXPECT_FALSE(app.Frame()->isMaximized());
    app.ExitInstance();
}
