// Helpers of the framework's window tests: pumping the event loop and the
// message queue, a stand-in for the main frame that records its messages,
// and a fake clock driven forward while a modal box runs.
#pragma once

#include "platform/base/TickClock.h"
#include "platform/messages/MessageTarget.h"
#include "platform/messages/Messages.h"
#include "tests/support/EventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <functional>
#include <utility>
#include <vector>

namespace client_test {

using testing_support::PumpFor;
using testing_support::PumpUntil;

inline COLORREF PixelAt(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return RGB(static_cast<BYTE>(qRed(p)), static_cast<BYTE>(qGreen(p)), static_cast<BYTE>(qBlue(p)));
}

// Records every message it takes, in order.
class RecordingWindow : public platform::MessageTarget {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::function<void(const Message&)> onMessage;
    std::vector<Message> messages;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        messages.push_back(Message { message, wParam, lParam });
        if (onMessage)
            onMessage(messages.back());
        return 0;
    }
    int Count(UINT message) const
    {
        int n = 0;
        for (const Message& m : messages)
            n += m.message == message;
        return n;
    }
};

// Moves a fake clock forward by stepMs every few real milliseconds while it lives.
class ClockDriver {
public:
    ClockDriver(platform::FakeTickClock& clock, std::uint64_t stepMs, int everyMs = 10)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [&clock, stepMs] { clock.Advance(stepMs); });
        m_timer.start(everyMs);
    }

private:
    QTimer m_timer;
};

} // namespace client_test
