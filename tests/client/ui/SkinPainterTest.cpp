/*
 * Checks that a loaded skin reaches what is painted: the palette, the system colours, dialogs and
 * skinned buttons. The tests write small skins to temporary folders, load them through the
 * process-wide functions, grab widgets and compare pixels with the colours in skin.ini. Switching
 * skins must change widgets that already exist, and unloading must bring the former colours back.
 * The last test checks which file names a skin may use for its bitmaps.
 */
#include "client/ui/SkinPainter.h"

#include "client/ui/SkinButton.h"
#include "client/ui/SkinLibrary.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DrawContext.h"
#include "tests/client/ui/ClientUiTestSupport.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <gtest/gtest.h>

using client_test::PixelAt;
using namespace platform::ui;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// A single tiny control in the corner, so that pixel (5, 5) shows the dialog's own background.
const ControlTemplate kNoControls[] = { { 100, ControlKind::Static, "", 0, 0, 1, 1 } };
const DialogTemplate kPlainDialog { 901, "d", 80, 40, 0, "宋体", 9, kNoControls };

// Two skins in folders of their own, differing in every colour and picture.
struct TwoSkins {
    TwoSkins()
    {
        Write(first, "212 232 216", "96 128 104", QColor(0, 120, 0));
        Write(second, "212 220 244", "80 96 136", QColor(0, 0, 160));
    }
    // Unloads the process-wide skin even when an assertion ends a test early, and does so before
    // the two folders are removed.
    ~TwoSkins() { SkinUnload(); }
    void Write(const TempDir& folder, const char* face, const char* shadow, QColor dialog)
    {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(dialog);
        picture.save(QString::fromStdString(folder.File("dlg.bmp")), "BMP");
        // Face ends up as COLOR_BTNFACE, LeftOut as COLOR_BTNSHADOW, and DialogBK as the
        // background of dialogs that ask for it.
        WriteFile(folder.File("skin.ini"),
            std::string("[WindowColors]\r\nFace=") + face + "\r\n[FRAMECOLOR]\r\nLeftOut=" + shadow
                + "\r\n[BitmapResource]\r\nDialogBK=dlg.bmp\r\n");
    }
    std::string First() const { return first.File("skin.ini"); }
    std::string Second() const { return second.File("skin.ini"); }
    TempDir first;
    TempDir second;
};

} // namespace

TEST(SkinPainter, TheSkinsColoursBecomeThePaletteAndMissingKeysKeepTheProgramsOwn)
{
    TempDir dir;
    // A single number stands for all three channels, so Highlight=200 becomes (200, 200, 200).
    // There is no key for Base or Mid, so those must come through from the palette passed in.
    WriteFile(
        dir.File("skin.ini"), "[WindowColors]\r\nFace=1 2 3\r\nHighlight=200\r\n[FRAMECOLOR]\r\nRightOut=9 8 7\r\n");
    QPalette base;
    base.setColor(QPalette::Base, QColor(50, 60, 70));
    const QPalette palette = SkinPainter::PaletteOf(dir.File("skin.ini"), base);
    EXPECT_EQ(palette.color(QPalette::Button), QColor(1, 2, 3));
    EXPECT_EQ(palette.color(QPalette::Highlight), QColor(200, 200, 200));
    EXPECT_EQ(palette.color(QPalette::Light), QColor(9, 8, 7));
    EXPECT_EQ(palette.color(QPalette::Base), QColor(50, 60, 70));
    EXPECT_EQ(palette.color(QPalette::Mid), base.color(QPalette::Mid));
}

TEST(SkinPainter, LoadingSwitchingAndUnloadingRecolourWhatIsDrawnInSystemColours)
{
    // Read before any skin is loaded, as the value that unloading has to restore.
    const COLORREF ownFace = GetSysColor(COLOR_BTNFACE);
    TwoSkins skins;
    ASSERT_EQ(SkinLoad(skins.First().c_str(), 1), 1);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 232, 216));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(96, 128, 104));
    ASSERT_EQ(SkinSwitch(skins.Second().c_str(), 1), 1);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 220, 244));
    SkinUnload();
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), ownFace);
}

