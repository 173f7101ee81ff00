/*
 * Checks loading, switching and unloading of a skin.ini and the bitmaps found through it, with
 * small files written to temporary folders. The first two tests use a library of their own; the
 * last goes through the free functions, which share one library for the process.
 */
#include "client/ui/SkinLibrary.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// A failed assertion leaves just this helper; the calling test is marked as failed but runs on.
void SavePicture(const std::string& path, QColor colour, int w = 4, int h = 3)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP"));
}

} // namespace

TEST(SkinLibraryTest, LoadsSwitchesAndUnloadsSkinFiles)
{
    TempDir dir;
    SkinLibrary library;
    EXPECT_EQ(library.Load(dir.File("missing/skin.ini")), 0);
    EXPECT_EQ(library.Load(""), 0);
    EXPECT_FALSE(library.IsLoaded());
    WriteFile(dir.File("skin.ini"), "[SKIN]\r\nName=A\r\n");
    EXPECT_EQ(library.Load(dir.File("skin.ini")), 1);
    EXPECT_EQ(library.CurrentPath(), dir.File("skin.ini"));
    library.Unload();
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.GetBitmap("TableCloth"), nullptr);
}

TEST(SkinLibraryTest, HandsOutNamedBitmapsByKeyOrByFileName)
{
    TempDir dir;
    SavePicture(dir.File("cloth.bmp"), QColor(0, 64, 0), 8, 6);
    SavePicture(dir.File("MJ_ZHUANG.bmp"), QColor(200, 0, 0));
    // The spaces round the file name must be trimmed for the first key to work. MJ_ZHUANG has no
    // key here and is found as a file of that name with .bmp added.
    WriteFile(dir.File("skin.ini"), "[BitmapResource]\r\nTableCloth= cloth.bmp \r\nBroken=none.bmp\r\n");
    SkinLibrary library;
    ASSERT_EQ(library.Load(dir.File("skin.ini")), 1);

    const SkinBitmap cloth = library.GetBitmap("TableCloth");
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->size(), QSize(8, 6));
    EXPECT_EQ(cloth->pixelColor(1, 1), QColor(0, 64, 0));
    EXPECT_EQ(library.GetBitmap("TableCloth"), cloth); // one bitmap per name
    const SkinBitmap dealer = library.GetBitmap("MJ_ZHUANG");
    ASSERT_NE(dealer, nullptr);
    EXPECT_EQ(dealer->pixelColor(0, 0), QColor(200, 0, 0));
    // Null covers a key whose file is missing, a name with neither key nor file, and a name
    // pointing out of the folder.
    EXPECT_EQ(library.GetBitmap("Broken"), nullptr);
    EXPECT_EQ(library.GetBitmap("DICE1"), nullptr);
    EXPECT_EQ(library.GetBitmap("../cloth"), nullptr);

    // A bitmap handed out stays valid after the skin changes.
    TempDir other;
    WriteFile(other.File("skin.ini"), "");
    ASSERT_EQ(library.Switch(other.File("skin.ini")), 1);
    EXPECT_EQ(library.GetBitmap("TableCloth"), nullptr);
    // The library has dropped the old skin by now, so the handle itself must keep the picture
    // alive.
    EXPECT_EQ(cloth->pixelColor(1, 1), QColor(0, 64, 0));
}

TEST(SkinLibraryTest, TheProgramsCallsReachTheProcessLibrary)
{
    TempDir dir;
    SavePicture(dir.File("SplitterVerBK.bmp"), QColor(1, 2, 3));
    WriteFile(dir.File("skin.ini"), "");
    EXPECT_EQ(SkinLoad(dir.File("skin.ini").c_str(), 1), 1);
    EXPECT_NE(skinppGetBitmapRes("SplitterVerBK"), nullptr);
    EXPECT_EQ(SkinAttachFrame(nullptr, 128), 1);
    EXPECT_EQ(SkinBeforeHide(nullptr), 1);
    // The library is shared by the process, so a skin left loaded would carry over into later
    // tests.
    SkinUnload();
    EXPECT_EQ(skinppGetBitmapRes("SplitterVerBK"), nullptr);
    EXPECT_EQ(SkinSwitch(nullptr, 1), 0);
}
