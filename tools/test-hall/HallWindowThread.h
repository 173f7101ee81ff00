// The hall's window: a message target on a message thread of its own, so
// the link can hand it the client's messages and records whatever the
// thread that made the hall is doing.
#pragma once

#include "platform/base/Win32Types.h"
#include "platform/messages/MessageTarget.h"
#include "platform/messages/MessageThread.h"

#include <functional>
#include <memory>

namespace test_hall {

class HallWindowThread : public platform::MessageThread {
public:
    using Procedure = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

    // The procedure runs on the window's thread; Start makes the window.
    explicit HallWindowThread(Procedure procedure);
    ~HallWindowThread() override;

    // 0 until the thread has started.
    HWND Window() const { return m_window; }

protected:
    bool InitInstance() override;
    int ExitInstance(int exitCode) override;

private:
    class Target;
    Procedure m_procedure;
    std::unique_ptr<Target> m_target;
    HWND m_window = 0;
};

} // namespace test_hall
