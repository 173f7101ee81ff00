/*
 * Carries the client's requests to the game server over one packet socket, directly or through a
 * proxy. Connect loads the keys, opens the socket and passes the greeting; after that the request
 * methods build a body and go through SendRequestSync, which either waits for the reply or only
 * sends. Launch values and player data come from the application object, and enter and resync
 * replies are copied into its buffer. Round-trip times gathered on the way are reported by
 * SendNetStats.
 */
#include "client/net/GameConnection.h"

#include "client/hall/MachineId.h"
#include "client/net/GameRequestCodes.h"
#include "client/net/ReplyTexts.h"
#include "foundation/CodecFlags.h"
#include "foundation/DailyLog.h"
#include "foundation/WireWriter.h"
#include "platform/base/GbkText.h"
#include "platform/base/WireReader.h"
#include "platform/messages/ModalWait.h"
#include "platform/ui/Cursors.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// The wait cursor while the user-interface thread blocks; other threads
// (tools, tests) have no cursor to show.
class BlockingCursor {
public:
    // The cast gives null without an application or with one that has no user interface, and
    // m_cursor then stays empty. When set, it is released on every return path of the function
    // that declares it.
    BlockingCursor()
    {
        const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (app && QThread::currentThread() == app->thread())
            m_cursor.emplace();
    }

private:
    std::optional<platform::ui::WaitCursor> m_cursor;
};

// The first word of a reply, when the reply is long enough to hold it.
std::optional<std::int32_t> ReplyWord(const std::unique_ptr<std::uint8_t[]>& data, int length, int index)
{
    if (!data || length < 0)
        return std::nullopt;
    // The index counts words of 4 bytes: index 1 skips bytes 0 to 3 and reads 4 to 7, so the reply
    // must hold at least 8 bytes. The negative length is refused above because the cast would make
    // it huge.
    CWireReader reader(data.get(), static_cast<std::size_t>(length));
    std::int32_t word = 0;
    if (!reader.Skip(static_cast<std::size_t>(index) * 4) || !reader.I32(word))
        return std::nullopt;
    return word;
}

} // namespace

CGameConnection::CGameConnection(const platform::TickClock& clock)
    : CPacketSocket(nullptr, 0, 0, 0, 1, kMaxChunk)
    , m_clock(clock)
    , m_proxyConnector(std::make_unique<CProxyConnectSocket>())
{
}

CGameConnection::~CGameConnection()
{
    // The settings include the proxy's user and password, so they are cleared rather than just
    // left behind.
    m_proxy.Clear();
}

bool CGameConnection::EnsureKeys()
{
    // The file is read on the first call and the result kept, whether its keys are usable or not;
    // later calls only look at what was loaded.
    if (!m_keys)
        m_keys = std::make_unique<CKeySettings>(CKeySettings::Load());
    return m_keys->GameKey() && m_keys->Greeting();
}

int CGameConnection::SetupCodec()
{
    // Called for its loading alone: the result also covers the greeting, which the codec does not
    // need, so the key is tested by itself.
    EnsureKeys();
    if (!m_keys->GameKey()) {
        WriteLog("GameConnection::SetupCodec: keys.ini has no usable GameKey");
        return 0;
    }
    return SetCodec(m_keys->GameKey()->data(), 128, CODEC_AES, 0);
}

int CGameConnection::LoadProxySettings(const std::string& iniPath)
{
    m_proxy.Clear();
    // Read by the next Connect; a connection already open is not affected.
    m_proxy = ProxySettings::Load(iniPath);
    return 1;
}

std::string CGameConnection::GetProxyHost() const
{
    return platform::GbkFromField(m_proxy.szProxyHost, sizeof m_proxy.szProxyHost);
}

int CGameConnection::Disconnect()
{
    // Until Detach the socket belongs to the connector, afterwards to the packet socket, so both
    // are closed to cover either stage.
    m_proxyConnector->Close();
    return CPacketSocket::Close();
}

