// Helpers of the window tests: letting the event loop run until something
// happens, and reading pixels of grabbed pictures as COLORREF.
#pragma once

#include "platform/base/Win32Types.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <functional>

namespace ui_test {

// Runs the event loop until the condition holds or timeoutMs passes; returns the condition.
inline bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

inline void PumpFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

inline COLORREF PixelAt(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return RGB(static_cast<BYTE>(qRed(p)), static_cast<BYTE>(qGreen(p)), static_cast<BYTE>(qBlue(p)));
}

} // namespace ui_test
