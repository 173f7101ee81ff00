// One input of the proxy handshake's fuzzing: three bytes that choose the
// proxy, then everything the proxy answers. The proxy socket connects over
// loopback to a listener of the fuzzer's, which accepts it and sends the
// answer in pieces of the split seed's lengths, then ends the stream; the
// socket's own event loop delivers every callback, as in the client.
//   byte 0   bits 0-1: SOCKS4, SOCKS4A, SOCKS5 or HTTP CONNECT; bit 2: with
//            user name and password; bit 3: an empty user name
//   bytes 1-2 the split seed (little-endian)
#pragma once

#include "foundation/ProxySocket.h"
#include "platform/base/LoopbackListener.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sys/socket.h>
#include <unistd.h>

namespace fuzz_proxy {

inline constexpr std::size_t kSetupBytes = 3;
inline constexpr std::uint8_t kCredentials = 4, kEmptyUser = 8;

class AnsweredProxySocket final : public CProxySocket {
public:
    enum class Outcome { Pending, Connected, Failed };
    Outcome outcome = Outcome::Pending;

protected:
    void OnProxyOperationFailed(int) override { outcome = Outcome::Failed; }
    void OnProxyConnected() override { outcome = Outcome::Connected; }
};

// The proxy's end: accepts the socket's connection and plays the answer.
class ProxyEnd {
public:
    ProxyEnd() { m_listener.Open(0); }
    int Port() const { return m_listener.Port(); }

    void Answer(AnsweredProxySocket& socket, const std::uint8_t* answer, std::size_t size, std::uint16_t splitSeed)
    {
        const int peer = m_listener.Accept(5000);
        if (peer < 0)
            return;
        std::uint32_t split = splitSeed;
        bool ended = false;
        while (socket.outcome == AnsweredProxySocket::Outcome::Pending) {
            if (size > 0) {
                split = split * 1103515245u + 12345u;
                const std::size_t piece = std::min<std::size_t>(size, 1 + (split >> 16) % 23);
                const ssize_t sent = ::send(peer, answer, piece, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (sent > 0) {
                    answer += sent;
                    size -= static_cast<std::size_t>(sent);
                }
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            } else if (!ended) {
                ::shutdown(peer, SHUT_WR);
                ended = true;
            } else {
                // The end of the stream stays readable until the socket gives up.
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
        }
        ::close(peer);
    }

private:
    platform::LoopbackListener m_listener;
};

inline void FeedProxyAnswer(ProxyEnd& proxyEnd, const std::uint8_t* data, std::size_t size)
{
    if (size < kSetupBytes || proxyEnd.Port() == 0)
        return;
    static constexpr int kTypes[] = { PROXY_SOCKS4, PROXY_SOCKS4A, PROXY_SOCKS5, PROXY_HTTP };
    const int type = kTypes[data[0] & 3];
    AnsweredProxySocket socket;
    if (data[0] & kCredentials)
        socket.SetProxy(type, "127.0.0.1", proxyEnd.Port(), (data[0] & kEmptyUser) ? "" : "player", "secret");
    else
        socket.SetProxy(type, "127.0.0.1", proxyEnd.Port());
    if (!socket.Connect("10.1.2.3", 21393))
        return;
    proxyEnd.Answer(
        socket, data + kSetupBytes, size - kSetupBytes, static_cast<std::uint16_t>(data[1] | (data[2] << 8)));
}

} // namespace fuzz_proxy
