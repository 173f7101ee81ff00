// Screen capture: captured rows of 32 and 16 bits turned into RGB, the JPEG
// written and decoded back through the real decoder, the failures, and a
// capture of the (offscreen) screen.
#include "client/ui/ScreenCapture.h"

#include "platform/base/GbkText.h"
#include "platform/base/Paths.h"
#include "platform/image/Picture.h"
#include "tests/client/ui/ClientUiTestSupport.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

platform::Picture DecodeJpegFile(const std::string& path)
{
    const std::string bytes = testing_support::ReadFile(path);
    platform::Picture picture;
    picture.Decode(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), platform::ImageFormat::Jpeg);
    return picture;
}

TEST(ScreenCapture, SixteenBitPixelsExpandTheirFiveBitsAndRowsKeepTheirStride)
{
    // Three pixels a row, 6 bytes, padded to 8 with bytes that are no pixel.
    const WORD rows[2][4] = { { 0x7FFF, 0x0421, 0x0000, 0xABAB }, { 0x7C00, 0x03E0, 0x001F, 0xABAB } };
    const std::vector<BYTE> rgb = ScreenBitsToRgb(reinterpret_cast<const BYTE*>(rows), 3, 2, 8, 16, /*topDown*/ false);
    const std::vector<BYTE> want = {
        255,
        255,
        255,
        16,
        16,
        16,
        0,
        0,
        0, // the bottom row, first as stored
        255,
        0,
        0,
        0,
        255,
        0,
        0,
        0,
        255,
    };
    EXPECT_EQ(rgb, want);
}

TEST(ScreenCapture, ThirtyTwoBitRowsComeOutBottomFirstAndOtherDepthsGiveNothing)
{
    // Two rows of two blue, green, red, unused pixels, top row first.
    const BYTE bits[] = { 1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0 };
    EXPECT_EQ(ScreenBitsToRgb(bits, 2, 2, 8, 32, true), (std::vector<BYTE> { 9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4 }));
    EXPECT_TRUE(ScreenBitsToRgb(bits, 2, 2, 8, 24, true).empty());
    EXPECT_TRUE(ScreenBitsToRgb(bits, 2, 2, 8, 8, true).empty());
    EXPECT_TRUE(ScreenBitsToRgb(bits, 4, 2, 8, 32, true).empty()); // rows shorter than their pixels
}

TEST(ScreenCapture, AKnownScreenDecodesBackWithItsTopRowFirst)
{
    testing_support::TempDir folder;
    // 32 x 24, bottom-up as captured: the top half red, the bottom half a blue ramp.
    const int width = 32, height = 24;
    std::vector<BYTE> bits(static_cast<std::size_t>(width) * height * 4);
    for (int row = 0; row < height; ++row) {
        const bool top = row >= height / 2; // stored bottom-up
        for (int x = 0; x < width; ++x) {
            BYTE* p = bits.data() + (static_cast<std::size_t>(row) * width + x) * 4;
            p[0] = top ? 0 : static_cast<BYTE>(x * 8);
            p[1] = 0;
            p[2] = top ? 220 : 0;
        }
    }
    const std::vector<BYTE> rgb = ScreenBitsToRgb(bits.data(), width, height, width * 4, 32, false);
    const std::string path = folder.File("shot.jpg");
    ASSERT_EQ(WriteRgbJpeg(path.c_str(), rgb.data(), width, height, 90), 1);
    platform::Picture picture = DecodeJpegFile(path);
    ASSERT_TRUE(picture.IsValid());
    ASSERT_EQ(picture.GetWidth(), 32u);
    ASSERT_EQ(picture.GetHeight(), 24u);
    // The picture's queries count rows from the bottom, like the capture.
    for (int y : { 2, 20 }) {
        for (int x : { 3, 16, 28 }) {
            const platform::RgbQuad got = picture.GetPixelColor(x, y);
            const bool top = y >= height / 2;
            EXPECT_NEAR(got.red, top ? 220 : 0, 12) << x << "," << y;
            EXPECT_NEAR(got.blue, top ? 0 : x * 8, 16) << x << "," << y;
        }
    }
}

TEST(ScreenCapture, NoBufferOrAMissingFolderWritesNothing)
{
    testing_support::TempDir folder;
    const BYTE rgb[3] = { 1, 2, 3 };
    EXPECT_EQ(WriteRgbJpeg(folder.File("x.jpg").c_str(), nullptr, 1, 1, 75), 0);
    EXPECT_FALSE(platform::FileExists(folder.File("x.jpg")));

    const std::string missing = folder.File("no-such-folder/shot.jpg");
    std::string seen;
    QTimer::singleShot(20, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = box->text().toStdString();
            box->accept();
        }
    });
    EXPECT_EQ(WriteRgbJpeg(missing.c_str(), rgb, 1, 1, 75), 0);
    EXPECT_EQ(seen, platform::GbkToUtf8("JpegFile :\nCan't open " + missing + "\n"));
    EXPECT_FALSE(platform::PathExists(missing));
}

TEST(ScreenCapture, TheScreenIsSavedWithItsSize)
{
    testing_support::TempDir folder;
    QWidget window;
    window.setStyleSheet("background: rgb(0, 200, 0)");
    window.setAutoFillBackground(true);
    window.setGeometry(10, 10, 120, 80);
    window.show();
    client_test::PumpFor(50);
    const std::string path = folder.File("screen.jpg");
    SaveScreenAsJpeg(path.c_str(), 75);
    platform::Picture picture = DecodeJpegFile(path);
    ASSERT_TRUE(picture.IsValid());
    const QSize size = QGuiApplication::primaryScreen()->grabWindow(0).size();
    EXPECT_EQ(picture.GetWidth(), static_cast<DWORD>(size.width()));
    EXPECT_EQ(picture.GetHeight(), static_cast<DWORD>(size.height()));
    // The window shows in it where it stands, the top row first in the file.
    const platform::RgbQuad inside = picture.GetPixelColor(70, static_cast<long>(picture.GetHeight()) - 1 - 50);
    EXPECT_NEAR(inside.green, 200, 16);
    EXPECT_NEAR(inside.red, 0, 16);
}

} // namespace
