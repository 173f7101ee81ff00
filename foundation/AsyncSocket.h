// A non-blocking TCP socket whose events arrive as callbacks (OnConnect,
// OnReceive, OnSend, OnClose) on the thread that created it, delivered by
// that thread's Qt event loop (the user-interface thread, a message thread,
// or a modal wait on either). A pending connect reports OnConnect and then
// one OnSend; later OnSend calls come only after a send found the socket
// full. OnReceive comes while data (or the end of the stream) is waiting.
#pragma once

#include <cstdint>
#include <memory>

class QSocketNotifier;
struct sockaddr_in;

class CAsyncSocket {
public:
    CAsyncSocket();
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;
    virtual ~CAsyncSocket();

    // A new non-blocking stream socket; false when none could be made.
    bool Create();
    // true when connected at once; false with LastError() EWOULDBLOCK while
    // pending (OnConnect follows), or another error.
    bool ConnectAddress(const sockaddr_in& address);
    // Bytes sent or received, or -1 with LastError() (EWOULDBLOCK: try later).
    virtual int Send(const void* data, int length);
    virtual int Receive(void* buffer, int length);
    virtual void Close();
    // Hands the socket over: this object forgets it without closing it.
    int Detach();

    int Handle() const { return m_socket; }
    int LastError() const { return m_lastError; }

protected:
    virtual void OnConnect(int error) { (void)error; }
    virtual void OnReceive(int error) { (void)error; }
    virtual void OnSend(int error) { (void)error; }
    virtual void OnClose(int error) { (void)error; }
    void SetLastError(int error) { m_lastError = error; }

private:
    void WatchConnect();
    void OnWritable();
    void OnReadable();
    void StopWatching();

    int m_socket = -1;
    int m_lastError = 0;
    bool m_connecting = false;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
};
