#include "foundation/ProxyConnectSocket.h"

#include "foundation/BesideModalWait.h"
#include "platform/base/TickClock.h"
#include "platform/messages/ModalWait.h"

int CProxyConnectSocket::ConnectThroughProxy(const char* targetHost, int targetPort, int proxyType,
    const char* proxyHost, int proxyPort, const char* user, const char* password, int timeoutSec, int)
{
    const std::string proxy = proxyHost ? proxyHost : "";
    switch (proxyType) {
    case PROXY_NONE:
        SetProxy(PROXY_NONE);
        break;
    case PROXY_SOCKS4:
    case PROXY_SOCKS4A:
        SetProxy(proxyType, proxy, proxyPort);
        break;
    case PROXY_SOCKS5:
    case PROXY_HTTP:
        if (user)
            SetProxy(proxyType, proxy, proxyPort, user, password ? password : "");
        else
            SetProxy(proxyType, proxy, proxyPort);
        break;
    default:
        return 0;
    }
    if (!Create())
        return 0;
    m_done.Reset();
    m_failed = false;
    m_connected = false;
    // One deadline for the look-ups and the whole handshake.
    const std::uint64_t deadline = platform::SystemClock().NowMs() + static_cast<std::uint64_t>(timeoutSec) * 1000;
    // The target's and the proxy's names are looked up beside the wait, so
    // that a slow resolver does not freeze the windows, and only until the
    // deadline: a resolver that never answers fails the connect at its
    // time-out, as a proxy that cannot be reached does.
    const std::string target = targetHost ? targetHost : "";
    std::optional<Addresses> found;
    const bool notQuitting = RunBesideModalWait(
        [&](const std::atomic<bool>& cancel) { found = LookUp(target, targetPort, deadline, &cancel); });
    if (!notQuitting || !found || platform::SystemClock().NowMs() >= deadline) {
        SetProxyError(PROXYERROR_NOCONN);
        Close();
        return 0; // the thread is quitting, or the look-ups took the whole time
    }
    if (!Connect(target, targetPort, *found)) {
        Close();
        return 0; // refused at once: no proxy to reach, or a name SOCKS4 cannot pass
    }
    while (!m_connected && !m_failed) {
        const std::uint64_t now = platform::SystemClock().NowMs();
        if (now >= deadline)
            break;
        const auto result = platform::ModalWaitFor(m_done, static_cast<DWORD>(deadline - now));
        if (result == platform::ModalWaitResult::Quit)
            break;
    }
    if (m_connected)
        return 1;
    Close();
    return 0;
}

void CProxyConnectSocket::OnConnect(int error)
{
    CProxySocket::OnConnect(error);
    if (GetProxyType() == PROXY_NONE) {
        // A plain connection is done once it is made.
        if (error)
            m_failed = true;
        else
            m_connected = true;
        m_done.Set();
    }
}

void CProxyConnectSocket::OnProxyConnected()
{
    m_connected = true;
    m_done.Set();
}

void CProxyConnectSocket::OnProxyOperationFailed(int)
{
    m_failed = true;
    m_done.Set();
}
