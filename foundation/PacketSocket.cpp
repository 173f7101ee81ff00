#include "foundation/PacketSocket.h"

#include "foundation/BesideModalWait.h"
#include "foundation/Chunks.h"
#include "foundation/CodecFlags.h"
#include "foundation/Crc32.h"
#include "foundation/DailyLog.h"
#include "foundation/HostLookup.h"
#include "foundation/NetMessages.h"
#include "foundation/PacketCodec.h"
#include "foundation/SocketThread.h"
#include "foundation/SystemInfo.h"
#include "platform/base/TickClock.h"
#include "platform/messages/Messages.h"
#include "platform/messages/ModalWait.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<int> g_connectionCounter { 0 };

// Reassembly buffers stop far above any real message.
constexpr std::uint32_t kMaxAssembledBytes = kMaxMessageBytes + 64 * 1024;
// Blocks read per read event, so that a fast sender cannot keep the thread
// reading for ever; the level-triggered notifier calls again for the rest.
constexpr int kMaxBlocksPerReadEvent = 64;
constexpr DWORD kSendWaitMs = 1000;
// A reply on a near link comes within tens of microseconds: the requester
// spins this long once before it sleeps, so that such a reply costs neither
// its sleep nor the socket thread's wake-up of it.
constexpr unsigned kReplySpinMicros = 60;
// Requests that sleep at once after a spin missed its reply.
constexpr int kSpinsSkippedAfterMiss = 16;
// Chunks a long message's windows hold: enough that a window costs few
// calls, few enough that the peer has the first early.
constexpr std::size_t kSendWindowChunks = 32;
constexpr std::uint32_t kCipherBlock = CAesCipher::kBlockSize;

void DiscardNetNotify(UINT, WPARAM wParam, LPARAM lParam)
{
    TakeNetNotice(wParam, lParam);
}

void RegisterDiscarder()
{
    static std::once_flag once;
    std::call_once(once, [] { platform::SetMessageDiscarder(WM_NET_NOTIFY, &DiscardNetNotify); });
}

bool SetNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

std::uint64_t NowMs()
{
    return platform::SystemClock().NowMs();
}

// Resolves host and connects the non-blocking socket fd before the
// deadline, a look-up that never ends included; 1 once the connection is
// made. A cancel (when given) ends the wait within a poll slice.
int ConnectBefore(int fd, const std::string& host, int port, std::uint64_t deadline, const std::atomic<bool>* cancel)
{
    constexpr int kCancelSliceMs = 50;
    sockaddr_in address {};
    if (ResolveAddressBefore(host.c_str(), port, address, deadline, cancel) != Resolved::Found)
        return 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return 1;
    if (errno != EINPROGRESS)
        return 0;
    for (;;) {
        const std::uint64_t now = NowMs();
        if (now >= deadline || (cancel && cancel->load()))
            return 0;
        std::uint64_t slice = deadline - now;
        if (cancel)
            slice = std::min<std::uint64_t>(slice, kCancelSliceMs);
        pollfd p { fd, POLLOUT, 0 };
        const int ready = poll(&p, 1, static_cast<int>(slice));
        if (ready == 0 || (ready < 0 && errno == EINTR))
            continue;
        if (ready < 0)
            return 0;
        int error = 0;
        socklen_t length = sizeof error;
        return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0 ? 1 : 0;
    }
}

} // namespace

int NewConnectionId()
{
    return ++g_connectionCounter;
}

CPacketSocket::CPacketSocket(const void* key, int keyBits, std::uint32_t cipherSetting,
    std::uint32_t compressionSetting, int alwaysCrc, int maxChunkLength)
    : m_alwaysCrc(alwaysCrc)
    , m_maxChunkLength(maxChunkLength > 0 && maxChunkLength <= kMaxChunkLength ? maxChunkLength : kMaxChunkLength)
{
    RegisterDiscarder();
    m_encoder.SetParams(key, keyBits, cipherSetting, compressionSetting);
    m_decoder.SetParams(key, keyBits, cipherSetting, compressionSetting);
}

CPacketSocket::~CPacketSocket()
{
    if (m_thread || m_socket.load() != -1)
        Close();
}

int CPacketSocket::SetCodec(const void* key, int keyBits, std::uint32_t cipherSetting, std::uint32_t compressionSetting)
{
    // The only place the cipher contexts are made again.
    std::lock_guard sending(m_sendLock);
    std::lock_guard receiving(m_codecLock);
    m_encoder.SetParams(key, keyBits, cipherSetting, compressionSetting);
    m_decoder.SetParams(key, keyBits, cipherSetting, compressionSetting);
    return 1;
}

int CPacketSocket::IsConnected() const
{
    return IsSocketAlive(m_socket.load());
}

// ---- set-up and tear-down -------------------------------------------------

int CPacketSocket::NewSocket(int)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
        return -1;
    // Requests are small and answered one by one: send each packet at once.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

