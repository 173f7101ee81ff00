/*
 * Connects a socket to a target, directly or through a SOCKS or HTTP proxy. With a proxy, a
 * Connect call opens the connection to the proxy, records the target and sets m_operation;
 * OnConnect sends the first request, and each OnReceive takes the handshake on from m_step. Step 0
 * waits for the connection, 1 for the first reply, 2 for the SOCKS5 login and 3 for the SOCKS5
 * connect reply. While m_operation is set, Send and Receive are held back and the handshake uses
 * the base class's calls. Succeed and Fail clear that state and tell the derived class.
 */
#include "foundation/ProxySocket.h"

#include "foundation/Base64Coder.h"
#include "foundation/HostLookup.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <openssl/crypto.h>

namespace {

constexpr std::uint8_t kSocks4Granted = 90;

// Copies the bytes as they lie in memory, so the value must already be in network order: port 443
// goes out as 1, 187.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t networkOrder)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&networkOrder);
    out.insert(out.end(), p, p + 2);
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t networkOrder)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&networkOrder);
    out.insert(out.end(), p, p + 4);
}

} // namespace

void CProxySocket::SetProxy(int type)
{
    m_proxyType = type;
}

void CProxySocket::SetProxy(int type, const std::string& host, int port)
{
    m_proxyType = type;
    m_proxyHost = host;
    m_proxyPort = port;
    m_useCredentials = false;
}

void CProxySocket::SetProxy(
    int type, const std::string& host, int port, const std::string& user, const std::string& password)
{
    SetProxy(type, host, port);
    m_user = user;
    // Wiped before the assignment, which may free the old buffer with the password still in it.
    OPENSSL_cleanse(m_password.data(), m_password.size());
    m_password = password;
    m_useCredentials = true;
}

std::optional<sockaddr_in> CProxySocket::LookUpProxy() const
{
    sockaddr_in proxy {};
    if (m_proxyType == PROXY_NONE || m_proxyHost.empty() || !ResolveAddress(m_proxyHost.c_str(), m_proxyPort, proxy))
        return std::nullopt;
    return proxy;
}

// A target that does not resolve is no failure here: its field stays empty, and Connect decides
// whether the proxy can take the name instead. Only a deadline or cancel gives nullopt.
std::optional<CProxySocket::Addresses> CProxySocket::LookUp(
    const std::string& host, int port, std::uint64_t deadlineMs, const std::atomic<bool>* cancel) const
{
    Addresses found;
    sockaddr_in address {};
    if (!host.empty()) {
        const Resolved target = ResolveAddressBefore(host.c_str(), port, address, deadlineMs, cancel);
        if (target == Resolved::OutOfTime)
            return std::nullopt;
        if (target == Resolved::Found)
            found.target = address;
    }
    if (m_proxyType != PROXY_NONE && !m_proxyHost.empty()) {
        const Resolved proxy = ResolveAddressBefore(m_proxyHost.c_str(), m_proxyPort, address, deadlineMs, cancel);
        if (proxy == Resolved::OutOfTime)
            return std::nullopt;
        if (proxy == Resolved::Found)
            found.proxy = address;
    }
    return found;
}

bool CProxySocket::StartProxyConnection(const std::optional<sockaddr_in>& proxy)
{
    if (!proxy) {
        m_proxyError = PROXYERROR_NOCONN;
        SetLastError(EINVAL);
        return false;
    }
    if (Handle() < 0 && !Create()) {
        m_proxyError = PROXYERROR_NOCONN;
        return false;
    }
    // EWOULDBLOCK means the connect is under way, and its outcome arrives in OnConnect. Callers
    // set m_operation only after a true return, so a failed start does not begin a handshake.
    if (!ConnectAddress(*proxy) && LastError() != EWOULDBLOCK) {
        m_proxyError = PROXYERROR_NOCONN;
        return false;
    }
    return true;
}

bool CProxySocket::Connect(const std::string& host, int port)
{
    const std::optional<Addresses> found = LookUp(host, port);
    if (!found) {
        m_proxyError = PROXYERROR_NOCONN;
        return false;
    }
    return Connect(host, port, *found);
}

