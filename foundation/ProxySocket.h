// An asynchronous socket that reaches its target through a proxy: SOCKS4,
// SOCKS4A, SOCKS5 (with or without user name and password, RFC 1929) or
// an HTTP/1.1 CONNECT proxy (with or without Basic credentials). It runs
// the proxy's handshake inside its own callbacks and from then on behaves
// as a plain socket connected to the target.
#pragma once

#include "foundation/AsyncSocket.h"
#include "foundation/HostLookup.h"

#include <atomic>
#include <cstdint>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <vector>

enum ProxyType { PROXY_NONE = 0, PROXY_SOCKS4 = 1, PROXY_SOCKS4A = 2, PROXY_SOCKS5 = 3, PROXY_HTTP = 4 };

enum ProxyError {
    PROXYERROR_NONE = 0,
    PROXYERROR_NOCONN = 1, // the connection to the proxy could not be started
    PROXYERROR_REQUESTFAILED = 2, // a request or reply failed, or the proxy refused
    PROXYERROR_SOCKS5VERSION = 3, // not version 5, or none of the offered methods
    PROXYERROR_SOCKS5METHOD = 4, // a method other than none and user/password
    PROXYERROR_AUTHFAILED = 5, // user name and password refused
    PROXYERROR_AUTHREQUIRED = 6, // credentials asked for but none set
    PROXYERROR_CANTRESOLVE = 7, // a name the proxy type cannot pass (SOCKS4)
};

class CProxySocket : public CAsyncSocket {
public:
    // Protocol fields of one byte: longer names and credentials are refused.
    static constexpr std::size_t kMaxFieldLength = 255;
    // The HTTP reply is read up to this size.
    static constexpr std::size_t kMaxHttpReply = 8192;

    void SetProxy(int type);
    void SetProxy(int type, const std::string& host, int port);
    void SetProxy(int type, const std::string& host, int port, const std::string& user, const std::string& password);

    // The addresses a connect needs: the target's (when its host is dotted
    // or resolves) and the proxy's (when a proxy is set and its host
    // resolves).
    struct Addresses {
        std::optional<sockaddr_in> target;
        std::optional<sockaddr_in> proxy;
    };
    // Looks both up with the settings of SetProxy, until the deadline (ms of
    // platform::SystemClock) or a raised cancel: nothing when either came
    // first, whatever the resolver still does. It touches nothing but the
    // settings, so it may run on another thread while the socket's own waits.
    std::optional<Addresses> LookUp(const std::string& host, int port, std::uint64_t deadlineMs = kNoDeadline,
        const std::atomic<bool>* cancel = nullptr) const;

    // By name: a dotted address or a name that resolves is connected by
    // address; SOCKS4A, SOCKS5 and HTTP pass a name that does not resolve to
    // the proxy. true when connected or pending (LastError() EWOULDBLOCK).
    // The first form looks the names up itself; the second takes what
    // LookUp found.
    virtual bool Connect(const std::string& host, int port);
    virtual bool Connect(const std::string& host, int port, const Addresses& found);
    virtual bool Connect(const sockaddr_in& address);

    // During a handshake both fail with EWOULDBLOCK.
    int Send(const void* data, int length) override;
    int Receive(void* buffer, int length) override;
    void Close() override;

    int GetProxyError() const { return m_proxyError; }
    int GetProxyType() const { return m_proxyType; }
    bool InHandshake() const { return m_operation != 0; }

protected:
    void OnConnect(int error) override;
    void OnReceive(int error) override;
    virtual void OnProxyOperationFailed(int operation) = 0;
    // A successful handshake: the socket now reaches the target.
    virtual void OnProxyConnected() { }
    // A connect that failed before it reached the socket (its names' look-up).
    void SetProxyError(int error) { m_proxyError = error; }

private:
    std::optional<sockaddr_in> LookUpProxy() const;
    bool StartProxyConnection(const std::optional<sockaddr_in>& proxy);
    bool ConnectTarget(const sockaddr_in& target, const std::optional<sockaddr_in>& proxy);
    void Fail(int error);
    void Succeed();
    void ResetReplyBuffer();
    void ClearHandshake();
    bool SendWhole(const std::vector<std::uint8_t>& bytes);
    // Collects bytes into the reply buffer up to its expected length; true
    // when it is complete, false when more is to come (or after a failure).
    bool CollectReply(int errorOnFailure);
    void ExpectReply(std::size_t length);
    void SendSocks5Connect();
    void HandleHttpReply();
    std::vector<std::uint8_t> FirstRequest();

    std::string m_targetName;
    std::vector<std::uint8_t> m_reply;
    std::size_t m_replyLength = 0;
    std::size_t m_replyPosition = 0;
    std::string m_httpReply;
    int m_step = 0;
    int m_operation = 0; // 0 none, 1 connect
    std::uint16_t m_targetPort = 0; // network order
    std::uint32_t m_targetAddress = 0; // network order; 0 when only the name is known
    int m_proxyError = 0;
    int m_proxyType = PROXY_NONE;
    std::string m_proxyHost;
    int m_proxyPort = 0;
    std::string m_user;
    std::string m_password;
    bool m_useCredentials = false;
};
