// One blocking call that connects through a proxy within a time-out. It
// waits in the modal wait (windows keep painting), so it must be called on
// a thread with a message queue and a Qt event loop: the user-interface
// thread or a message thread. A refused handshake ends the wait at once.
#pragma once

#include "foundation/ProxySocket.h"
#include "platform/base/Sync.h"

#include <string>

class CProxyConnectSocket : public CProxySocket {
public:
    CProxyConnectSocket() = default;
    ~CProxyConnectSocket() override = default;

    // Types 1-4 (credentials for 3 and 4 when user is not null); 0 is a
    // plain connection to the target. 1 when connected to the target; the
    // socket is then this object's until Detach hands it over.
    int ConnectThroughProxy(const char* targetHost, int targetPort, int proxyType, const char* proxyHost, int proxyPort,
        const char* user, const char* password, int timeoutSec, int unused = 0);

protected:
    void OnConnect(int error) override;
    void OnProxyConnected() override;
    void OnProxyOperationFailed(int operation) override;

private:
    platform::Event m_done { false, false };
    bool m_failed = false;
    bool m_connected = false;
};