// Returns 1 when connected and 0 otherwise. proxyFailed is set to 1 only when the proxy step fails
// and is not written in other cases, so the caller must set it to 0 beforehand.
int CGameConnection::Connect(const char* name, const char* host, int port, int& proxyFailed)
{
    BlockingCursor cursor;
    // The former connection ends first, even if this attempt then fails for want of keys.
    CPacketSocket::Close();
    if (!EnsureKeys()) {
        WriteLog("GameConnection::Connect: keys.ini has no usable GameKey or Greeting");
        return 0;
    }
    // Safe to dereference only because EnsureKeys has just confirmed the greeting. Both branches
    // send its closing zero as well: a greeting of 10 characters goes out as 11 bytes.
    const std::string& greeting = *m_keys->Greeting();
    int connected = 0;
    if (m_proxy.nUseProxy) {
        // The user is always given, an empty one too: SOCKS5 and HTTP then
        // still offer credentials, and a proxy that needs none goes on
        // without them.
        if (!m_proxyConnector->ConnectThroughProxy(host, port, m_proxy.nProxyType, m_proxy.szProxyHost,
                m_proxy.nProxyPort, m_proxy.szProxyUser, m_proxy.szProxyPassword, kProxyTimeoutSec, 1)) {
            // Logged before the connector is closed, while its error code still belongs to this
            // attempt.
            WriteLog("GameConnection::Connect: proxy %s:%d (type %d) failed, error %d", m_proxy.szProxyHost,
                static_cast<int>(m_proxy.nProxyPort), static_cast<int>(m_proxy.nProxyType),
                m_proxyConnector->GetProxyError());
            m_proxyConnector->Close();
            proxyFailed = 1;
            return 0;
        }
        const int socket = m_proxyConnector->Detach();
        // The socket is the packet socket's from here on: Disconnect closes it once.
        connected = AttachSocket(socket, 0, m_noticeThreadId, 0, greeting.c_str(),
            static_cast<int>(greeting.size()) + 1, kGreetingTimeoutMs, nullptr, 0, 5);
    } else {
        connected = Create(host, port, kConnectTimeoutSec, 0, m_noticeThreadId, 0, greeting.c_str(),
            static_cast<int>(greeting.size()) + 1, kGreetingTimeoutMs);
    }
    if (connected != 1) {
        WriteLog("GameConnection::Connect: cannot connect to %s:%d", host ? host : "", port);
        return 0;
    }
    // Remembered only after success, so a failed attempt leaves the name, host and port of the
    // last good connection.
    m_lastPort = port;
    platform::GbkCopyToField(m_lastName, sizeof m_lastName, name ? name : "");
    platform::GbkCopyToField(m_lastHost, sizeof m_lastHost, host ? host : "");
    return 1;
}

// In seconds; SendRequestSync multiplies by 1000, so entering a game may take 30000 ms and a code
// not listed here 10000 ms.
int CGameConnection::GetRequestTimeout(int code)
{
    switch (code) {
    case GAME_ENTER:
        return 30;
    case GAME_CHECK_VERSION:
        return 15;
    case GAME_ASK_LEAVE:
    case GAME_QUERY_RUNNING:
        return 5;
    default:
        return 10;
    }
}

void CGameConnection::GetResultText(std::string& text, int code)
{
    // A code without a known text leaves the caller's text as it is, which is why some callers
    // clear it first.
    if (const char* known = FindReplyText(code))
        text = known;
}

// Every request passes through here. The length goes in as the body's size and comes out as the
// reply's, so a caller must not use it for its body afterwards. With wait 0 a return of 1 says
// only that the request was sent, and code and length come back as 0. A return of 0 does not
// always set replyCode; the callers in this class start it at 0.
int CGameConnection::SendRequestSync(std::string& text, int code, int& length, const void* body, int& replyCode,
    std::unique_ptr<std::uint8_t[]>& replyData, int wait)
{
    BlockingCursor cursor;
    // Emptied before any check, so that no failure path leaves an earlier reply in the caller's
    // hands.
    replyData.reset();
    if (!IsConnected()) {
        replyCode = REPLY_DISCONNECTED;
        text = kTextDisconnected;
        return 0;
    }
    // Tested before any block is built, so a refused request leaves the one being waited for
    // untouched.
    if (IsRefusedInWait(code)) {
        replyCode = 0;
        text = kTextSendFailed;
        return 0;
    }
    // The sign is tested first, as -1 cast to unsigned would be 4294967295. A null body is allowed
    // only with length 0, as in CheckVersion.
    if (length < 0 || (length > 0 && !body) || static_cast<std::uint32_t>(length) > kMaxMessageBytes) {
        WriteLog("GameConnection::SendRequestSync: request %d with a bad body length %d", code, length);
        text = kTextSendFailed;
        return 0;
    }
    ContextBlock context;
    context.socket = GetSocket();
    context.wantResponse = wait;
    MessageBlock request;
    request.head[1] = code;
    request.length = length;
    if (length > 0) {
        // The request owns a copy, so the caller's body, often a local array, need not outlive the
        // call.
        request.data = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(length));
        std::memcpy(request.data.get(), body, static_cast<std::size_t>(length));
    }
    const int timeoutMs = GetRequestTimeout(code) * 1000;
    const std::uint64_t started = m_clock.NowMs();
    MessageBlock reply;
    int timedOut = 0;
    if (!SendRequest(context, request, &reply, &timedOut, timeoutMs, 0, 0, 1, nullptr, 0)) {
        // Only a time-out has a reply code of its own; other failures are told by the text.
        if (timedOut) {
            replyCode = REPLY_TIMED_OUT;
            text = kTextTimedOut;
        } else {
            text = kTextSendFailed;
        }
        return 0;
    }
    // Send-only requests have no reply to time and would pull the mean towards zero.
    if (wait == 1)
        m_statistics.AddRoundTrip(static_cast<std::uint32_t>(m_clock.NowMs() - started));
    if (wait) {
        // Kept for Resync, which needs the arrival time after this call's reply block is gone.
        m_replyArrival = reply.arrival;
        length = reply.length;
        replyCode = reply.Code();
        replyData = std::move(reply.data);
    } else {
        length = 0;
        replyCode = 0;
    }
    GetResultText(text, replyCode);
    return 1;
}

