// The link with the game hall: one Unix stream socket over which both sides
// send copy-data records and window messages as frames (HallFrame.h). A frame
// that comes in is handed to the window it names with the platform's
// SendMessage (or PostMessage, for a posted window message), and a frame
// with a serial is answered with the handler's result. "The hall's window
// exists" means "the link is open". Only a peer of the same user is accepted.
//
// Two threads serve a link: a reader that takes frames off the socket and
// wakes the senders waiting for their replies, and a deliverer that hands the
// other frames, in order, to their windows. A handler that is slow therefore
// never holds up a reply that another thread waits for.
#pragma once

#include "platform/base/Sync.h"
#include "platform/base/Win32Types.h"
#include "platform/hall/HallFrame.h"
#include "platform/hall/SocketHandle.h"
#include "platform/messages/WindowMessages.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>

namespace platform {

class CHallLink {
public:
    // The time-out the system gives every send to the hall.
    static constexpr DWORD kSendTimeoutMs = 5000;

    // Connects to the endpoint of the hall "window" named on the command line.
    // Null (with the reason in error) when there is no such endpoint, or its
    // peer is another user.
    static std::unique_ptr<CHallLink> Connect(std::uint32_t hallWindow, std::string* error = nullptr);
    static std::unique_ptr<CHallLink> ConnectPath(
        const std::string& socketPath, std::uint32_t hallWindow, std::string* error = nullptr);
    // Serves a socket that is already connected, after the same-user check.
    static std::unique_ptr<CHallLink> Adopt(
        SocketHandle socket, std::uint32_t peerWindow, std::string* error = nullptr);

    CHallLink(const CHallLink&) = delete;
    CHallLink& operator=(const CHallLink&) = delete;
    // Closes the link and waits for its two threads.
    ~CHallLink();

    bool IsOpen() const { return m_open.load(); }
    // The peer's own window (the hall's endpoint id on the client's side).
    std::uint32_t PeerWindow() const { return m_peerWindow; }
    // Whether the handle is the peer's window and the link still open.
    bool IsPeerWindow(HWND window) const { return IsOpen() && window == m_peerWindow; }

    // A window message to a window of the peer, waiting up to timeoutMs for
    // its reply. false when the link is closed, the frame cannot be written
    // or no reply came in time. On the thread of a Qt loop the wait is the
    // modal wait, so windows keep painting.
    bool SendMessageTimeout(
        HWND to, HWND from, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs, LRESULT* result = nullptr);
    bool PostMessage(HWND to, HWND from, UINT message, WPARAM wParam, LPARAM lParam);
    // A copy-data record (WM_COPYDATA) for a window of the peer, waiting for its reply.
    bool SendCopyData(HWND to, HWND from, std::uint32_t recordType, std::span<const std::uint8_t> record,
        DWORD timeoutMs, LRESULT* result = nullptr);

    // While a WM_COPYDATA from the link is being handled: whether this record
    // is the one the link is delivering, so a handler can tell a record that
    // came from the hall from one sent inside the program.
    bool IsDelivering(const COPYDATASTRUCT* record) const { return record && m_delivering.load() == record; }

    // Called once, on the deliverer, after the link has closed.
    void SetClosedHandler(std::function<void()> handler);

    void Close();

private:
    CHallLink(SocketHandle socket, std::uint32_t peerWindow);

    struct PendingReply {
        Event done { true, false };
        std::uint32_t result = 0;
        bool answered = false;
    };

    bool WriteFrame(const HallFrame& frame);
    bool SendAndWait(HallFrame frame, DWORD timeoutMs, LRESULT* result);
    void ReadLoop();
    void DeliverLoop();
    void Deliver(const HallFrame& frame);
    void MarkClosed();

    SocketHandle m_socket;
    SocketHandle m_wakeRead; // the reader's poll also watches this pipe, so Close can wake it
    SocketHandle m_wakeWrite;
    const std::uint32_t m_peerWindow;
    std::atomic<bool> m_open { true };
    std::atomic<const COPYDATASTRUCT*> m_delivering { nullptr };
    std::atomic<bool> m_delivererDone { false };

    std::mutex m_writeLock;

    std::mutex m_replyLock;
    std::uint32_t m_nextSerial = 1;
    std::map<std::uint32_t, std::shared_ptr<PendingReply>> m_pending;

    std::mutex m_queueLock;
    std::condition_variable m_queueReady;
    std::deque<HallFrame> m_queue;
    std::function<void()> m_closedHandler;

    std::thread m_reader;
    std::thread m_deliverer;
};

} // namespace platform