TEST(SkinPainter, TheSameDialogInTwoSkinsDiffersWhereTheSkinsDiffer)
{
    TwoSkins skins;
    ASSERT_EQ(SkinLoad(skins.First().c_str(), 1), 1);
    Dialog plain(kPlainDialog);
    Dialog skinned(kPlainDialog);
    // Only this dialog asks for the skin's background picture; the other one keeps the plain face
    // colour.
    skinppSetDialogEraseBkgnd(&skinned, 1);
    const QImage plainFirst = plain.grab().toImage();
    const QImage skinnedFirst = skinned.grab().toImage();
    EXPECT_EQ(PixelAt(plainFirst, 5, 5), RGB(212, 232, 216)) << "the skin's face";
    EXPECT_EQ(PixelAt(skinnedFirst, 5, 5), RGB(0, 120, 0)) << "the skin's dialog background";

    ASSERT_EQ(SkinSwitch(skins.Second().c_str(), 1), 1);
    EXPECT_EQ(PixelAt(plain.grab().toImage(), 5, 5), RGB(212, 220, 244));
    EXPECT_EQ(PixelAt(skinned.grab().toImage(), 5, 5), RGB(0, 0, 160)) << "a switch re-paints the dialog";

    skinppSetDialogEraseBkgnd(&skinned, 0);
    EXPECT_EQ(PixelAt(skinned.grab().toImage(), 5, 5), RGB(212, 220, 244));
}

TEST(SkinPainter, SkinnedButtonsFollowTheSkinAndTransparentOnesShowTheirParentsComposedPicture)
{
    TwoSkins skins;
    ASSERT_EQ(SkinLoad(skins.First().c_str(), 1), 1);
    QWidget table;
    table.resize(100, 60);
    auto* button = new CSkinButton(&table);
    button->setGeometry(10, 10, 30, 20);
    SkinControlOption(button, 0);
    EXPECT_EQ(PixelAt(button->grab().toImage(), 2, 2), RGB(212, 232, 216));
    ASSERT_EQ(SkinSwitch(skins.Second().c_str(), 1), 1);
    EXPECT_EQ(PixelAt(button->grab().toImage(), 2, 2), RGB(212, 220, 244));

    // The table composes its picture off-screen and hands it to the library.
    QImage composed(100, 60, QImage::Format_RGB32);
    composed.fill(QColor(0, 0, 0));
    // The button sits at (10, 10), so table pixel (12, 12) is its own pixel (2, 2). The odd colour
    // there proves that the background is taken with the right offset.
    composed.setPixel(12, 12, qRgb(250, 0, 250));
    {
        DrawContext dc(composed);
        // The context is gone before the button is grabbed, so the background must not depend on
        // it.
        EXPECT_EQ(skinppSetBackgroundDC(&table, &dc), 1);
    }
    button->SetTransparent(TRUE);
    const QImage seeThrough = button->grab().toImage();
    EXPECT_EQ(PixelAt(seeThrough, 2, 2), RGB(250, 0, 250));
    EXPECT_EQ(PixelAt(seeThrough, 3, 3), RGB(0, 0, 0));
    // Hiding drops the picture kept for this widget, so none is left under its address once the
    // table is destroyed.
    SkinBeforeHide(&table);
    EXPECT_TRUE(SkinPainter::Process().Background(&table).isNull());
}

TEST(SkinPainter, AFileNamedOutsideTheSkinsFolderIsNeverLoaded)
{
    TempDir outside;
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(QString::fromStdString(outside.File("secret.bmp")), "BMP");
    TempDir dir;
    // Path ends in a slash, so the search starts before it to cut out the last folder name:
    // /tmp/abc/ gives ../abc/secret.bmp. Both temporary folders need the same parent for this to
    // lead to the file.
    const std::string relative
        = "../" + outside.Path().substr(outside.Path().find_last_of('/', outside.Path().size() - 2) + 1) + "secret.bmp";
    WriteFile(dir.File("skin.ini"),
        "[BitmapResource]\r\nUp=" + relative + "\r\nRooted=" + outside.File("secret.bmp") + "\r\n");
    SkinLibrary library;
    ASSERT_EQ(library.Load(dir.File("skin.ini")), 1);
    // The picture exists at both places, so null here means that the name was refused, not that
    // the file was missing.
    EXPECT_EQ(library.GetBitmap("Up"), nullptr);
    EXPECT_EQ(library.GetBitmap("Rooted"), nullptr);
    // A part that is exactly two dots is refused even where the path would end up inside again, as
    // in a/../b.bmp. Backslashes separate parts too, and rooted or drive paths are refused.
    for (const char* path : { "a/../b.bmp", "..\\b.bmp", "/etc/passwd", "C:x.bmp", ".." })
        EXPECT_FALSE(IsInsideFolder(path)) << path;
    // Two dots within a longer name are ordinary characters, so a..b.bmp and ..b pass.
    for (const char* path : { "b.bmp", "sub/b.bmp", "a..b.bmp", "sub\\..b" })
        EXPECT_TRUE(IsInsideFolder(path)) << path;
}