bool CGameConnection::IsRefusedInWait(int code) const
{
    // The wait holds everything that makes requests; should something get
    // through, its request would take the place of the one whose reply the
    // wait expects, and that reply would then come to nobody.
    if (!platform::InModalWait())
        return false;
    WriteLog("GameConnection::SendRequestSync: request %d is not sent while the thread waits (for another "
             "request's reply)",
        code);
    return true;
}

RequestHeader CGameConnection::OwnHeader()
{
    // Without an application object the header goes out with its initial values instead of
    // stopping the request.
    RequestHeader header {};
    if (CGameAppServices* app = GetApp()) {
        header.nUserId = app->GetUserId();
        header.nRoomId = app->GetRoomId();
        header.nTable = app->GetTableNo();
        header.nChair = app->GetMyChair();
    }
    return header;
}

int CGameConnection::SendOnly(int code, const void* body, int length)
{
    // The text and reply code are dropped here; callers learn only whether the request was sent.
    std::string text;
    int replyCode = 0;
    std::unique_ptr<std::uint8_t[]> replyData;
    return SendRequestSync(text, code, length, body, replyCode, replyData, 0);
}

// Returns 1 only when both numbers are equal. Every other outcome gives 0 and a text for the user,
// and a failed request or a reply too short for two words counts as a busy server.
int CGameConnection::CheckVersion(std::string& text, int& requiredMajor, int& requiredMinor)
{
    int length = 0;
    int replyCode = 0;
    std::unique_ptr<std::uint8_t[]> replyData;
    if (!SendRequestSync(text, GAME_CHECK_VERSION, length, nullptr, replyCode, replyData, 1)) {
        text = kTextServerBusy;
        return 0;
    }
    const auto serverMajor = ReplyWord(replyData, length, 0);
    const auto serverMinor = ReplyWord(replyData, length, 1);
    CGameAppServices* app = GetApp();
    if (!serverMajor || !serverMinor || !app) {
        if (!app)
            WriteLog("GameConnection::CheckVersion: no application object");
        text = kTextServerBusy;
        return 0;
    }
    const int clientMajor = app->GetClientVersionMajor();
    const int clientMinor = app->GetClientVersionMinor();
    if (clientMajor == *serverMajor && clientMinor == *serverMinor)
        return 1;
    // The major numbers decide first. Client 3.2 against server 4.0 sets requiredMajor to 4 and
    // leaves requiredMinor alone; against 3.5 it sets only requiredMinor to 5. A client newer than
    // the server, such as 3.2 against 3.1, sets neither, since an update would not help.
    if (clientMajor < *serverMajor) {
        text = kTextClientTooOld;
        requiredMajor = *serverMajor;
    } else if (clientMajor > *serverMajor) {
        text = kTextServerUpdating;
    } else if (clientMinor < *serverMinor) {
        text = kTextClientNeedsUpdate;
        requiredMinor = *serverMinor;
    } else {
        text = kTextServerUpdating;
    }
    WriteLog("GameConnection::CheckVersion: client %d.%d, server %d.%d", clientMajor, clientMinor,
        static_cast<int>(*serverMajor), static_cast<int>(*serverMinor));
    return 0;
}