bool CProxySocket::Connect(const std::string& host, int port, const Addresses& found)
{
    m_proxyError = PROXYERROR_NONE;
    if (m_proxyType == PROXY_NONE) {
        if (!found.target) {
            SetLastError(EINVAL);
            return false;
        }
        if (Handle() < 0 && !Create())
            return false;
        return ConnectAddress(*found.target) || LastError() == EWOULDBLOCK;
    }
    if (found.target) {
        const bool started = ConnectTarget(*found.target, found.proxy);
        // ConnectTarget has stored the dotted address as the name; the host given by the caller
        // replaces it, so an HTTP proxy sees the host while SOCKS requests still carry the
        // address.
        if (started)
            m_targetName = host;
        return started;
    }
    // A SOCKS4 request has room for an IPv4 address only, so an unresolved name ends here.
    if (m_proxyType == PROXY_SOCKS4) {
        m_proxyError = PROXYERROR_CANTRESOLVE;
        SetLastError(EINVAL);
        return false;
    }
    // SOCKS5 sends the name's length in one byte, where 256 would wrap to 0. A resolved host skips
    // this check, as SOCKS then sends its address.
    if (host.empty() || host.size() > kMaxFieldLength) {
        m_proxyError = PROXYERROR_REQUESTFAILED;
        SetLastError(EINVAL);
        return false;
    }
    if (!StartProxyConnection(found.proxy))
        return false;
    m_targetPort = htons(static_cast<std::uint16_t>(port));
    // Zero tells FirstRequest and SendSocks5Connect to send m_targetName instead of an address.
    m_targetAddress = 0;
    m_targetName = host;
    m_operation = 1;
    return true;
}

bool CProxySocket::Connect(const sockaddr_in& address)
{
    m_proxyError = PROXYERROR_NONE;
    if (m_proxyType == PROXY_NONE) {
        if (Handle() < 0 && !Create())
            return false;
        return ConnectAddress(address) || LastError() == EWOULDBLOCK;
    }
    // The proxy's host is looked up on the calling thread, with no deadline passed.
    return ConnectTarget(address, LookUpProxy());
}

bool CProxySocket::ConnectTarget(const sockaddr_in& address, const std::optional<sockaddr_in>& proxy)
{
    if (!StartProxyConnection(proxy))
        return false;
    m_targetAddress = address.sin_addr.s_addr;
    m_targetPort = address.sin_port;
    // The HTTP request names the target in text: the address, when no name was given.
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, dotted, sizeof dotted);
    m_targetName = dotted;
    m_operation = 1;
    return true;
}

int CProxySocket::Send(const void* data, int length)
{
    // The handshake's own traffic calls CAsyncSocket directly and so passes this gate; the
    // caller's data waits until Succeed calls OnSend.
    if (m_operation) {
        SetLastError(EWOULDBLOCK);
        return -1;
    }
    return CAsyncSocket::Send(data, length);
}

int CProxySocket::Receive(void* buffer, int length)
{
    if (m_operation) {
        SetLastError(EWOULDBLOCK);
        return -1;
    }
    return CAsyncSocket::Receive(buffer, length);
}

void CProxySocket::Close()
{
    ResetReplyBuffer();
    ClearHandshake();
    CAsyncSocket::Close();
}

void CProxySocket::ResetReplyBuffer()
{
    m_httpReply.clear();
    m_reply.clear();
    m_replyLength = 0;
    m_replyPosition = 0;
}

void CProxySocket::ClearHandshake()
{
    m_step = 0;
    m_operation = 0;
}

void CProxySocket::Fail(int error)
{
    // Saved first because Close resets m_operation, while m_proxyError outlives it. The callback
    // comes last, when the socket is already closed, so callers of Fail return without touching
    // the reply state.
    const int operation = m_operation;
    m_proxyError = error;
    Close();
    OnProxyOperationFailed(operation);
}

void CProxySocket::Succeed()
{
    // The state is cleared before the callbacks so that a Send or Receive made inside them reaches
    // the target instead of failing with EWOULDBLOCK.
    ResetReplyBuffer();
    ClearHandshake();
    OnProxyConnected();
    OnSend(0); // the socket is ready for the caller's data
}

