/*
 * Carries window messages and copy-data records over a connected socket and matches replies to the
 * senders waiting for them. A send registers its serial in m_pending, writes the frame and waits;
 * the reader finds the entry by serial and sets its event. Other incoming frames pass through
 * m_queue to the deliverer, which calls the window and writes the reply. A close from any side
 * ends in MarkClosed, which wakes the reader, the waiting senders and the deliverer. The write,
 * reply and queue locks are separate, and none is held while a window handler runs.
 */
#include "platform/hall/HallLink.h"

#include "platform/hall/HallEndpoint.h"
#include "platform/hall/HallLog.h"
#include "platform/messages/Messages.h"
#include "platform/messages/ModalWait.h"

#include <QAbstractEventDispatcher>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// Reads errno, so it must be called before anything else can change it.
std::string SystemError(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

// The peer must run as this user: another user's process could otherwise
// pose as the hall (or as a client) on a socket it managed to reach.
bool PeerIsSameUser(int fd, std::string* error)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        SetError(error, SystemError("peer credentials"));
        return false;
    }
    if (credentials.uid != ::getuid()) {
        SetError(error, "peer runs as user " + std::to_string(credentials.uid) + ", not as this user");
        return false;
    }
    return true;
}

// send may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a vanished peer into an error return; without it SIGPIPE would by default end the process.
// A send that outlasts the socket's time-out also fails here, possibly with part of the frame
// already out.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// On a thread with a Qt loop (the user-interface thread, the communication
// thread) the wait is the modal wait; elsewhere a plain wait.
bool WaitForReply(Event& done, DWORD timeoutMs)
{
    if (QAbstractEventDispatcher::instance())
        return ModalWaitFor(done, timeoutMs) == ModalWaitResult::Signalled;
    return done.Wait(timeoutMs);
}

// Restores negative values after the trip through 32 bits: 0xFFFFFFFF becomes -1, not 4294967295,
// where LPARAM is wider.
LPARAM SignExtended(std::uint32_t word)
{
    return static_cast<LPARAM>(static_cast<std::int32_t>(word));
}

} // namespace

std::unique_ptr<CHallLink> CHallLink::Connect(std::uint32_t hallWindow, std::string* error)
{
    // The id serves twice: it names the socket file and becomes the peer window that IsPeerWindow
    // compares with.
    return ConnectPath(HallEndpointPath(hallWindow), hallWindow, error);
}

std::unique_ptr<CHallLink> CHallLink::ConnectPath(
    const std::string& socketPath, std::uint32_t hallWindow, std::string* error)
{
    sockaddr_un address;
    SocketHandle socket = OpenEndpointSocket(socketPath, address, error);
    if (!socket.Valid())
        return nullptr;
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        SetError(error, SystemError(("connect " + socketPath).c_str()));
        return nullptr;
    }
    return Adopt(std::move(socket), hallWindow, error);
}

// Takes over the socket in every case: when the link is refused, the handle closes it on return.
std::unique_ptr<CHallLink> CHallLink::Adopt(SocketHandle socket, std::uint32_t peerWindow, std::string* error)
{
    if (!socket.Valid()) {
        SetError(error, "no socket");
        return nullptr;
    }
    if (!PeerIsSameUser(socket.Get(), error)) {
        LogHallLink(error ? *error : "peer refused");
        return nullptr;
    }
    return std::unique_ptr<CHallLink>(new CHallLink(std::move(socket), peerWindow));
}

CHallLink::CHallLink(SocketHandle socket, std::uint32_t peerWindow)
    : m_socket(std::move(socket))
    , m_peerWindow(peerWindow)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) == 0) {
        m_wakeRead.Reset(pipeEnds[0]);
        m_wakeWrite.Reset(pipeEnds[1]);
    }
    // A peer that stops reading must not hold a writer for longer than a send may wait.
    timeval limit { kSendTimeoutMs / 1000, 0 };
    ::setsockopt(m_socket.Get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    // The threads start last because they use the wake pipe and the socket without a lock; both
    // must be set up by then.
    m_reader = std::thread([this] { ReadLoop(); });
    m_deliverer = std::thread([this] { DeliverLoop(); });
}

