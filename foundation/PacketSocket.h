// The client's TCP connection to the game server. Each connection has a
// socket thread (CSocketThread) that reads and cuts packets, reassembles
// messages and responses, and posts messages and connection events to the
// owner (a window or a thread) as WM_NET_NOTIFY. Any thread may send; a
// synchronous request waits for the response with its own serial.
#pragma once

#include "foundation/ByteStream.h"
#include "foundation/MessageBlock.h"
#include "foundation/MessageUnpack.h"
#include "foundation/PacketCodec.h"
#include "foundation/PartHeader.h"
#include "foundation/PeerContext.h"
#include "platform/base/Sync.h"
#include "platform/base/Win32Types.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/uio.h>
#include <vector>

class CSocketThread;

// A process-wide counter: 1 for the first connection, never repeated.
int NewConnectionId();

class CPacketSocket {
public:
    CPacketSocket(const void* key, int keyBits, std::uint32_t cipherSetting, std::uint32_t compressionSetting,
        int alwaysCrc, int maxChunkLength);
    CPacketSocket(const CPacketSocket&) = delete;
    CPacketSocket& operator=(const CPacketSocket&) = delete;
    // Does not close: the owner calls Close first (it is called here as a
    // last resort, so that no thread outlives the object).
    virtual ~CPacketSocket();

    // Connects to host:port within connectTimeoutSec and sets up (Attach).
    virtual int Create(const char* host, int port, int connectTimeoutSec, HWND ownerWindow, DWORD ownerThreadId,
        int greetingMode, const void* hello, int helloLength, int greetingTimeoutMs, int reserved = 0);
    // Tears down: wakes every waiting sender, ends and joins the socket
    // thread, closes the socket, frees the peers. Safe when already closed.
    virtual int Close();
    // Sets up over a socket that is already connected (the proxy path); the
    // socket then belongs to this object.
    virtual int AttachSocket(int socket, HWND ownerWindow, DWORD ownerThreadId, int greetingMode, const void* hello,
        int helloLength, int greetingTimeoutMs, const char* host, int port, int connectTimeoutSec);
    // Encodes and sends a request; with the context's want-response word it
    // waits up to timeoutMs for the response (1, reply filled, its data the
    // caller's) or fails (0, *timedOut 1). A failed send: 0, *timedOut 0.
    virtual int SendRequest(const ContextBlock& context, const MessageBlock& request, MessageBlock* reply,
        int* timedOut, int timeoutMs, int cipherOverride, int compressionOverride, int crcRequest, const char* host,
        int port);

    virtual int GetSocket() const { return m_socket.load(); }
    virtual int GetConnectionId() const { return m_connectionId.load(); }
    virtual int SetConnectionId(int id) { return m_connectionId.exchange(id); }
    virtual int IsConnected() const;
    virtual int SetCodec(const void* key, int keyBits, std::uint32_t cipherSetting, std::uint32_t compressionSetting);

    // Statistics, cleared by Close.
    int BytesReceived() const { return m_bytesReceived.load(); }
    int ReadEvents() const { return m_readEvents.load(); }

protected:
    virtual int Attach(int socket, HWND ownerWindow, DWORD ownerThreadId, int greetingMode, const void* hello,
        int helloLength, int greetingTimeoutMs, const char* host, int port, int connectTimeoutSec, int skipConnect);

    // Peers (under the peer lock).
    virtual void MarkPeersBusy();
    virtual void RemoveAllPeers();
    virtual int AddPeer(const char* host, int port);
    virtual PeerContext* LookupPeer(const char* host, int port, std::string* key);
    virtual PeerContext* GetFirstPeer(std::string* key);
    PeerContext* FindPeerForSend(const char* host, int port);

    virtual int NewSocket(int reserved);
    virtual int Connect(const char* host, int port, int timeoutSec, int skip);
    virtual int WaitThreadReady();

    // Packets (socket thread).
    virtual int CheckPart(std::uint8_t* part, std::int32_t n, PeerContext& peer);
    virtual int AssemblePart(std::uint8_t* part, std::int32_t n, PeerContext& peer);
    virtual int NotifyMessage(const std::uint8_t* data, std::uint32_t length, PeerContext& peer);
    virtual int StoreResponse(const std::uint8_t* data, std::uint32_t length, PeerContext& peer);
    virtual int OnError();
    virtual int OnClose();
    virtual int OnReadable();
    virtual int OnWritable();

    // Sending (any thread).
    virtual int SendMessage(CByteStream& chunkList, int wantResponse, int crcRequest, const char* host, int port,
        std::int32_t* serialOut = nullptr);
    virtual int SendPart(
        const std::uint8_t* chunk, std::int32_t length, PartHeader header, int crcRequest, const char* host, int port);
    virtual int SendRaw(const void* bytes, std::int32_t length, const char* host, int port);
    virtual int RecvBytes(int socket, std::uint8_t* buffer, int length);
    virtual int SendBytes(int socket, const std::uint8_t* bytes, int length);
    virtual int ReceiveAll(std::vector<PeerContext*>& peers);
    virtual int SendAll(const std::uint8_t* bytes, std::uint32_t length);
    virtual int GetReceiveBlockSize() const { return 4096; }
    virtual int FilterReceived(PeerContext& peer, const std::uint8_t* bytes, int length);