// A partial send counts as failure, because no remainder is kept for a later callback.
bool CProxySocket::SendWhole(const std::vector<std::uint8_t>& bytes)
{
    const int sent = CAsyncSocket::Send(bytes.data(), static_cast<int>(bytes.size()));
    return sent == static_cast<int>(bytes.size());
}

std::vector<std::uint8_t> CProxySocket::FirstRequest()
{
    std::vector<std::uint8_t> request;
    switch (m_proxyType) {
    case PROXY_SOCKS4:
    case PROXY_SOCKS4A:
        request = { 4, 1 };
        Put16(request, m_targetPort);
        if (m_targetAddress) {
            Put32(request, m_targetAddress);
            request.push_back(0); // empty user id
        } else {
            // The address bytes 0, 0, 0, 1 are the SOCKS4A mark for a name that follows the empty
            // user id. Name "a.b" at port 443 gives 4 1, 1 187, 0 0 0 1, 0, the three letters and
            // 0: 13 bytes.
            request.insert(request.end(), { 0, 0, 0, 1, 0 });
            request.insert(request.end(), m_targetName.begin(), m_targetName.end());
            request.push_back(0);
        }
        break;
    case PROXY_SOCKS5:
        // Version, number of methods, then the methods: 2 is user name and password, 0 is no
        // login. Without credentials only 0 is offered.
        request = m_useCredentials ? std::vector<std::uint8_t> { 5, 2, 2, 0 } : std::vector<std::uint8_t> { 5, 1, 0 };
        break;
    case PROXY_HTTP: {
        const int port = ntohs(m_targetPort);
        std::string text = "CONNECT " + m_targetName + ":" + std::to_string(port) + " HTTP/1.1\r\nHost: " + m_targetName
            + ":" + std::to_string(port) + "\r\n";
        if (m_useCredentials) {
            // Both header lines: proxies that take the credentials from the
            // plain Authorization line find them too. The CONNECT head ends
            // at the proxy; the target never sees it.
            std::string pair = m_user + ":" + m_password;
            CBase64Coder::Bytes encoded;
            CBase64Coder().EncodeBytes(CBase64Coder::Bytes(pair.begin(), pair.end()), encoded);
            OPENSSL_cleanse(pair.data(), pair.size());
            std::string basic(encoded.begin(), encoded.end());
            OPENSSL_cleanse(encoded.data(), encoded.size());
            for (const char* header : { "Authorization: Basic ", "Proxy-Authorization: Basic " }) {
                text += header;
                text += basic;
                text += "\r\n";
            }
            OPENSSL_cleanse(basic.data(), basic.size());
        }
        text += "\r\n";
        request.assign(text.begin(), text.end());
        OPENSSL_cleanse(text.data(), text.size());
        break;
    }
    default:
        // Any other type yields an empty request, which OnConnect turns into
        // PROXYERROR_REQUESTFAILED.
        break;
    }
    return request;
}

void CProxySocket::OnConnect(int error)
{
    SetLastError(0);
    if (error) {
        if (m_operation)
            Fail(PROXYERROR_NOCONN);
        return;
    }
    // Without a proxy there is nothing to negotiate, and a repeated connect callback must not send
    // the first request twice.
    if (!m_operation || m_step != 0)
        return;
    ResetReplyBuffer();
    // Checked before anything is sent, since the SOCKS5 login stores each length in one byte. HTTP
    // keeps the same limit but reports another error.
    if ((m_proxyType == PROXY_SOCKS5 || m_proxyType == PROXY_HTTP) && m_useCredentials
        && (m_user.size() > kMaxFieldLength || m_password.size() > kMaxFieldLength)) {
        Fail(m_proxyType == PROXY_SOCKS5 ? PROXYERROR_AUTHFAILED : PROXYERROR_REQUESTFAILED);
        return;
    }
    std::vector<std::uint8_t> request = FirstRequest();
    const bool sent = !request.empty() && SendWhole(request);
    OPENSSL_cleanse(request.data(), request.size());
    if (!sent) {
        Fail(PROXYERROR_REQUESTFAILED);
        return;
    }
    // An HTTP reply has no length known in advance, so ExpectReply is called for the SOCKS types
    // only.
    m_step = 1;
    if (m_proxyType == PROXY_SOCKS4 || m_proxyType == PROXY_SOCKS4A)
        ExpectReply(8);
    else if (m_proxyType == PROXY_SOCKS5)
        ExpectReply(2);
}