int CGameConnection::BuildEnterHead(EnterGameHead& head)
{
    CGameAppServices* app = GetApp();
    if (!app)
        return 0;
    // The own record must be in the application's tables already; until then the head cannot be
    // built and EnterGame sends nothing.
    const PlayerRecord* own = app->FindPlayer(app->GetUserId());
    if (!own)
        return 0;
    // Reset only after the checks, so on a return of 0 the caller's head is unchanged.
    head = EnterGameHead();
    head.nUserId = own->nUserId;
    head.nHallWord4 = own->nHallWord4;
    head.nGameId = app->GetGameId();
    head.nRoomId = app->GetRoomId();
    head.nTableNo = app->GetTableNo();
    head.nChair = app->GetMyChair();
    // Fills the head's 32-byte field directly, zeros included; the returned string is not needed.
    GetMachineId(head.szMachineId);
    head.nLookOn = app->IsLookOn();
    head.nQuickCatch = app->GetQuickCatch();
    head.nRoomEnterWord = app->GetRoomEnterWord();
    return 1;
}

int CGameConnection::BuildOwnRecord(ServerUserRecord& record)
{
    CGameAppServices* app = GetApp();
    const PlayerRecord* own = app ? app->FindPlayer(app->GetUserId()) : nullptr;
    if (!own)
        return 0;
    record = ServerUserRecord();
    ToServerUserRecord(record, *own);
    return 1;
}

bool CGameConnection::StoreEnterReply(const std::uint8_t* data, int length)
{
    CGameAppServices* app = GetApp();
    if (!app || !data || length <= 0)
        return false;
    const std::span<std::uint8_t> buffer = app->GetGameStartRecord();
    // The shorter of the two sizes is copied: with a 100-byte buffer a 140-byte reply is cut to
    // 100, and a 60-byte one leaves bytes 60 to 99 as they were.
    const std::size_t count = std::min(buffer.size(), static_cast<std::size_t>(length));
    if (count == 0)
        return false;
    std::memcpy(buffer.data(), data, count);
    return true;
}

// Returns 1 when the server answers REPLY_ENTERED, with or without table data. The in-table mark
// is set only if data came and the user is not a looker-on.
int CGameConnection::EnterGame(std::string& text)
{
    EnterGameHead head;
    ServerUserRecord own;
    if (!BuildEnterHead(head) || !BuildOwnRecord(own)) {
        text = kTextNoObject;
        return 0;
    }
    // Not null here, because BuildEnterHead has succeeded.
    CGameAppServices* app = GetApp();
    // Sized for the longest case, head plus own record.
    std::uint8_t body[EnterGameHead::kSize + ServerUserRecord::kSize] = {};
    CWireWriter writer(body, sizeof body);
    head.Write(writer);
    if (app->IsRandomSeatRoom()) {
        const std::vector<std::uint8_t> record = own.ToBytes();
        writer.Bytes(record.data(), record.size());
    }
    // Taken from the writer, so outside a random-seat room only the head is sent and the unused
    // rest of the array stays behind.
    int length = static_cast<int>(writer.Position());
    int replyCode = 0;
    std::unique_ptr<std::uint8_t[]> replyData;
    if (!SendRequestSync(text, GAME_ENTER, length, body, replyCode, replyData, 1))
        return 0;
    if (replyCode != REPLY_ENTERED)
        return 0;
    if (replyData && length > 0) {
        // A looker-on gets 0 but still has the table state stored below, since he watches the same
        // game.
        app->SetInTable(app->IsLookOn() ? 0 : 1);
        StoreEnterReply(replyData.get(), length);
    } else {
        app->SetInTable(0);
    }
    return 1;
}

int CGameConnection::QueryRunning()
{
    const auto body = BuildHeaderBody(OwnHeader());
    std::string text;
    int length = static_cast<int>(body.size());
    int replyCode = 0;
    std::unique_ptr<std::uint8_t[]> replyData;
    if (!SendRequestSync(text, GAME_QUERY_RUNNING, length, body.data(), replyCode, replyData, 1))
        return 0;
    // The flags are taken over whatever the reply code says, as long as the reply holds one word;
    // the code alone decides the result.
    if (const auto flags = ReplyWord(replyData, length, 0); flags && GetApp())
        GetApp()->SetRoomFlags(*flags);
    return replyCode == REPLY_GAME_RUNNING ? 1 : 0;
}