    // Responses.
    virtual void ExpectResponse(std::int32_t serial, PeerContext& peer);
    virtual void GetExpected(std::int32_t& serial, std::int32_t& lastPart, PeerContext& peer);
    virtual void AppendPart(
        CByteStream& buffer, const std::uint8_t* chunk, std::int32_t chunkLength, const PartHeader& header);
    virtual int WaitPeerEvent(int timeoutMs, const char* host, int port);
    virtual int SignalGreeting(PeerContext& peer);

private:
    int HandleSocketEvent(WORD event, WORD error);
    bool CutPackets(PeerContext& peer);
    int PostEvent(int code);
    bool PostToOwner(std::unique_ptr<ContextBlock> context, std::unique_ptr<MessageBlock> message);
    bool Unpack(const std::uint8_t* data, std::uint32_t length, std::unique_ptr<ContextBlock>& context,
        std::unique_ptr<MessageBlock>& message);
    bool WaitForResponse(PeerContext& peer, std::int32_t serial, int timeoutMs, MessageBlock* reply);
    void WakeAllWaiters();
    void OnSendBroken();

    struct ChunkView {
        const std::uint8_t* data;
        std::int32_t length;
    };
    // A packet's 60 head bytes at the end of out, its CRC taken over the
    // head and the chunk; false for a chunk length out of range.
    bool AppendPacketHead(
        CByteStream& out, const std::uint8_t* chunk, std::int32_t length, PartHeader header, bool crc) const;
    // One whole packet at the end of out.
    bool AppendPacket(
        CByteStream& out, const std::uint8_t* chunk, std::int32_t length, PartHeader header, bool crc) const;
    // The request's payload encoded in m_payload (send lock held), with the
    // connection's stages or those given; a long one is left for pending
    // to encipher as it goes out.
    bool EncodeRequestLocked(
        const MessageBlock& request, int cipherOverride, int compressionOverride, CPacketCodec::PendingCipher& pending);
    // Makes chunks [first, last) ready to leave (a long message enciphered
    // as it goes); false when that fails.
    using ChunkFinisher = std::function<bool(std::size_t first, std::size_t last)>;
    // Numbers the message and sends its packets (send lock held): all at
    // once, or with finish a window at a time.
    int SendChunksLocked(PeerContext& peer, const std::vector<ChunkView>& chunks, int wantResponse, int crcRequest,
        std::int32_t* serialOut, const ChunkFinisher& finish = {});
    // Sends every piece, in order, however the socket splits them.
    bool SendGathered(std::vector<iovec>& pieces);
    // After a send call returned result: true to try again (interrupted,
    // or the socket became writable in time); false when the connection
    // cannot send (then marked broken) or the wait ended.
    bool RetryAfterFailedSend(int fd, int result);

    std::atomic<int> m_socket { -1 };
    std::atomic<int> m_connectionId { 0 };

    // One codec per direction, kept with its cipher contexts and zlib
    // streams for the connection's life; SetCodec alone sets them up again.
    // The receiving one is the socket thread's, under the codec lock
    // against SetCodec; the sending one is under the send lock.
    std::mutex m_codecLock;
    CPacketCodec m_decoder;
    CPacketCodec m_encoder;

    const int m_alwaysCrc;
    const int m_maxChunkLength;
    int m_greetingMode = 0;
    HWND m_ownerWindow = 0;
    DWORD m_ownerThreadId = 0;

    std::unique_ptr<CSocketThread> m_thread;
    platform::Event m_stop { true, false };
    platform::Event m_writable { false, false };
    platform::Event m_ready { true, false };

    std::atomic<int> m_bytesReceived { 0 };
    std::atomic<int> m_readEvents { 0 };
    bool m_streamEnded = false; // socket thread only
    // The last arrival number given to a notice or a reply (socket thread
    // only): both are numbered where the stream hands them over, so the
    // numbers keep the order the server sent them in.
    std::uint64_t m_arrivals = 0;
    int m_streamError = 0; // socket thread only

    std::recursive_mutex m_peerLock;
    std::map<std::string, std::unique_ptr<PeerContext>> m_peers;
    std::atomic<int> m_sendersInFlight { 0 };
    // One message's packets go out together, never interleaved with another
    // thread's bytes. It also guards the encoder and the buffers below.
    std::mutex m_sendLock;
    CByteStream m_payload;
    CByteStream m_sendBuffer;
    std::vector<ChunkView> m_chunkViews;
    std::vector<iovec> m_sendPieces;
    // A send failed for good: waiting requesters end (raised once per attach).
    std::atomic<bool> m_sendBroken { false };
    // Requests still to sleep at once after a spin that missed its reply.
    std::atomic<int> m_spinsSkipped { 0 };
};
