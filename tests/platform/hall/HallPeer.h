// Test peers of the hall link: a window on a message thread of its own whose
// handler the test chooses, and a connected pair of links (client and hall)
// over a real Unix socket in a temporary folder.
#pragma once

#include "platform/hall/HallLink.h"
#include "platform/hall/HallListener.h"
#include "platform/messages/MessageTarget.h"
#include "platform/messages/MessageThread.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace hall_test {

using Handler = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

class HandlerTarget : public platform::MessageTarget {
public:
    explicit HandlerTarget(Handler handler)
        : m_handler(std::move(handler))
    {
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return m_handler ? m_handler(message, wParam, lParam) : 0;
    }

private:
    Handler m_handler;
};

class WindowThread : public platform::MessageThread {
public:
    explicit WindowThread(Handler handler)
        : m_handler(std::move(handler))
    {
        EXPECT_TRUE(Start());
    }
    ~WindowThread() override { Quit(INFINITE); }
    HWND Handle() const { return m_handle; }

protected:
    bool InitInstance() override
    {
        m_target = std::make_unique<HandlerTarget>(m_handler);
        m_handle = m_target->Handle();
        return true;
    }
    int ExitInstance(int exitCode) override
    {
        m_target.reset();
        return exitCode;
    }

private:
    Handler m_handler;
    std::unique_ptr<HandlerTarget> m_target;
    HWND m_handle = 0;
};

// The client's link and the hall's link of one connection.
struct LinkPair {
    std::unique_ptr<platform::CHallListener> listener;
    std::unique_ptr<platform::CHallLink> client;
    std::unique_ptr<platform::CHallLink> hall;
};

inline LinkPair Connect(const testing_support::TempDir& folder, HWND hallWindow, HWND clientWindow)
{
    LinkPair pair;
    std::string error;
    pair.listener = platform::CHallListener::ListenPath(folder.File("hall-1.sock"), &error);
    EXPECT_TRUE(pair.listener) << error;
    if (!pair.listener)
        return pair;
    pair.client = platform::CHallLink::ConnectPath(pair.listener->Path(), hallWindow, &error);
    EXPECT_TRUE(pair.client) << error;
    pair.hall = pair.listener->Accept(2000, clientWindow, &error);
    EXPECT_TRUE(pair.hall) << error;
    return pair;
}

} // namespace hall_test