// Fetches the table state anew into the buffer EnterGame filled. Unlike there, a reply without
// data, or one that could not be stored, counts as failure.
int CGameConnection::Resync()
{
    const auto body = BuildHeaderBody(OwnHeader());
    std::string text;
    int length = static_cast<int>(body.size());
    int replyCode = 0;
    std::unique_ptr<std::uint8_t[]> replyData;
    if (!SendRequestSync(text, GAME_RESYNC, length, body.data(), replyCode, replyData, 1))
        return 0;
    if (replyCode != REPLY_OK || !replyData || length <= 0)
        return 0;
    if (!StoreEnterReply(replyData.get(), length))
        return 0;
    // Set last, so that it belongs to a state that is really in the buffer and a failed resync
    // keeps the earlier time.
    m_imageArrival = m_replyArrival;
    return 1;
}

int CGameConnection::SendReady(std::string& text)
{
    // No reply is awaited, so apart from a send failure nothing would replace an old text.
    text.clear();
    const auto body = BuildHeaderBody(OwnHeader());
    int length = static_cast<int>(body.size());
    int replyCode = 0;
    std::unique_ptr<std::uint8_t[]> replyData;
    return SendRequestSync(text, GAME_READY, length, body.data(), replyCode, replyData, 0);
}

int CGameConnection::Leave(std::int32_t targetUser, std::int32_t targetChair)
{
    // The header names the sender and the target the player who is to leave, so the two can
    // differ.
    const auto body = BuildLeaveBody(OwnHeader(), LeaveTarget { targetUser, targetChair }, GetMachineId());
    return SendOnly(GAME_LEAVE, body.data(), static_cast<int>(body.size()));
}

// Returns 1 when the server holds the player back, with the reason in text. A 0 covers both any
// other reply and a request that failed, in which case text holds the failure.
int CGameConnection::AskLeave(std::string& text, std::int32_t targetUser, std::int32_t targetChair)
{
    text.clear();
    const auto body = BuildLeaveBody(OwnHeader(), LeaveTarget { targetUser, targetChair }, GetMachineId());
    int length = static_cast<int>(body.size());
    int replyCode = 0;
    std::unique_ptr<std::uint8_t[]> replyData;
    if (!SendRequestSync(text, GAME_ASK_LEAVE, length, body.data(), replyCode, replyData, 1))
        return 0;
    if (replyCode == REPLY_LEAVE_REFUSED) {
        text = kTextLeaveRefused;
        return 1;
    }
    if (replyCode == REPLY_LEAVE_WAIT) {
        const auto seconds = ReplyWord(replyData, length, 0);
        if (!seconds) {
            // Without the waiting time the refusal still holds.
            WriteLog("GameConnection::AskLeave: reply %d without its seconds (%d bytes)", replyCode, length);
            text = kTextLeaveRefused;
            return 1;
        }
        // A reply word of 12 puts "12" between the two fixed parts.
        text = std::string(kTextLeaveWaitBefore) + std::to_string(*seconds) + kTextLeaveWaitAfter;
        return 1;
    }
    return 0;
}

int CGameConnection::SendChatAs(int code, const std::string& gbkText)
{
    // Both chat kinds share this body and differ only in the request code.
    const auto body = BuildChatBody(OwnHeader(), GetMachineId(), gbkText);
    return SendOnly(code, body.data(), static_cast<int>(body.size()));
}

int CGameConnection::SendChat(const std::string& gbkText)
{
    return SendChatAs(GAME_CHAT, gbkText);
}

int CGameConnection::SendChat2(const std::string& gbkText)
{
    return SendChatAs(GAME_CHAT2, gbkText);
}

int CGameConnection::CallPlayer(std::int32_t userId)
{
    // The chair is looked up from the user id here; without an application object -1 stands for no
    // chair.
    const int chair = GetApp() ? GetApp()->GetChairOfUser(userId) : -1;
    const auto body = BuildCallPlayerBody(OwnHeader(), userId, chair);
    return SendOnly(GAME_CALL_PLAYER, body.data(), static_cast<int>(body.size()));
}

int CGameConnection::SendRequest201180(std::int32_t argument)
{
    const auto body = BuildRequest201180Body(OwnHeader(), argument);
    return SendOnly(GAME_REQUEST_201180, body.data(), static_cast<int>(body.size()));
}

int CGameConnection::SendNetStats()
{
    // The figures are those AddRoundTrip collected from requests that waited for a reply. Of the
    // header only the user id is needed.
    const NetStatsReport report = m_statistics.TakeReport();
    const auto body = BuildNetStatsBody(OwnHeader().nUserId, report.nMeanMs, report.nLongestMs);
    return SendOnly(GAME_NET_STATS, body.data(), static_cast<int>(body.size()));
}
