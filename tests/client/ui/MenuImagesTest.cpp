// Menu item pictures by resource id: a bitmap resource split into pictures of
// the menu's icon size, its greys shown in the button colours of the moment
// when it has at most 16 colours, the button face transparent; a command the
// (absent) toolbar does not know shows the first picture, a missing bitmap none.
#include "client/ui/MenuImages.h"

#include "client/ui/IconMenu.h"
#include "platform/base/Paths.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ImageList.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDir.h"
#include "tools/make-assets/ImageWriters.h"

#include <QApplication>
#include <QPalette>
#include <filesystem>
#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Two 16 x 15 pictures side by side in the standard greys: the first a red and
// a black pixel on the face colour, the second all red.
WriterImage ToolbarPicture()
{
    WriterImage image;
    image.width = 2 * CIconMenu::kIconWidth;
    image.height = CIconMenu::kIconHeight;
    image.palette = { kBlack, RGB(128, 128, 128), kFace, RGB(255, 255, 255), kRed };
    image.indices.assign(image.width * image.height, 2);
    for (int y = 0; y < image.height; ++y)
        for (int x = CIconMenu::kIconWidth; x < image.width; ++x)
            image.indices[y * image.width + x] = 4;
    image.indices[3 * image.width + 3] = 4;
    image.indices[5 * image.width + 5] = 0;
    return image;
}

// The same picture in true colour.
WriterImage TrueColour(const WriterImage& indexed)
{
    WriterImage image = indexed;
    image.colours.clear();
    for (const BYTE index : indexed.indices) {
        const COLORREF c = indexed.palette[index];
        image.colours.push_back(0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    }
    image.indices.clear();
    image.palette.clear();
    return image;
}

class MenuImagesTest : public testing::Test {
protected:
    MenuImagesTest()
        : previousPalette(QApplication::palette())
    {
        std::filesystem::create_directories(folder.File("res/bitmap"));
        QPalette palette = previousPalette;
        palette.setColor(QPalette::Button, QColor(212, 208, 200));
        palette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
        QApplication::setPalette(palette);
    }
    ~MenuImagesTest() override
    {
        QApplication::setPalette(previousPalette);
    }

    void WriteBitmap(int bits) const
    {
        testing_support::WriteFile(folder.File("res/bitmap/162.bmp"), WriteBmp(bits > 8 ? TrueColour(ToolbarPicture()) : ToolbarPicture(), bits));
    }

    QPalette previousPalette;
    testing_support::TempDir folder;
    testing_support::ScopedProgramFolder programFolder { folder.Path() };
};

TEST_F(MenuImagesTest, ABitmapOfFewColoursShowsItsGreysInTheButtonColoursAndItsFaceIsTransparent)
{
    struct Case {
        int bits;
        COLORREF black; // what the black pixel shows
        bool faceTransparent;
    };
    const Case cases[] = {
        { 4, GetSysColor(COLOR_BTNTEXT), true }, // mapped: the grey face becomes the button face, the mask
        { 24, kBlack, false }, // true colour keeps its pixels; its grey is not the button face
    };
    for (const Case& c : cases) {
        WriteBitmap(c.bits);
        ImageList list(CIconMenu::kIconWidth, CIconMenu::kIconHeight);
        ASSERT_EQ(AddImage(list, 162, GetSysColor(COLOR_BTNFACE)), 2) << c.bits;
        const QImage first = list.Image(0);
        EXPECT_EQ(qAlpha(first.pixel(0, 0)) == 0, c.faceTransparent) << c.bits;
        EXPECT_EQ(first.pixel(3, 3), qRgb(255, 0, 0)) << c.bits;
        EXPECT_EQ(first.pixel(5, 5), qRgb(GetRValue(c.black), GetGValue(c.black), GetBValue(c.black))) << c.bits;
        EXPECT_EQ(list.Image(1).pixel(8, 8), qRgb(255, 0, 0)) << c.bits;
    }
}

TEST_F(MenuImagesTest, AnItemByImageIdShowsTheFirstPictureAndAMissingBitmapNone)
{
    WriteBitmap(4);
    int image = 7;
    EXPECT_FALSE(FindToolbarImage(100, 162, image)) << "the program has no toolbars";

    CIconMenu menu;
    ASSERT_TRUE(menu.AppendItem("有图", MF_STRING, 100, 162));
    ASSERT_TRUE(menu.AppendItem("无图", MF_STRING, 101, 161));
    ASSERT_TRUE(menu.AppendItem("也无图", MF_STRING, 102));
    const CIconMenuItem* pictured = menu.GetItem(0);
    ASSERT_NE(pictured->m_images, nullptr);
    EXPECT_EQ(pictured->m_imageIndex, 0);
    EXPECT_EQ(pictured->m_imageId, 162);
    EXPECT_EQ(pictured->m_images->Count(), 2);
    for (int i : { 1, 2 }) {
        EXPECT_EQ(menu.GetItem(i)->m_images, nullptr) << i;
        EXPECT_EQ(menu.GetItem(i)->m_imageIndex, -1) << i;
    }
    EXPECT_EQ(AddImage(*std::make_unique<ImageList>(16, 15), 161, kFace), 0);
}

} // namespace