int CPacketSocket::Create(const char* host, int port, int connectTimeoutSec, HWND ownerWindow, DWORD ownerThreadId,
    int greetingMode, const void* hello, int helloLength, int greetingTimeoutMs, int reserved)
{
    Close();
    const int fd = NewSocket(reserved);
    if (fd < 0)
        return 0;
    return Attach(fd, ownerWindow, ownerThreadId, greetingMode, hello, helloLength, greetingTimeoutMs, host, port,
        connectTimeoutSec, 0);
}

int CPacketSocket::AttachSocket(int socket, HWND ownerWindow, DWORD ownerThreadId, int greetingMode, const void* hello,
    int helloLength, int greetingTimeoutMs, const char* host, int port, int connectTimeoutSec)
{
    Close();
    if (socket < 0)
        return 0;
    return Attach(socket, ownerWindow, ownerThreadId, greetingMode, hello, helloLength, greetingTimeoutMs, host, port,
        connectTimeoutSec, 1);
}

int CPacketSocket::Attach(int socket, HWND ownerWindow, DWORD ownerThreadId, int greetingMode, const void* hello,
    int helloLength, int greetingTimeoutMs, const char* host, int port, int connectTimeoutSec, int skipConnect)
{
    m_ownerWindow = ownerWindow;
    m_ownerThreadId = ownerWindow ? 0 : ownerThreadId;
    m_greetingMode = greetingMode;
    m_stop.Reset();
    m_writable.Reset();
    m_ready.Reset();
    m_streamEnded = false;
    m_streamError = 0;
    m_sendBroken = false;
    m_socket = socket;
    SetNonBlocking(socket);
    m_connectionId = NewConnectionId();

    if (!Connect(host, port, connectTimeoutSec, skipConnect) || !AddPeer(host, port)) {
        Close();
        return 0;
    }
    NoteSocketConnected(socket);
    if (!greetingMode && (helloLength < 0 || (helloLength && !hello) || !SendRaw(hello, helloLength, host, port))) {
        Close();
        return 0;
    }
    m_thread = std::make_unique<CSocketThread>(socket,
        CSocketThread::Handlers {
            [this](WORD event, WORD error) { return HandleSocketEvent(event, error); }, [this] { m_ready.Set(); } });
    if (!m_thread->Start() || !WaitThreadReady()) {
        Close();
        return 0;
    }
    if (greetingMode)
        return WaitPeerEvent(greetingTimeoutMs, host, port);
    return 1;
}

int CPacketSocket::Connect(const char* host, int port, int timeoutSec, int skip)
{
    if (skip)
        return 1;
    const int fd = m_socket.load();
    const std::string name = host ? std::string(host, strnlen(host, 128)) : std::string();
    const std::uint64_t deadline = NowMs() + static_cast<std::uint64_t>(std::max(timeoutSec, 0)) * 1000;
    // The name lookup and the wait for the connection run beside the modal
    // wait, so that the windows (the waiting dialog) keep painting however
    // long the server takes to answer.
    int connected = 0;
    RunBesideModalWait(
        [&](const std::atomic<bool>& cancel) { connected = ConnectBefore(fd, name, port, deadline, &cancel); });
    return connected;
}

int CPacketSocket::WaitThreadReady()
{
    // The thread's queue exists once Start has returned; the handshake stays
    // as the check that its loop takes messages.
    for (int refused = 0;;) {
        if (PostThreadMessage(m_thread->ThreadId(), WM_NET_THREAD_READY, 0, 0))
            break;
        if (++refused > 50 || m_stop.Wait(100))
            return 0;
    }
    m_ready.Wait(100);
    return 1;
}

void CPacketSocket::WakeAllWaiters()
{
    std::lock_guard guard(m_peerLock);
    for (auto& [key, peer] : m_peers)
        peer->responseEvent.Set();
}

void CPacketSocket::OnSendBroken()
{
    // Every requester learns it at once instead of at its time-out; later
    // failures of the same connection wake nobody again.
    if (m_sendBroken.exchange(true))
        return;
    WriteLog("packet socket: the connection cannot send any more (error %d); waiting requests end", errno);
    WakeAllWaiters();
}

