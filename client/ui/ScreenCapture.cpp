/*
 * Takes a picture of the primary screen, repacks its pixels as red, green, blue rows and has the
 * platform's JPEG writer store them. SaveScreenAsJpeg drives the chain: it settles on 32 or 16
 * bits from the screen's depth, ScreenBitsToRgb repacks, and WriteRgbJpeg writes and reports. A
 * missing screen, another depth or an empty grab ends it silently; failures at the file itself are
 * reported.
 */
#include "client/ui/ScreenCapture.h"

#include "foundation/DailyLog.h"
#include "platform/base/Paths.h"
#include "platform/image/JpegWriter.h"
#include "platform/ui/MessageBox.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <string>

namespace {

// 5 bits to 8: the ends stay the ends, the rest is 8v + 8.
BYTE ExpandFive(unsigned v)
{
    if (v == 0)
        return 0;
    if (v == 31)
        return 255;
    // 1 gives 16 and 30 gives 248; 31 would give 256, which a BYTE cannot hold, hence its own case
    // above.
    return static_cast<BYTE>(8 * v + 8);
}

} // namespace

std::vector<BYTE> ScreenBitsToRgb(const BYTE* bits, int width, int height, int rowBytes, int bitsPerPixel, bool topDown)
{
    if (bits == nullptr || width <= 0 || height <= 0 || (bitsPerPixel != 32 && bitsPerPixel != 16)
        || rowBytes < width * (bitsPerPixel / 8))
        return {};
    const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    std::vector<BYTE> rgb(w * h * 3);
    for (std::size_t r = 0; r < h; ++r) {
        // Output row r is the r-th row from the bottom.
        const std::size_t sourceRow = topDown ? h - 1 - r : r;
        // With three top-down rows, output row 0 reads source row 2. The step is rowBytes, not the
        // pixel width, because source rows may carry padding.
        const BYTE* row = bits + sourceRow * static_cast<std::size_t>(rowBytes);
        BYTE* out = rgb.data() + r * w * 3;
        for (std::size_t x = 0; x < w; ++x) {
            if (bitsPerPixel == 32) {
                out[3 * x] = row[4 * x + 2];
                out[3 * x + 1] = row[4 * x + 1];
                out[3 * x + 2] = row[4 * x];
            } else {
                // The low byte comes first: bytes 0x00, 0x7C make 0x7C00, which is red 31 and so
                // 255, 0, 0.
                const unsigned pixel = row[2 * x] | (row[2 * x + 1] << 8);
                out[3 * x] = ExpandFive((pixel >> 10) & 31);
                out[3 * x + 1] = ExpandFive((pixel >> 5) & 31);
                out[3 * x + 2] = ExpandFive(pixel & 31);
            }
        }
    }
    return rgb;
}

int WriteRgbJpeg(const char* path, const BYTE* rgb, int width, int height, int quality)
{
    if (rgb == nullptr || path == nullptr)
        return 0;
    std::string error;
    const platform::JpegFileResult result = platform::WriteRgbJpegFile(
        platform::ResolvePath(path), platform::RgbRows { rgb, width, height, true }, quality, error);
    if (result == platform::JpegFileResult::CannotOpen) {
        const std::string text = std::string("JpegFile :\nCan't open ") + path + "\n";
        platform::ui::MessageBox(nullptr, text, "", platform::ui::MB_OK);
        return 0;
    }
    if (result == platform::JpegFileResult::Failed) {
        WriteLog("WriteRgbJpeg: %s not written: %s", path, error.c_str());
        return 0;
    }
    return 1;
}

void SaveScreenAsJpeg(const char* path, int quality)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const int depth = screen->depth();
    const int bitsPerPixel = depth == 32 || depth == 24 ? 32 : (depth == 16 || depth == 15 ? 16 : 0);
    if (bitsPerPixel == 0)
        return;
    const QImage grabbed = screen->grabWindow(0).toImage();
    if (grabbed.isNull())
        return;
    // Converting here makes the pixel layout match bitsPerPixel whatever format the grab came in.
    const QImage image = grabbed.convertToFormat(bitsPerPixel == 32 ? QImage::Format_RGB32 : QImage::Format_RGB555);
    // Rows are read with the image's own stride, which pads 16-bit rows.
    const std::vector<BYTE> rgb = ScreenBitsToRgb(
        image.constBits(), image.width(), image.height(), static_cast<int>(image.bytesPerLine()), bitsPerPixel, true);
    // An empty result goes on as null, so WriteRgbJpeg returns before it touches the file.
    WriteRgbJpeg(path, rgb.empty() ? nullptr : rgb.data(), image.width(), image.height(), quality);
}
