// CGameConnection: the client's one connection to the game server. A packet
// socket with the game's codec (enciphered, not compressed, both stages on
// the wire), the hall's proxy settings, a connect that goes straight to the
// server or through the proxy and then sends the greeting, and the
// synchronous requests every table game makes. The mahjong connection
// derives from it, overriding SendRequestSync and GetRequestTimeout.
#pragma once

#include "client/net/GameAppServices.h"
#include "client/net/ProxySettings.h"
#include "client/net/RequestBodies.h"
#include "client/net/RequestStatistics.h"
#include "client/records/ServerUserRecord.h"
#include "foundation/KeySettings.h"
#include "foundation/PacketSocket.h"
#include "foundation/ProxyConnectSocket.h"
#include "platform/base/TickClock.h"

#include <cstdint>
#include <memory>
#include <string>

class CGameConnection : public CPacketSocket {
public:
    static constexpr int kMaxChunk = 4000;
    static constexpr int kConnectTimeoutSec = 10;
    static constexpr int kProxyTimeoutSec = 10;
    static constexpr int kGreetingTimeoutMs = 10000;

    // Round trips are measured on the given clock.
    explicit CGameConnection(const platform::TickClock& clock = platform::SystemClock());
    // The owner disconnects first.
    ~CGameConnection() override;

    // The application object the requests take their ids and records from.
    void SetApp(CGameAppServices* app) { m_app = app; }

    // The game key of "keys.ini" into the codec; 0 (logged) when keys.ini
    // has no usable key.
    virtual int SetupCodec();
    // The proxy connector first, then the packet socket.
    virtual int Disconnect();
    // Straight to host:port, or through the proxy when the settings say so,
    // then the greeting. 1 when connected; on a proxy failure proxyFailed is
    // set to 1 (it is left as it is on any other failure).
    virtual int Connect(const char* name, const char* host, int port, int& proxyFailed);
    virtual std::string GetProxyHost() const;
    virtual void SetNoticeThreadId(DWORD threadId) { m_noticeThreadId = threadId; }
    virtual int LoadProxySettings(const std::string& iniPath);

    // Sends a request (code, length bytes of body) and, with wait 1, waits
    // for its reply up to GetRequestTimeout seconds. 1 when the exchange
    // worked: length, replyCode and replyData then hold the reply (0, 0 and
    // null without a wait) and text the reply code's text. 0 on failure:
    // replyCode 1031 when not connected, 1030 after a time-out, text saying
    // which; nothing is sent from inside a modal wait (replyCode 0).
    virtual int SendRequestSync(std::string& text, int code, int& length, const void* body, int& replyCode,
        std::unique_ptr<std::uint8_t[]>& replyData, int wait);
    virtual int GetRequestTimeout(int code);
    // The text of a known reply code; any other code leaves the text.
    virtual void GetResultText(std::string& text, int code);
    virtual CGameAppServices* GetApp() { return m_app; }

    // 1 when a game runs at the table; the reply's first word becomes the room flags.
    virtual int QueryRunning();
    // 1 when the table state came and was kept (stored as the enter reply is).
    virtual int Resync();
    // Where the reply that brought the kept table state came among the
    // connection's notices (MessageBlock::arrival): a notice that came
    // before it is older than that state. 0 before the first.
    std::uint64_t ImageArrival() const { return m_imageArrival; }
    virtual int CheckVersion(std::string& text, int& requiredMajor, int& requiredMinor);
    virtual int EnterGame(std::string& text);
    virtual int SendReady(std::string& text);
    virtual int Leave(std::int32_t targetUser, std::int32_t targetChair);
    // 1 when the player must stay (text says why); 0 when he may leave.
    virtual int AskLeave(std::string& text, std::int32_t targetUser, std::int32_t targetChair);
    virtual int SendChat(const std::string& gbkText);
    virtual int SendChat2(const std::string& gbkText);
    virtual int CallPlayer(std::int32_t userId);
    virtual int SendRequest201180(std::int32_t argument);
    virtual int SendNetStats();
    virtual int BuildEnterHead(EnterGameHead& head);
    virtual int BuildOwnRecord(ServerUserRecord& record);
    // The enter or table-state reply copied into the game-start record (at
    // most its size); false when nothing was kept.
    virtual bool StoreEnterReply(const std::uint8_t* data, int length);

    const ProxySettings& GetProxySettings() const { return m_proxy; }
    const CRequestStatistics& GetStatistics() const { return m_statistics; }
    int GetLastPort() const { return m_lastPort; }
    const char* GetLastHost() const { return m_lastHost; }
    const char* GetLastName() const { return m_lastName; }

protected:
    using CPacketSocket::Connect;
    // The header of this client's requests: its user, room, table and chair.
    RequestHeader OwnHeader();
    // true, logged, when the calling thread is inside a modal wait: no
    // request goes out from there.
    bool IsRefusedInWait(int code) const;

private:
    bool EnsureKeys();
    // A request that only sends, its text not wanted.
    int SendOnly(int code, const void* body, int length);
    int SendChatAs(int code, const std::string& gbkText);

    const platform::TickClock& m_clock;
    CGameAppServices* m_app = nullptr;
    std::int32_t m_lastPort = 0;
    char m_lastName[32] = {};
    char m_lastHost[32] = {};
    ProxySettings m_proxy;
    DWORD m_noticeThreadId = 0;
    std::unique_ptr<CProxyConnectSocket> m_proxyConnector;
    CRequestStatistics m_statistics;
    // The arrival of the last reply a waiting request took, and of the one
    // whose table state was kept (user-interface thread, as the requests).
    std::uint64_t m_replyArrival = 0;
    std::uint64_t m_imageArrival = 0;
    // keys.ini, read once: the game key (the codecs take a copy) and the greeting.
    std::unique_ptr<CKeySettings> m_keys;
};
