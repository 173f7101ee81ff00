// The screenshot's picture: the client's own window written as a JPEG and
// read back through the program's decoder.
#include "mahjong/app/WindowJpeg.h"

#include "platform/image/Picture.h"
#include "tests/support/TempDir.h"

#include <QColor>
#include <QPalette>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>

TEST(WindowJpeg, TheWindowsOwnPictureIsWrittenAtItsSizeAndColours)
{
    testing_support::TempDir folder;
    QWidget window;
    window.resize(160, 90);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(200, 40, 60));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    const std::string path = folder.File("shot.jpg");
    ASSERT_TRUE(SaveWindowAsJpeg(window, path, 75));

    const std::string bytes = testing_support::ReadFile(path);
    platform::Picture picture;
    ASSERT_TRUE(picture.Decode(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), platform::ImageFormat::Jpeg));
    EXPECT_EQ(picture.GetWidth(), 160u);
    EXPECT_EQ(picture.GetHeight(), 90u);
    const platform::PictureFrame& frame = picture.Frames().front();
    // The window's colour, within the JPEG's loss, in the middle and in a corner.
    for (const std::size_t at : { std::size_t { 45 * 160 + 80 }, std::size_t { 2 * 160 + 2 } }) {
        const DWORD pixel = frame.Colours()[at];
        EXPECT_NEAR(static_cast<int>((pixel >> 16) & 255), 200, 12) << at;
        EXPECT_NEAR(static_cast<int>((pixel >> 8) & 255), 40, 12) << at;
        EXPECT_NEAR(static_cast<int>(pixel & 255), 60, 12) << at;
    }
}
