// Letting the calling thread's messages, timers and Qt events run from a test
// body, which runs outside any event loop. For suites that run a Qt
// application and the platform's messages.
#pragma once

#include "platform/messages/Messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <thread>

namespace testing_support {

// One pass: the platform's messages and due timers, Qt's events, and the
// deleteLater that waits for an event loop.
inline void PumpOnce()
{
    platform::PumpMessages();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Pumps until the condition holds or timeoutMs passes; whether it held.
inline bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        PumpOnce();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Pumps for ms milliseconds, whatever happens meanwhile.
inline void PumpFor(int ms)
{
    PumpUntil([] { return false; }, ms);
}

// After a test whose client closed its frame: the frame's WM_QUIT, taken by
// a pump, ends the application's loop as it ends the program's, and Qt then
// ends every later event loop (a modal dialog's, a menu's) at once, until
// the application's own loop has run again. Takes any quit still queued and
// runs that loop for an instant, so the next test in the process starts
// with the application as a fresh program has it.
inline void EndApplicationLoop()
{
    PumpOnce();
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace testing_support