int CPacketSocket::Close()
{
    m_stop.Set(); // ends senders waiting for room and requesters waiting for replies
    MarkPeersBusy();
    WakeAllWaiters();
    // Senders hold peer records and the socket: wait until none is inside.
    // Every wait they can be in ends at the stop event, so this is short.
    const std::uint64_t started = NowMs();
    bool reported = false;
    while (m_sendersInFlight.load() > 0) {
        if (!reported && NowMs() - started > 3000) {
            WriteLog("packet socket: senders still busy 3 s after close; waiting for them");
            reported = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The socket thread uses the peers: it ends before they go.
    if (m_thread) {
        m_thread->Quit(INFINITE);
        m_thread.reset();
    }
    const int fd = m_socket.exchange(-1);
    if (fd >= 0) {
        ForgetSocketConnection(fd);
        ::close(fd);
    }
    m_connectionId = 0;
    m_bytesReceived = 0;
    m_readEvents = 0;
    RemoveAllPeers();
    m_sendersInFlight = 0;
    return 1;
}

// ---- peers ----------------------------------------------------------------

int CPacketSocket::AddPeer(const char* host, int port)
{
    std::lock_guard guard(m_peerLock);
    m_peers[MakePeerKey(host, port)] = std::make_unique<PeerContext>();
    return 1;
}

PeerContext* CPacketSocket::LookupPeer(const char* host, int port, std::string* key)
{
    std::lock_guard guard(m_peerLock);
    const std::string k = MakePeerKey(host, port);
    const auto it = m_peers.find(k);
    if (it == m_peers.end())
        return nullptr;
    if (key)
        *key = k;
    return it->second.get();
}

PeerContext* CPacketSocket::GetFirstPeer(std::string* key)
{
    std::lock_guard guard(m_peerLock);
    if (m_peers.empty())
        return nullptr;
    if (key)
        *key = m_peers.begin()->first;
    return m_peers.begin()->second.get();
}

PeerContext* CPacketSocket::FindPeerForSend(const char* host, int port)
{
    PeerContext* peer = LookupPeer(host, port, nullptr);
    return peer ? peer : GetFirstPeer(nullptr);
}

void CPacketSocket::MarkPeersBusy()
{
    std::lock_guard guard(m_peerLock);
    for (auto& [key, peer] : m_peers)
        ++peer->busy;
}

void CPacketSocket::RemoveAllPeers()
{
    std::lock_guard guard(m_peerLock);
    m_peers.clear();
}

// ---- sending --------------------------------------------------------------

int CPacketSocket::SendBytes(int socket, const std::uint8_t* bytes, int length)
{
    return static_cast<int>(::send(socket, bytes, static_cast<std::size_t>(length), MSG_NOSIGNAL));
}

int CPacketSocket::RecvBytes(int socket, std::uint8_t* buffer, int length)
{
    return static_cast<int>(::recv(socket, buffer, static_cast<std::size_t>(length), 0));
}

int CPacketSocket::SendAll(const std::uint8_t* bytes, std::uint32_t length)
{
    const int fd = m_socket.load();
    std::uint32_t sent = 0;
    while (sent < length) {
        const int n = SendBytes(fd, bytes + sent, static_cast<int>(std::min<std::uint32_t>(length - sent, 1u << 20)));
        if (n > 0) {
            sent += static_cast<std::uint32_t>(n);
            continue;
        }
        if (!RetryAfterFailedSend(fd, n))
            break;
    }
    return static_cast<int>(sent);
}

bool CPacketSocket::RetryAfterFailedSend(int fd, int result)
{
    if (result < 0 && errno == EINTR)
        return true;
    if (result == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
        OnSendBroken();
        return false;
    }
    if (m_thread && m_thread->SocketWindow()) {
        m_thread->ArmWritable();
        return platform::Event::WaitForAny({ &m_stop, &m_writable }, kSendWaitMs) == 1;
    }
    // Before the socket thread runs (the hello): wait on the socket.
    pollfd p { fd, POLLOUT, 0 };
    return !m_stop.Wait(0) && poll(&p, 1, static_cast<int>(kSendWaitMs)) == 1;
}

bool CPacketSocket::SendGathered(std::vector<iovec>& pieces)
{
    // The packets' heads lie in one buffer and their chunks where the
    // payload holds them: the kernel gathers them, so a large message is
    // never copied into a packet buffer first.
    const int fd = m_socket.load();
    std::size_t next = 0;
    while (next < pieces.size()) {
        msghdr message {};
        message.msg_iov = pieces.data() + next;
        message.msg_iovlen = std::min<std::size_t>(pieces.size() - next, IOV_MAX);
        const ssize_t n = ::sendmsg(fd, &message, MSG_NOSIGNAL);
        if (n > 0) {
            auto left = static_cast<std::size_t>(n);
            while (next < pieces.size() && left >= pieces[next].iov_len)
                left -= pieces[next++].iov_len;
            if (left) {
                pieces[next].iov_base = static_cast<std::uint8_t*>(pieces[next].iov_base) + left;
                pieces[next].iov_len -= left;
            }
            continue;
        }
        if (!RetryAfterFailedSend(fd, static_cast<int>(n)))
            return false;
    }
    return true;
}

int CPacketSocket::SendRaw(const void* bytes, std::int32_t length, const char*, int)
{
    const int fd = m_socket.load();
    if (fd == -1 || fd == 0 || !IsSocketAlive(fd) || length < 0 || (length && !bytes))
        return 0;
    CByteStream packet;
    std::uint8_t* at = packet.AppendSpace(4 + static_cast<std::uint32_t>(length));
    if (!at)
        return 0;
    CWireWriter::Store32(at, static_cast<std::uint32_t>(length));
    if (length)
        std::memcpy(at + 4, bytes, static_cast<std::size_t>(length));
    std::lock_guard guard(m_sendLock);
    return SendAll(packet.Data(), packet.Size()) == static_cast<int>(packet.Size()) ? 1 : 0;
}

bool CPacketSocket::AppendPacketHead(
    CByteStream& out, const std::uint8_t* chunk, std::int32_t length, PartHeader header, bool crc) const
{
    if (length <= 0 || length > m_maxChunkLength)
        return false;
    std::uint8_t* head = out.AppendSpace(kPacketChunkOffset);
    if (!head)
        return false;
    CWireWriter w(head, kPacketChunkOffset);
    header.crcFlag = 0;
    header.crc = 0;
    w.I32(kPacketOverhead + length);
    header.Write(w);
    w.I32(length);
    if (!w.Ok())
        return false;
    if (crc) {
        // Over the whole packet as built, its CRC fields still 0.
        const std::uint32_t value
            = CCrc32::Extend(CCrc32::Compute(head, kPacketChunkOffset), chunk, static_cast<std::size_t>(length));
        CWireWriter::Store32(head + kPacketHeaderOffset + PartHeader::kCrcOffset, value);
        CWireWriter::Store32(head + kPacketHeaderOffset + PartHeader::kCrcFlagOffset, 1);
    }
    return true;
}

bool CPacketSocket::AppendPacket(
    CByteStream& out, const std::uint8_t* chunk, std::int32_t length, PartHeader header, bool crc) const
{
    return AppendPacketHead(out, chunk, length, header, crc)
        && out.Append(chunk, static_cast<std::uint32_t>(length)) == static_cast<std::uint32_t>(length);
}

int CPacketSocket::SendPart(
    const std::uint8_t* chunk, std::int32_t length, PartHeader header, int crcRequest, const char*, int)
{
    const int fd = m_socket.load();
    if (fd == -1 || fd == 0 || !IsSocketAlive(fd))
        return 0;
    CByteStream packet;
    if (!AppendPacket(packet, chunk, length, header, crcRequest == 1 || m_alwaysCrc))
        return 0;
    return SendAll(packet.Data(), packet.Size()) == static_cast<int>(packet.Size()) ? 1 : 0;
}

int CPacketSocket::SendChunksLocked(PeerContext& peer, const std::vector<ChunkView>& chunks, int wantResponse,
    int crcRequest, std::int32_t* serialOut, const ChunkFinisher& finish)
{
    // The connection is looked at once per message; one found dead ends
    // the waiting requests as a failed send does.
    const int fd = m_socket.load();
    if (fd == -1 || fd == 0)
        return 0;
    if (!IsSocketAlive(fd)) {
        OnSendBroken();
        return 0;
    }
    PartHeader header;
    header.kind = PART_MESSAGE;
    header.wantResponse = wantResponse ? 1 : 0;
    header.messageSerial = ++peer.messageCounter;
    if (serialOut)
        *serialOut = header.messageSerial;
    if (wantResponse)
        ExpectResponse(header.messageSerial, peer); // before any part: a fast reply is never missed
    // Every packet's head in one buffer kept from message to message; the
    // heads and the chunks go out together in as few calls as the socket
    // takes them. A message whose chunks are still to be finished goes out
    // a window at a time, each finished just before it leaves, so that the
    // peer reads one window while the next is made.
    const bool crc = crcRequest == 1 || m_alwaysCrc;
    const std::size_t window = finish ? kSendWindowChunks : chunks.size();
    for (std::size_t first = 0; first < chunks.size(); first += window) {
        const std::size_t last = std::min(chunks.size(), first + window);
        if (finish && !finish(first, last))
            return 0;
        m_sendBuffer.Truncate(0);
        for (std::size_t i = first; i < last; ++i) {
            header.partSerial = ++peer.partCounter;
            ++header.partIndex;
            header.lastPart = i + 1 == chunks.size() ? 1 : 0;
            if (!AppendPacketHead(m_sendBuffer, chunks[i].data, chunks[i].length, header, crc))
                return 0;
        }
        m_sendPieces.clear();
        for (std::size_t i = first; i < last; ++i) {
            m_sendPieces.push_back(iovec {
                m_sendBuffer.Data(static_cast<std::uint32_t>((i - first) * kPacketChunkOffset)), kPacketChunkOffset });
            m_sendPieces.push_back(
                iovec { const_cast<std::uint8_t*>(chunks[i].data), static_cast<std::size_t>(chunks[i].length) });
        }
        if (!SendGathered(m_sendPieces))
            return 0;
    }
    return 1;
}

int CPacketSocket::SendMessage(
    CByteStream& chunkList, int wantResponse, int crcRequest, const char* host, int port, std::int32_t* serialOut)
{
    PeerContext* peer = FindPeerForSend(host, port);
    if (!peer || peer->busy.load() > 0)
        return 0;
    std::lock_guard guard(m_sendLock);
    m_chunkViews.clear();
    CWireReader list(chunkList.Data(), chunkList.Size());
    while (list.Remaining() > 4) {
        std::int32_t length = 0;
        list.I32(length);
        if (length <= 0 || length > m_maxChunkLength || static_cast<std::size_t>(length) > list.Remaining())
            return 0;
        m_chunkViews.push_back(ChunkView { list.Current(), length });
        list.Skip(static_cast<std::size_t>(length));
    }
    return SendChunksLocked(*peer, m_chunkViews, wantResponse, crcRequest, serialOut);
}

bool CPacketSocket::EncodeRequestLocked(
    const MessageBlock& request, int cipherOverride, int compressionOverride, CPacketCodec::PendingCipher& pending)
{
    // A message longer than one send window is enciphered window by window
    // as it goes out instead of all before its first byte, its data read
    // from the request as it is enciphered.
    const std::uint32_t cipher = m_encoder.CipherSetting();
    const std::uint32_t compression = m_encoder.CompressionSetting();
    const bool overridden = cipherOverride || compressionOverride;
    if (overridden)
        m_encoder.SetStages(cipherOverride ? static_cast<std::uint32_t>(cipherOverride) : cipher,
            compressionOverride ? static_cast<std::uint32_t>(compressionOverride) : compression);
    const bool inWindows = request.length > 0
        && static_cast<std::uint32_t>(request.length) > kSendWindowChunks * static_cast<std::uint32_t>(m_maxChunkLength)
        && m_encoder.CipherSetting() && !m_encoder.CompressionSetting();
    m_payload.Truncate(0);
    std::uint8_t* data
        = m_payload.AppendSpace(CPacketCodec::kHeadRoom) ? AppendPayloadHead(request, m_payload) : nullptr;
    int encoded = 0;
    if (data) {
        if (!inWindows && request.length)
            std::memcpy(data, request.data.get(), static_cast<std::size_t>(request.length));
        encoded = m_encoder.EncodeInPlace(m_payload, inWindows ? &pending : nullptr);
    }
    if (overridden)
        m_encoder.SetStages(cipher, compression);
    if (!encoded || (inWindows && !pending.end))
        return false;
    if (inWindows) {
        pending.body = request.data.get();
        pending.bodyAt = CPacketCodec::kHeadRoom + kMessageHeadSize;
        pending.bodyLength = static_cast<std::uint32_t>(request.length);
    }
    return true;
}

int CPacketSocket::SendRequest(const ContextBlock& context, const MessageBlock& request, MessageBlock* reply,
    int* timedOut, int timeoutMs, int cipherOverride, int compressionOverride, int crcRequest, const char* host,
    int port)
{
    struct InFlight {
        std::atomic<int>& count;
        explicit InFlight(std::atomic<int>& c)
            : count(c)
        {
            ++count;
        }
        ~InFlight() { --count; }
    } inFlight(m_sendersInFlight);

    PeerContext* peer = FindPeerForSend(host, port);
    if (!peer || peer->busy.load() > 0 || m_stop.Wait(0))
        return 0;
    if (timedOut)
        *timedOut = 0;
    std::int32_t serial = 0;
    {
        // Encoding and sending under the one send lock: the connection's
        // encoder and buffers serve one message at a time, and a message's
        // packets never mix with another's.
        std::lock_guard guard(m_sendLock);
        CPacketCodec::PendingCipher pending;
        if (!EncodeRequestLocked(request, cipherOverride, compressionOverride, pending))
            return 0;
        // The payload cut where it lies: one view per chunk of the maximum length.
        m_chunkViews.clear();
        const std::uint32_t size = m_payload.Size();
        for (std::uint32_t at = 0; at < size; at += static_cast<std::uint32_t>(m_maxChunkLength))
            m_chunkViews.push_back(ChunkView {
                m_payload.Data(at), static_cast<std::int32_t>(std::min<std::uint32_t>(size - at, m_maxChunkLength)) });
        ChunkFinisher encipher;
        std::uint32_t enciphered = pending.begin;
        if (pending.end) {
            encipher = [&](std::size_t, std::size_t last) {
                // Up to the end of the window's last chunk, in whole blocks.
                const ChunkView& end = m_chunkViews[last - 1];
                const auto chunkEnd = static_cast<std::uint32_t>(end.data + end.length - m_payload.Data());
                const std::uint32_t blocks = (chunkEnd - pending.begin + kCipherBlock - 1) / kCipherBlock;
                const std::uint32_t to = std::min(pending.end, pending.begin + blocks * kCipherBlock);
                if (!m_encoder.EncipherInPlace(m_payload, pending, enciphered, to))
                    return false;
                enciphered = to;
                return true;
            };
        }
        if (!SendChunksLocked(*peer, m_chunkViews, context.wantResponse, crcRequest, &serial, encipher))
            return 0;
    }
    if (!context.wantResponse)
        return 1;
    if (WaitForResponse(*peer, serial, timeoutMs, reply))
        return 1;
    if (timedOut)
        *timedOut = 1;
    return 0;
}

bool CPacketSocket::WaitForResponse(PeerContext& peer, std::int32_t serial, int timeoutMs, MessageBlock* reply)
{
    const std::uint64_t deadline = NowMs() + static_cast<std::uint64_t>(std::max(timeoutMs, 0));
    const bool modal = OnUserInterfaceThread();
    bool spun = false;
    for (;;) {
        {
            // The stored reply is looked at before every wait, and the event
            // is cleared only here, by the requester, under the lock that
            // the reply is stored under: a reply stored after this look
            // sets the event again, and one stored before it is taken now,
            // without a wait. Nobody else clears it, so a send on another
            // thread can never hide a reply that has come.
            std::lock_guard guard(peer.responseLock);
            if (peer.responseSerial == serial) {
                if (reply) {
                    std::copy(std::begin(peer.response.head), std::end(peer.response.head), std::begin(reply->head));
                    reply->length = peer.response.length;
                    reply->data = std::move(peer.response.data);
                    reply->arrival = peer.response.arrival;
                }
                FreeMessageBlock(&peer.response);
                peer.responseSerial = 0;
                peer.responseEvent.Reset();
                return true;
            }
            // Nothing yet, or another request's reply: not ours, wait on.
            peer.responseEvent.Reset();
        }
        const std::uint64_t now = NowMs();
        if (now >= deadline || m_stop.Wait(0) || m_sendBroken.load())
            return false;
        if (!spun) {
            spun = true;
            // A spin that did not catch its reply (a far server, or a busy
            // machine that took the processor away) only cost time: the
            // next requests sleep at once, and one tries again later.
            if (m_spinsSkipped.load(std::memory_order_relaxed) > 0) {
                m_spinsSkipped.fetch_sub(1, std::memory_order_relaxed);
            } else if (platform::Event::SpinForAny({ &peer.responseEvent, &m_stop }, kReplySpinMicros)) {
                continue;
            } else {
                m_spinsSkipped.store(kSpinsSkippedAfterMiss, std::memory_order_relaxed);
            }
        }
        const DWORD remaining = static_cast<DWORD>(deadline - now);
        if (modal) {
            if (platform::ModalWaitFor(peer.responseEvent, remaining) == platform::ModalWaitResult::Quit)
                return false;
        } else {
            platform::Event::WaitForAny({ &m_stop, &peer.responseEvent }, remaining);
        }
        if (m_stop.Wait(0) || m_sendBroken.load())
            return false;
    }
}

// ---- responses --------------------------------------------------------------

void CPacketSocket::ExpectResponse(std::int32_t serial, PeerContext& peer)
{
    std::lock_guard guard(peer.responseLock);
    peer.responseParts.Truncate(0);
    peer.expectedSerial = serial;
    peer.lastResponsePart = 0;
}

void CPacketSocket::GetExpected(std::int32_t& serial, std::int32_t& lastPart, PeerContext& peer)
{
    std::lock_guard guard(peer.responseLock);
    serial = peer.expectedSerial;
    lastPart = peer.lastResponsePart;
}

int CPacketSocket::WaitPeerEvent(int timeoutMs, const char* host, int port)
{
    PeerContext* peer = LookupPeer(host, port, nullptr);
    if (!peer)
        return 0;
    if (!peer->responseEvent.Wait(static_cast<DWORD>(std::max(timeoutMs, 0))))
        return 0;
    peer->responseEvent.Reset();
    return 1;
}

int CPacketSocket::SignalGreeting(PeerContext& peer)
{
    if (!m_greetingMode)
        return 0;
    peer.responseEvent.Set();
    return 1;
}

// ---- receiving (socket thread) ------------------------------------------------

int CPacketSocket::HandleSocketEvent(WORD event, WORD error)
{
    if (error) {
        OnError();
        return 0;
    }
    switch (event) {
    case FD_READ: {
        if (!OnReadable())
            OnError();
        if (!m_streamEnded)
            return 1;
        if (m_streamError)
            OnError();
        else
            OnClose();
        return 0;
    }
    case FD_WRITE:
        OnWritable();
        return 1;
    case FD_CLOSE:
        OnClose();
        return 0;
    default:
        return 1;
    }
}

int CPacketSocket::FilterReceived(PeerContext&, const std::uint8_t*, int)
{
    return 0;
}

int CPacketSocket::ReceiveAll(std::vector<PeerContext*>& peers)
{
    const int fd = m_socket.load();
    const std::uint32_t block = static_cast<std::uint32_t>(GetReceiveBlockSize());
    int total = 0;
    for (int round = 0; round < kMaxBlocksPerReadEvent; ++round) {
        // TCP names no sender: the connection's one peer takes everything.
        PeerContext* peer = GetFirstPeer(nullptr);
        if (!peer)
            break;
        CByteStream& buffer = peer->receiveBuffer;
        const std::uint32_t before = buffer.Size();
        std::uint8_t* space = buffer.AppendSpace(block);
        if (!space)
            break;
        const int n = RecvBytes(fd, space, static_cast<int>(block));
        if (n <= 0) {
            buffer.Truncate(before);
            if (n == 0) {
                m_streamEnded = true;
            } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                m_streamEnded = true;
                m_streamError = errno;
            }
            break;
        }
        buffer.Truncate(before + static_cast<std::uint32_t>(n));
        total += n;
        if (FilterReceived(*peer, space, n))
            buffer.Truncate(before);
        if (std::find(peers.begin(), peers.end(), peer) == peers.end())
            peers.push_back(peer);
        if (static_cast<std::uint32_t>(n) < block)
            break; // drained for now
    }
    return total;
}

int CPacketSocket::OnReadable()
{
    const int events = ++m_readEvents;
    std::vector<PeerContext*> peers;
    m_bytesReceived += ReceiveAll(peers);
    bool ok = true;
    for (PeerContext* peer : peers) {
        if (events == 1 && SignalGreeting(*peer)) {
            peer->receiveBuffer.Truncate(0); // the server's greeting is not interpreted
            continue;
        }
        if (!CutPackets(*peer))
            ok = false;
    }
    return ok ? 1 : 0;
}

bool CPacketSocket::CutPackets(PeerContext& peer)
{
    CByteStream& buffer = peer.receiveBuffer;
    if (peer.inputBroken) {
        buffer.Truncate(0);
        return true; // already reported
    }
    const std::int32_t maxN = m_maxChunkLength + kPacketOverhead;
    std::uint32_t pos = 0;
    bool ok = true;
    while (buffer.Size() - pos >= 4) {
        std::uint8_t* packet = buffer.Data(pos);
        const std::int32_t n = CWireReader::LoadI32(packet);
        if (n < kPacketOverhead + 1 || n > maxN) {
            // The framing is lost: nothing after this word can be trusted.
            WriteLog("packet length word out of range: %ld; input of the connection dropped", static_cast<long>(n));
            peer.inputBroken = true;
            buffer.Truncate(0);
            return false;
        }
        if (buffer.Size() - pos < static_cast<std::uint32_t>(n) + 4)
            break;
        const bool good = CheckPart(packet + 4, n, peer) && AssemblePart(packet + 4, n, peer);
        pos += static_cast<std::uint32_t>(n) + 4;
        if (!good) {
            ok = false;
            break;
        }
    }
    buffer.Discard(pos);
    return ok;
}

int CPacketSocket::CheckPart(std::uint8_t* part, std::int32_t n, PeerContext&)
{
    if (n < kPacketOverhead + 1 || n > m_maxChunkLength + kPacketOverhead)
        return 0;
    std::uint8_t* crcFlag = part + PartHeader::kCrcFlagOffset;
    std::uint8_t* crcField = part + PartHeader::kCrcOffset;
    if (CWireReader::Load32(crcFlag) == 0)
        return 1;
    const std::uint32_t kept = CWireReader::Load32(crcField);
    CWireWriter::Store32(crcFlag, 0);
    CWireWriter::Store32(crcField, 0);
    // The CRC covers the packet from its N word on.
    return CCrc32::Compute(part - 4, static_cast<std::size_t>(n) + 4) == kept ? 1 : 0;
}

void CPacketSocket::AppendPart(
    CByteStream& buffer, const std::uint8_t* chunk, std::int32_t chunkLength, const PartHeader& header)
{
    if (header.partIndex == 1) {
        buffer.Truncate(0);
        std::uint8_t context[ContextBlock::kSize];
        CWireWriter w(context, sizeof context);
        for (std::int32_t v :
            { m_socket.load(), header.messageSerial, header.wantResponse, m_connectionId.load(), 0, 0 })
            w.I32(v);
        buffer.Append(context, sizeof context);
    }
    std::uint8_t* record = buffer.AppendSpace(4 + static_cast<std::uint32_t>(chunkLength));
    if (!record)
        return;
    CWireWriter::Store32(record, static_cast<std::uint32_t>(chunkLength));
    std::memcpy(record + 4, chunk, static_cast<std::size_t>(chunkLength));
}

int CPacketSocket::AssemblePart(std::uint8_t* part, std::int32_t n, PeerContext& peer)
{
    CWireReader r(part, static_cast<std::size_t>(n));
    PartHeader header;
    std::int32_t chunkLength = 0;
    if (!header.Read(r) || !r.I32(chunkLength))
        return 0;
    if ((header.kind != PART_MESSAGE && header.kind != PART_RESPONSE) || header.messageSerial <= 0
        || header.partIndex <= 0)
        return 0;
    // The chunk lies within the packet; bytes after it are not read. A
    // negative length is no chunk at all.
    if (chunkLength < 0 || chunkLength > n - kPacketOverhead)
        return 0;
    const std::uint8_t* chunk = r.Current();

    if (header.kind == PART_MESSAGE) {
        CByteStream& buffer = peer.messageBuffer;
        auto drop = [&] {
            peer.currentSerial = 0;
            peer.lastMessagePart = 0;
            buffer.Truncate(0);
        };
        if (peer.currentSerial == 0) {
            if (header.partIndex != 1)
                return 1;
            peer.currentSerial = header.messageSerial;
            peer.lastMessagePart = 1;
        } else if (header.messageSerial == peer.currentSerial && header.partIndex == peer.lastMessagePart + 1) {
            peer.lastMessagePart = header.partIndex;
        } else {
            drop();
            return 1;
        }
        if (buffer.Size() + 4 + static_cast<std::uint32_t>(chunkLength) > kMaxAssembledBytes) {
            WriteLog("message from the server larger than %u bytes: dropped", kMaxMessageBytes);
            drop();
            return 0;
        }
        AppendPart(buffer, chunk, chunkLength, header);
        if (header.lastPart) {
            NotifyMessage(buffer.Data(), buffer.Size(), peer);
            drop();
        }
        return 1;
    }

    CByteStream complete;
    {
        std::lock_guard guard(peer.responseLock);
        const std::int32_t expected = peer.expectedSerial;
        auto clear = [&] {
            peer.expectedSerial = 0;
            peer.lastResponsePart = 0;
            peer.responseParts.Truncate(0);
        };
        if (expected == 0)
            return 0;
        if (header.messageSerial < expected)
            return 1; // a late response to an earlier request
        if (header.messageSerial > expected) {
            clear();
            return 0;
        }
        if (header.partIndex <= peer.lastResponsePart)
            return 1; // a repeat
        if (header.partIndex > peer.lastResponsePart + 1) {
            clear();
            return 0;
        }
        if (peer.responseParts.Size() + 4 + static_cast<std::uint32_t>(chunkLength) > kMaxAssembledBytes) {
            WriteLog("response from the server larger than %u bytes: dropped", kMaxMessageBytes);
            clear();
            return 0;
        }
        AppendPart(peer.responseParts, chunk, chunkLength, header);
        peer.lastResponsePart = header.partIndex;
        if (!header.lastPart)
            return 1;
        complete.Swap(peer.responseParts);
    }
    StoreResponse(complete.Data(), complete.Size(), peer);
    return 1;
}

int CPacketSocket::StoreResponse(const std::uint8_t* data, std::uint32_t length, PeerContext& peer)
{
    std::unique_ptr<ContextBlock> context;
    std::unique_ptr<MessageBlock> message;
    if (!Unpack(data, length, context, message))
        return 0; // the expectation stays and the requester times out
    message->arrival = ++m_arrivals;
    {
        std::lock_guard guard(peer.responseLock);
        peer.response = std::move(*message);
        peer.responseSerial = context->messageSerial;
        // Only this reply's own expectation is cleared: a newer request keeps its own.
        if (peer.expectedSerial == context->messageSerial) {
            peer.expectedSerial = 0;
            peer.lastResponsePart = 0;
            peer.responseParts.Truncate(0);
        }
    }
    // Set once the lock is free, so the woken requester takes it at once.
    peer.responseEvent.Set();
    return 1;
}

bool CPacketSocket::Unpack(const std::uint8_t* data, std::uint32_t length, std::unique_ptr<ContextBlock>& context,
    std::unique_ptr<MessageBlock>& message)
{
    std::lock_guard guard(m_codecLock);
    return UnpackMessage(data, length, context, message, m_decoder, m_maxChunkLength) != 0;
}

bool CPacketSocket::PostToOwner(std::unique_ptr<ContextBlock> context, std::unique_ptr<MessageBlock> message)
{
    if (!m_ownerWindow && !m_ownerThreadId)
        return false;
    const auto wParam = reinterpret_cast<WPARAM>(context.get());
    const auto lParam = reinterpret_cast<LPARAM>(message.get());
    const BOOL posted = m_ownerWindow ? ::PostMessage(m_ownerWindow, WM_NET_NOTIFY, wParam, lParam)
                                      : ::PostThreadMessage(m_ownerThreadId, WM_NET_NOTIFY, wParam, lParam);
    if (!posted)
        return false; // the blocks stay ours and go with the unique_ptrs
    context.release();
    message.release();
    return true;
}

int CPacketSocket::NotifyMessage(const std::uint8_t* data, std::uint32_t length, PeerContext&)
{
    std::unique_ptr<ContextBlock> context;
    std::unique_ptr<MessageBlock> message;
    if (!Unpack(data, length, context, message))
        return 0;
    message->arrival = ++m_arrivals;
    return PostToOwner(std::move(context), std::move(message)) ? 1 : 0;
}

int CPacketSocket::PostEvent(int code)
{
    auto context = std::make_unique<ContextBlock>();
    context->socket = m_socket.load();
    context->connectionId = m_connectionId.load();
    auto message = std::make_unique<MessageBlock>();
    message->head[1] = code;
    PostToOwner(std::move(context), std::move(message));
    return 1;
}

int CPacketSocket::OnError()
{
    return PostEvent(NET_CODE_ERROR);
}

int CPacketSocket::OnClose()
{
    return PostEvent(NET_CODE_CLOSED);
}

int CPacketSocket::OnWritable()
{
    m_writable.Set();
    return 1;
}