void CProxySocket::ExpectReply(std::size_t length)
{
    m_reply.assign(length, 0);
    m_replyLength = length;
    m_replyPosition = 0;
}

// Asks only for the bytes still missing, so data that follows the reply stays in the socket for
// the caller. The position survives between callbacks: with 3 of 8 bytes in, the next call reads
// up to 5 at offset 3. After false the caller must return, as Fail may have emptied m_reply.
bool CProxySocket::CollectReply(int errorOnFailure)
{
    while (m_replyPosition < m_replyLength) {
        const int n = CAsyncSocket::Receive(
            m_reply.data() + m_replyPosition, static_cast<int>(m_replyLength - m_replyPosition));
        if (n > 0) {
            m_replyPosition += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && LastError() == EWOULDBLOCK)
            return false; // the rest comes with a later callback
        Fail(errorOnFailure); // an error, or the proxy closed mid-reply
        return false;
    }
    return true;
}

// Sends version 5, command 1 (connect), a reserved 0, then the address type: 1 for IPv4, 3 for a
// name with its length in front. "a.b" at port 443 becomes 5 1 0 3 3, the letters, 1 187.
void CProxySocket::SendSocks5Connect()
{
    std::vector<std::uint8_t> request = { 5, 1, 0 };
    if (m_targetAddress) {
        request.push_back(1);
        Put32(request, m_targetAddress);
    } else {
        request.push_back(3);
        request.push_back(static_cast<std::uint8_t>(m_targetName.size()));
        request.insert(request.end(), m_targetName.begin(), m_targetName.end());
    }
    Put16(request, m_targetPort);
    if (!SendWhole(request)) {
        Fail(PROXYERROR_REQUESTFAILED);
        return;
    }
    m_step = 3;
    // Five bytes are the least that settle the full length: the fourth is the address type and the
    // fifth, for a name, its length.
    ExpectReply(5);
}

void CProxySocket::HandleHttpReply()
{
    static constexpr char kPrefix[] = "HTTP/";
    for (;;) {
        char c = 0;
        // One byte at a time, so that nothing beyond the blank line is taken from the target's
        // stream.
        const int n = CAsyncSocket::Receive(&c, 1);
        if (n < 0 && LastError() == EWOULDBLOCK)
            return;
        if (n <= 0) {
            Fail(PROXYERROR_REQUESTFAILED);
            return;
        }
        m_httpReply += c;
        if (m_httpReply.size() > kMaxHttpReply) {
            Fail(PROXYERROR_REQUESTFAILED);
            return;
        }
        // Compares as much of the prefix as has arrived, so a peer that does not speak HTTP fails
        // at its first wrong byte.
        const std::size_t compared = std::min(m_httpReply.size(), sizeof kPrefix - 1);
        if (m_httpReply.compare(0, compared, kPrefix, compared) != 0) {
            Fail(PROXYERROR_REQUESTFAILED);
            return;
        }
        const std::size_t lineEnd = m_httpReply.find("\r\n");
        // True just once, when the first line has just been completed. In "HTTP/1.1 200 OK" the
        // space is at 8 and the line ends at 15, so the test looks at index 9 and accepts any
        // status that starts with 2.
        if (lineEnd != std::string::npos && m_httpReply.size() == lineEnd + 2) {
            const std::size_t space = m_httpReply.find(' ');
            if (space == std::string::npos || space > lineEnd || space + 1 >= lineEnd
                || m_httpReply[space + 1] != '2') {
                Fail(PROXYERROR_REQUESTFAILED);
                return;
            }
        }
        if (m_httpReply.size() >= 4 && m_httpReply.compare(m_httpReply.size() - 4, 4, "\r\n\r\n") == 0) {
            Succeed();
            return;
        }
    }
}