CHallLink::~CHallLink()
{
    // Must come before the joins, as it is what makes both loops end. The link must not be
    // destroyed from its closed handler or from anything else running on the deliverer, since the
    // wait below is for that very thread.
    Close();
    m_reader.join();
    // The deliverer may be handing a record to a window of this very thread:
    // keep taking this thread's messages until it has finished.
    while (!m_delivererDone.load()) {
        PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_deliverer.join();
}

void CHallLink::SetClosedHandler(std::function<void()> handler)
{
    // The deliverer takes the handler once, as it ends; one set after that moment is not called.
    std::lock_guard lock(m_queueLock);
    m_closedHandler = std::move(handler);
}

void CHallLink::Close()
{
    MarkClosed();
}

void CHallLink::MarkClosed()
{
    // Several threads may get here, and only the first shuts the socket down and writes the wake
    // byte. The descriptor is shut down but not closed, so its number cannot be reused while
    // another thread is still in a call on it.
    if (m_open.exchange(false)) {
        ::shutdown(m_socket.Get(), SHUT_RDWR);
        if (m_wakeWrite.Valid()) {
            const char wake = 1;
            [[maybe_unused]] ssize_t ignored = ::write(m_wakeWrite.Get(), &wake, 1);
        }
    }
    {
        // The events are set with answered still false, so each waiting sender wakes at once and
        // reports failure.
        std::lock_guard lock(m_replyLock);
        for (auto& [serial, pending] : m_pending)
            pending->done.Set();
    }
    // m_open changes outside this lock. Taking the lock before notifying keeps the wake-up from
    // falling between the deliverer's look at IsOpen and its going to sleep, where it would be
    // lost.
    std::lock_guard lock(m_queueLock);
    m_queueReady.notify_all();
}

// Must be called without m_replyLock or m_queueLock held, because a failed write runs MarkClosed,
// which takes both.
bool CHallLink::WriteFrame(const HallFrame& frame)
{
    if (!IsOpen())
        return false;
    const std::vector<std::uint8_t> bytes = frame.Encode();
    bool written;
    {
        // Senders and the deliverer's replies share the socket; the lock keeps the bytes of one
        // frame together.
        std::lock_guard lock(m_writeLock);
        written = WriteAll(m_socket.Get(), bytes.data(), bytes.size());
    }
    // Part of the frame may be out already, and the peer could no longer tell where the next one
    // starts, so the link has to close.
    if (!written) {
        LogHallLink(SystemError("write to the peer failed, link closed"));
        MarkClosed();
    }
    return written;
}

bool CHallLink::SendAndWait(HallFrame frame, DWORD timeoutMs, LRESULT* result)
{
    if (!IsOpen())
        return false;
    auto pending = std::make_shared<PendingReply>();
    {
        // The entry goes in before the write, since the reply may arrive before WriteFrame
        // returns. It also covers a close in between: either MarkClosed finds the entry and sets
        // its event, or WriteFrame sees the link closed.
        std::lock_guard lock(m_replyLock);
        // Zero would mean that no reply is wanted, so after 0xFFFFFFFF the count goes on at 1.
        if (m_nextSerial == 0)
            m_nextSerial = 1;
        frame.serial = m_nextSerial++;
        m_pending[frame.serial] = pending;
    }
    bool answered = false;
    if (WriteFrame(frame) && WaitForReply(pending->done, timeoutMs)) {
        std::lock_guard lock(m_replyLock);
        answered = pending->answered;
    }
    {
        std::lock_guard lock(m_replyLock);
        // Removed on success, time-out and failure alike. A reply that comes later finds no entry
        // and is ignored, and result is left untouched when there was no answer.
        m_pending.erase(frame.serial);
        if (answered && result)
            *result = SignExtended(pending->result);
    }
    return answered;
}

namespace {

// A window message as the link carries it; its words are 32 bits wide.
HallFrame MessageFrame(HWND to, HWND from, UINT message, WPARAM wParam, LPARAM lParam)
{
    HallFrame frame;
    frame.kind = HallFrameKind::Message;
    frame.to = to;
    frame.from = from;
    frame.message = message;
    frame.wParam = static_cast<std::uint32_t>(wParam);
    frame.lParam = static_cast<std::uint32_t>(lParam);
    return frame;
}

} // namespace

bool CHallLink::SendMessageTimeout(
    HWND to, HWND from, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs, LRESULT* result)
{
    return SendAndWait(MessageFrame(to, from, message, wParam, lParam), timeoutMs, result);
}

bool CHallLink::PostMessage(HWND to, HWND from, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The serial stays 0, so no reply comes back: true means the frame was written, not that the
    // window exists.
    return WriteFrame(MessageFrame(to, from, message, wParam, lParam));
}

bool CHallLink::SendCopyData(HWND to, HWND from, std::uint32_t recordType, std::span<const std::uint8_t> record,
    DWORD timeoutMs, LRESULT* result)
{
    // The size word counts 16 bytes from kind to from and 4 of record type, the same 20 as
    // kHeadSize. The largest record is therefore 1048576 - 20 = 1048556 bytes.
    if (record.size() + HallFrame::kHeadSize > HallFrame::kMaxSize) {
        LogHallLink("record of " + std::to_string(record.size()) + " bytes is too large for a frame");
        return false;
    }
    HallFrame frame;
    frame.kind = HallFrameKind::CopyData;
    frame.to = to;
    frame.from = from;
    frame.recordType = recordType;
    frame.record.assign(record.begin(), record.end());
    return SendAndWait(std::move(frame), timeoutMs, result);
}

void CHallLink::ReadLoop()
{
    HallFrameParser parser;
    std::uint8_t chunk[16384];
    while (IsOpen()) {
        pollfd watched[2] = { { m_socket.Get(), POLLIN, 0 }, { m_wakeRead.Get(), POLLIN, 0 } };
        // The close writes to the wake pipe and shuts the socket down, and
        // either wakes the poll: it needs no time-out, which would wake the
        // thread every second for nothing. Only without the pipe does it
        // look at the open flag now and then.
        const int ready = ::poll(watched, m_wakeRead.Valid() ? 2 : 1, m_wakeRead.Valid() ? -1 : 1000);
        if (ready < 0 && errno != EINTR)
            break;
        // The wake byte is never read: when only the pipe is ready, the loop condition finds the
        // link closed and ends.
        if (ready <= 0 || !(watched[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const ssize_t got = ::recv(m_socket.Get(), chunk, sizeof chunk, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            break; // the peer has gone
        parser.Append(chunk, static_cast<std::size_t>(got));
        HallFrame frame;
        std::string reason;
        // One chunk may hold several frames or end inside one. All whole frames are taken now,
        // because poll does not report bytes that already sit in the parser.
        for (;;) {
            const HallFrameParser::Status status = parser.Next(frame, reason);
            if (status == HallFrameParser::Status::NeedMore)
                break;
            if (status == HallFrameParser::Status::Dropped) {
                LogHallLink("frame dropped: " + reason);
                continue;
            }
            if (status == HallFrameParser::Status::Broken) {
                LogHallLink("link closed: " + reason);
                MarkClosed();
                return;
            }
            // Replies skip the queue: a handler on the deliverer may itself be waiting for one,
            // and it would wait behind itself.
            if (frame.kind == HallFrameKind::Reply) {
                std::lock_guard lock(m_replyLock);
                const auto it = m_pending.find(frame.serial);
                if (it != m_pending.end()) {
                    it->second->result = frame.result;
                    it->second->answered = true;
                    it->second->done.Set();
                }
                continue;
            }
            std::lock_guard lock(m_queueLock);
            m_queue.push_back(std::move(frame));
            m_queueReady.notify_one();
        }
    }
    // Reached when the peer has gone or poll or recv failed, so that waiting senders and the
    // deliverer learn of it too.
    MarkClosed();
}

void CHallLink::DeliverLoop()
{
    for (;;) {
        HallFrame frame;
        {
            std::unique_lock lock(m_queueLock);
            m_queueReady.wait(lock, [this] { return !m_queue.empty() || !IsOpen(); });
            // Empty here means closed. Frames queued before the close are still delivered first,
            // though their replies can no longer be written.
            if (m_queue.empty())
                break;
            frame = std::move(m_queue.front());
            m_queue.pop_front();
        }
        Deliver(frame);
    }
    std::function<void()> closed;
    {
        std::lock_guard lock(m_queueLock);
        // Moved out and called without the lock, so the handler may itself call Close, which takes
        // m_queueLock.
        closed = std::move(m_closedHandler);
    }
    if (closed)
        closed();
    // Set last: until then the destructor keeps pumping messages, which the closed handler may
    // depend on as well.
    m_delivererDone = true;
}

void CHallLink::Deliver(const HallFrame& frame)
{
    LRESULT result = 0;
    if (frame.kind == HallFrameKind::CopyData) {
        COPYDATASTRUCT record;
        record.dwData = frame.recordType;
        record.cbData = static_cast<DWORD>(frame.record.size());
        // Points into the frame, which is gone after delivery, so a handler must copy what it
        // wants to keep.
        record.lpData = frame.record.data();
        m_delivering = &record;
        result = ::SendMessage(frame.to, WM_COPYDATA, reinterpret_cast<WPARAM>(&record), frame.from);
        m_delivering = nullptr;
    } else if (frame.serial != 0) {
        // Only lParam is sign-extended; wParam is widened with zeros, so 0xFFFFFFFF arrives as
        // 4294967295 there where WPARAM is wider.
        result = ::SendMessage(frame.to, frame.message, frame.wParam, SignExtended(frame.lParam));
    } else {
        if (!::PostMessage(frame.to, frame.message, frame.wParam, SignExtended(frame.lParam)))
            LogHallLink("message " + std::to_string(frame.message) + " for window " + std::to_string(frame.to)
                + " that does not exist");
        return;
    }
    // A copy-data frame with serial 0 is delivered but not answered.
    if (frame.serial != 0) {
        HallFrame reply;
        reply.kind = HallFrameKind::Reply;
        reply.serial = frame.serial;
        reply.to = frame.from;
        reply.from = frame.to;
        reply.result = static_cast<std::uint32_t>(result);
        WriteFrame(reply);
    }
}

} // namespace platform
