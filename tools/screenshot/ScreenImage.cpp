#include "tools/screenshot/ScreenImage.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace screenshot {

std::optional<QImage> GrabPrimaryScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return std::nullopt;
    // Window 0 is the root window: everything on the screen, whoever drew it.
    const QImage image = screen->grabWindow(0).toImage();
    if (image.isNull())
        return std::nullopt;
    return image;
}

bool IsOneFlatColour(const QImage& image)
{
    if (image.isNull())
        return true;
    // One fixed pixel format, so a pixel is one word whatever the file held.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = pixels.pixel(0, 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            if (line[x] != first)
                return false;
    }
    return true;
}

} // namespace screenshot