void CProxySocket::OnReceive(int error)
{
    if (!m_operation)
        return;
    if (error) {
        Fail(PROXYERROR_REQUESTFAILED);
        return;
    }
    // Data before the first request has been sent cannot be an answer to it.
    if (m_step == 0) {
        Fail(PROXYERROR_REQUESTFAILED);
        return;
    }
    if (m_proxyType == PROXY_HTTP) {
        HandleHttpReply();
        return;
    }
    if (m_proxyType == PROXY_SOCKS4 || m_proxyType == PROXY_SOCKS4A) {
        if (!CollectReply(PROXYERROR_REQUESTFAILED))
            return;
        if (m_reply[0] != 0 || m_reply[1] != kSocks4Granted) {
            Fail(PROXYERROR_REQUESTFAILED);
            return;
        }
        Succeed();
        return;
    }
    // SOCKS5
    switch (m_step) {
    case 1: {
        if (!CollectReply(PROXYERROR_REQUESTFAILED))
            return;
        const std::uint8_t version = m_reply[0], method = m_reply[1];
        // 0xFF is the proxy's answer that it accepts none of the offered methods.
        if (version != 5 || method == 0xFF) {
            Fail(PROXYERROR_SOCKS5VERSION);
        } else if (method == 0) {
            SendSocks5Connect();
        } else if (method == 2) {
            // Method 2 was not offered in this case, but a proxy may still name it.
            if (!m_useCredentials) {
                Fail(PROXYERROR_AUTHREQUIRED);
                return;
            }
            // The login has its own version, 1, then each field behind its length: user "ab" with
            // password "xyz" is 1 2 a b 3 x y z. OnConnect has refused lengths over 255, so the
            // casts lose nothing.
            std::vector<std::uint8_t> auth = { 1, static_cast<std::uint8_t>(m_user.size()) };
            auth.insert(auth.end(), m_user.begin(), m_user.end());
            auth.push_back(static_cast<std::uint8_t>(m_password.size()));
            auth.insert(auth.end(), m_password.begin(), m_password.end());
            const bool sent = SendWhole(auth);
            OPENSSL_cleanse(auth.data(), auth.size());
            if (!sent) {
                Fail(PROXYERROR_REQUESTFAILED);
                return;
            }
            m_step = 2;
            ExpectReply(2);
        } else {
            Fail(PROXYERROR_SOCKS5METHOD);
        }
        return;
    }
    case 2:
        if (!CollectReply(PROXYERROR_AUTHFAILED))
            return;
        if (m_reply[1] != 0) {
            Fail(PROXYERROR_AUTHFAILED);
            return;
        }
        SendSocks5Connect();
        return;
    case 3: {
        if (!CollectReply(PROXYERROR_REQUESTFAILED))
            return;
        // Length 5 means the total is not yet known. Every total set below is at least 7, so later
        // callbacks skip this block and only collect the rest.
        if (m_replyLength == 5) {
            if (m_reply[0] != 5 || m_reply[1] != 0) {
                Fail(PROXYERROR_REQUESTFAILED);
                return;
            }
            std::size_t total = 0;
            // Four leading bytes, the address and a two-byte port: 4 + 4 + 2 for IPv4, 4 + 16 + 2
            // for IPv6, and for a name 4 + 1 + n + 2, so 11 letters make 18.
            switch (m_reply[3]) {
            case 1:
                total = 10;
                break;
            case 3:
                total = 7 + m_reply[4];
                break;
            case 4:
                total = 22;
                break;
            default:
                Fail(PROXYERROR_REQUESTFAILED);
                return;
            }
            // The five bytes already read and m_replyPosition are kept. The bound address is not
            // used, but must be drained before the caller reads the target's data.
            m_reply.resize(total);
            m_replyLength = total;
            if (!CollectReply(PROXYERROR_REQUESTFAILED))
                return;
        }
        Succeed();
        return;
    }
    default:
        Fail(PROXYERROR_REQUESTFAILED);
    }
}
