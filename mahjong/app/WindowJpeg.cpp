/*
 * Grabs the window's picture, repacks it as a gapless bottom-up RGB buffer and hands that to the
 * JPEG writer.
 */
#include "mahjong/app/WindowJpeg.h"

#include "client/ui/ScreenCapture.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <vector>

bool SaveWindowAsJpeg(QWidget& window, const std::string& gbkPath, int quality)
{
    const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB888);
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return false;
    const int width = picture.width(), height = picture.height();
    // QImage pads its lines to multiples of four bytes, so rows are copied one by one without the
    // padding: a width of 5 takes 15 bytes of a 16-byte line.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<BYTE> rgb(rowBytes * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        // The writer takes the bottom row first.
        const uchar* line = picture.constScanLine(height - 1 - row);
        std::copy(line, line + rowBytes, rgb.begin() + static_cast<std::ptrdiff_t>(rowBytes * row));
    }
    return WriteRgbJpeg(gbkPath.c_str(), rgb.data(), width, height, quality) != 0;
}
