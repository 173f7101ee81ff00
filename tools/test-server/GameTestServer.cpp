/*
 * Runs one table's server on four kinds of thread: one accepts clients, one sends delayed replies,
 * one ticks the game, and each connection has a reader that brings its requests to HandleRequest.
 * There a request is recorded for the waiting tests, matched with at most one fault rule, and
 * passed to the table game, to Answer or to NoticeSideEffects; replies leave through SendReply,
 * which applies the fault. m_lock guards the connections, kept requests, counts and delayed
 * replies, and m_logLock guards the log alone. Log may be called with m_lock held, so nothing may
 * take m_lock while holding m_logLock.
 */
#include "tools/test-server/GameTestServer.h"

#include "client/net/GameRequestCodes.h"
#include "foundation/PartHeader.h"
#include "foundation/WireWriter.h"
#include "mahjong/protocol/MJRequestBodies.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "platform/base/WireReader.h"
#include "tools/test-server/BodyWords.h"
#include "tools/test-server/ExchangeLog.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The generic notices the server pushes.
constexpr std::int32_t kNoticePlayerLeft = 211010;

// Request bodies the server checks before it acts on them.
constexpr std::size_t kEnterHeadSize = 108;
// The two sizes an enter body may have are 108 bytes, or 108 + 136 = 244 with the record behind
// the head.
constexpr std::size_t kEnterWithRecordSize = 108 + 136;
constexpr std::size_t kLeaveBodySize = 96;

constexpr int kGreetingWaitMs = 5000;
// The pause between two ticks, so the game is ticked at most about 50 times a second.
constexpr int kTickMs = 20;
// What the server keeps for the tests: bounded, the oldest goes first.
constexpr std::size_t kMaxLogLines = 4000;
// These limit only what is held: a request pushed out can no longer be waited for but stays in the
// counts, and a reply beyond the delay limit is not sent at all.
constexpr std::size_t kMaxKeptRequests = 4096;
constexpr std::size_t kMaxDelayed = 1024;

} // namespace

CGameTestServer::CGameTestServer(TestServerOptions options)
    : m_options(std::move(options))
{
    // Made in the body, when every member that Log uses exists; the settings come from m_options
    // because the parameter has been moved from.
    m_game = std::make_unique<CTableGame>(m_options.table, [this](const std::string& line) { Log(line); });
}

CGameTestServer::~CGameTestServer()
{
    Stop();
}

void CGameTestServer::Log(const std::string& line) const
{
    // Seconds and nanoseconds are joined into milliseconds: 12 s and 345,678,000 ns print as
    // 12345.678.
    if (m_options.verbose && m_options.stampLines) {
        timespec now {};
        clock_gettime(CLOCK_BOOTTIME, &now);
        std::fprintf(stderr, "test-server: %.3f %s\n",
            static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6, line.c_str());
    } else if (m_options.verbose) {
        std::fprintf(stderr, "test-server: %s\n", line.c_str());
    }
    {
        std::lock_guard guard(m_logLock);
        m_logLines.push_back(line);
        if (m_logLines.size() > kMaxLogLines)
            m_logLines.pop_front();
    }
    // Waiters are woken after the lock is released, so that they can take it at once.
    m_logged.notify_all();
}

std::vector<std::string> CGameTestServer::LogLines() const
{
    std::lock_guard guard(m_logLock);
    return { m_logLines.begin(), m_logLines.end() };
}

// Searches all the lines still kept, not just new ones: a line logged before the call ends the
// wait at once, and one already pushed out by newer lines is not found.
bool CGameTestServer::WaitForLog(const std::string& text, int timeoutMs) const
{
    std::unique_lock lock(m_logLock);
    return m_logged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return std::any_of(m_logLines.begin(), m_logLines.end(),
            [&](const std::string& line) { return line.find(text) != std::string::npos; });
    });
}

void CGameTestServer::TickLoop()
{
    while (!m_stopping) {
        m_game->Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
    }
}

// When the port cannot be opened no thread is started. A second Start must wait for a Stop, since
// assigning to a std::thread that is still joinable ends the process.
bool CGameTestServer::Start(int port)
{
    if (!m_listener.Open(port))
        return false;
    // Cleared before the threads start, as each loop ends as soon as it sees the flag set.
    m_stopping = false;
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    m_delayThread = std::thread([this] { DelayLoop(); });
    m_tickThread = std::thread([this] { TickLoop(); });
    return true;
}

// Joins the server's own threads first, so that no connection is added and no delayed reply sent
// while the list is taken down. The joinable checks let it run again, as it does when the
// destructor follows an explicit Stop.
void CGameTestServer::Stop()
{
    m_stopping = true;
    m_changed.notify_all();
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    if (m_delayThread.joinable())
        m_delayThread.join();
    if (m_tickThread.joinable())
        m_tickThread.join();
    // The list is swapped out under the lock but closed and released outside it: a reader may be
    // waiting for m_lock in HandleRequest, and joining it with the lock held would never end.
    std::vector<std::shared_ptr<CServerConnection>> connections;
    {
        std::lock_guard guard(m_lock);
        connections.swap(m_connections);
        // Replies still waiting for their time are given up.
        m_delayed.clear();
    }
    for (auto& connection : connections)
        connection->Close();
    connections.clear(); // joins each reader
    m_listener.Close();
}

void CGameTestServer::SetVersion(int major, int minor)
{
    // Answer reads the version on the reader threads under the same lock, so a client never gets
    // the major of one setting with the minor of another.
    std::lock_guard guard(m_lock);
    m_options.versionMajor = major;
    m_options.versionMinor = minor;
}

void CGameTestServer::AcceptLoop()
{
    while (!m_stopping) {
        const int fd = m_listener.Accept(50);
        // No client this time: the loop goes round and looks at m_stopping again.
        if (fd < 0)
            continue;
        const int on = 1;
        // Turns off Nagle's algorithm, so that small replies and notices are not held back to be
        // sent together.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto connection = std::make_shared<CServerConnection>(
            fd, m_options.key, m_options.greeting, [this](const std::string& line) { Log(line); });
        // Checked on the accept thread, before the connection is listed: a refused client is
        // counted in m_refusedGreetings only, gets no notices and does not count for
        // WaitForConnections.
        if (!connection->CheckGreeting(kGreetingWaitMs)) {
            ++m_refusedGreetings;
            Log("connection without the right greeting closed");
            connection->Close();
            continue;
        }
        // Holds the last references to closed connections past the locked block; erasing them from
        // the list alone could join a reader that is itself waiting for m_lock.
        std::vector<std::shared_ptr<CServerConnection>> closed;
        {
            std::lock_guard guard(m_lock);
            // Closed connections go, so that the list stays as long as the table is full.
            const auto gone = std::stable_partition(m_connections.begin(), m_connections.end(),
                [](const std::shared_ptr<CServerConnection>& c) { return c->IsOpen(); });
            closed.assign(gone, m_connections.end());
            m_connections.erase(gone, m_connections.end());
            m_connections.push_back(connection);
            // Counts up only, so WaitForConnections means clients ever accepted, not those open
            // now.
            ++m_connectionsSeen;
        }
        closed.clear(); // joins their readers outside the lock
        // Listed before its first request can arrive, so that every request finds it.
        std::weak_ptr<CServerConnection> weak = connection;
        // The handler gets a weak pointer, because a shared one held by the connection's own
        // handler would keep the connection alive for good.
        connection->Start([this, weak](CServerConnection&, const ServerRequest& request) {
            if (auto self = weak.lock())
                HandleRequest(self, request);
        });
        m_changed.notify_all();
    }
}

// Sends each delayed reply at its due time, in order of that time and not of the requests. No wait
// lasts over 100 ms, so the stop flag, which is set without the lock, is seen soon even if its
// notification is missed.
void CGameTestServer::DelayLoop()
{
    std::unique_lock lock(m_lock);
    while (!m_stopping) {
        if (m_delayed.empty()) {
            m_changed.wait_for(lock, std::chrono::milliseconds(100));
            continue;
        }
        // Copied, because the wait below gives up the lock and the map may change meanwhile. After
        // each wait the loop looks at the first entry again, as a new reply may be due sooner.
        const auto due = m_delayed.begin()->first;
        if (Clock::now() < due) {
            // A reply due in 250 ms is waited for in steps of 100, 100 and 50 ms, unless a
            // notification comes earlier.
            m_changed.wait_until(lock, std::min(due, Clock::now() + std::chrono::milliseconds(100)));
            continue;
        }
        Delayed item = std::move(m_delayed.begin()->second);
        m_delayed.erase(m_delayed.begin());
        // Logging and sending are done without the lock, so a slow client does not hold up the
        // readers.
        lock.unlock();
        // A connection that has gone in the meantime loses its reply without a log line.
        if (auto connection = item.connection.lock()) {
            Log(exchange_log::ReplyLine(item.serial));
            connection->SendBytes(item.bytes);
        }
        lock.lock();
    }
}

// The copy lets callers send without holding m_lock, and its shared pointers keep the connections
// alive meanwhile. One may still close between this check and the send.
std::vector<std::shared_ptr<CServerConnection>> CGameTestServer::OpenConnections()
{
    std::lock_guard guard(m_lock);
    std::vector<std::shared_ptr<CServerConnection>> open;
    for (auto& connection : m_connections)
        if (connection->IsOpen())
            open.push_back(connection);
    return open;
}

// Finds the shared pointer behind a plain reference by comparing addresses; null once the
// connection is off the list, as after Stop has emptied it.
std::shared_ptr<CServerConnection> CGameTestServer::FindConnection(const CServerConnection& connection)
{
    std::lock_guard guard(m_lock);
    for (auto& open : m_connections)
        if (open.get() == &connection)
            return open;
    return nullptr;
}

int CGameTestServer::PushNotice(std::int32_t code, const std::vector<std::uint8_t>& data)
{
    int sent = 0;
    for (auto& connection : OpenConnections())
        sent += connection->SendNotice(code, data) ? 1 : 0;
    return sent;
}

void CGameTestServer::ToOthers(
    const CServerConnection& sender, std::int32_t code, const std::vector<std::uint8_t>& data)
{
    for (auto& other : OpenConnections())
        if (other.get() != &sender)
            other->SendNotice(code, data);
}

std::optional<std::int32_t> CGameTestServer::NoticesSentTo(std::int32_t userId)
{
    for (const auto& connection : OpenConnections())
        if (connection->enteredUserId == userId)
            return connection->NoticesSent();
    return std::nullopt;
}

// Takes the oldest match out and leaves the rest in order: of kept requests A, B, A, waiting for A
// leaves B, A. A request that arrived before the call counts too.
bool CGameTestServer::WaitForRequest(int code, ServerRequest& out, int timeoutMs)
{
    std::unique_lock lock(m_lock);
    auto found = m_requests.end();
    // The predicate runs with the lock held and wait_for returns with it still held, so the
    // iterator it found is valid for the copy and the erase.
    const bool arrived = m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        found = std::find_if(m_requests.begin(), m_requests.end(),
            [code](const ServerRequest& request) { return code == 0 || request.code == code; });
        return found != m_requests.end();
    });
    if (!arrived)
        return false;
    out = *found;
    m_requests.erase(found);
    return true;
}

// Neither taking a request nor pushing out an old one lowers this count.
int CGameTestServer::CountRequests(int code) const
{
    std::lock_guard guard(m_lock);
    const auto it = m_requestCounts.find(code);
    return it == m_requestCounts.end() ? 0 : it->second;
}

bool CGameTestServer::WaitForConnections(int count, int timeoutMs)
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_connectionsSeen >= count; });
}

// Builds the reply to a generic request that wants one, without sending it: HandleRequest passes
// it to SendReply, where a fault may still change it.
std::pair<std::int32_t, std::vector<std::uint8_t>> CGameTestServer::Answer(
    CServerConnection& connection, const ServerRequest& request)
{
    const std::vector<std::uint8_t>& body = request.data;
    switch (request.code) {
    case GAME_CHECK_VERSION: {
        std::lock_guard guard(m_lock);
        return { REPLY_OK, Words({ m_options.versionMajor, m_options.versionMinor }, 28) };
    }
    case GAME_ENTER: {
        // The size is tested first, so the words at 0, 20 and 56 are known to lie within the body.
        if ((body.size() != kEnterHeadSize && body.size() != kEnterWithRecordSize) || WordAt(body, 0) == 0) {
            Log("enter request of " + std::to_string(body.size()) + " bytes refused");
            return { 1010, {} };
        }
        // The table takes a shared pointer while Answer has a reference; a connection no longer
        // listed is refused like one the table turns down.
        const auto self = FindConnection(connection);
        const auto snapshot
            = self ? m_game->Enter(self, WordAt(body, 0), WordAt(body, 20), WordAt(body, 56) != 0) : std::nullopt;
        if (!snapshot) {
            Log("enter of user " + std::to_string(WordAt(body, 0)) + " at chair " + std::to_string(WordAt(body, 20))
                + " refused");
            return { 1010, {} };
        }
        // Set only once the table has accepted the player, so NoticesSentTo does not find a
        // refused user.
        connection.enteredUserId = WordAt(body, 0);
        connection.enteredChair = WordAt(body, 20);
        return { REPLY_ENTERED, *snapshot };
    }
    case GAME_ASK_LEAVE:
        return { REPLY_OK, {} };
    case GAME_QUERY_RUNNING: {
        // A hand under way is a running game, as a test may also say without one.
        const bool running = m_gameRunning || m_game->IsHandRunning();
        std::lock_guard guard(m_lock);
        return { running ? REPLY_GAME_RUNNING : REPLY_OK, Words({ m_options.roomFlags }, 4) };
    }
    // Every other request that wants a reply still gets one, with no data.
    default:
        return { 10000, {} };
    }
}

// Handles the generic requests that want no reply; what they cause goes out as notices or into the
// table. Other codes are ignored here, though HandleRequest has recorded them.
void CGameTestServer::NoticeSideEffects(
    const std::shared_ptr<CServerConnection>& connection, const ServerRequest& request)
{
    switch (request.code) {
    case GAME_READY:
        m_game->Ready(connection, request.data);
        break;
    case GAME_CHAT:
    case GAME_CALL_PLAYER:
        // The sender of these codes writes its own line at once (a face
        // picked, a line echoed, a call made): only the others hear it from the server.
        ToOthers(*connection, request.code, request.data);
        break;
    case GAME_CHAT2:
        // The line its sender does not echo: the whole table hears it, the sender too.
        PushNotice(GAME_CHAT, request.data);
        break;
    case GAME_LEAVE:
        // With any other size the request does nothing: no one is told and the player stays at the
        // table.
        if (request.data.size() == kLeaveBodySize) {
            // Two words, 20 zero bytes and the last word make 4 + 4 + 20 + 4 = 32 bytes, which
            // puts the table at 28.
            std::vector<std::uint8_t> left(32);
            CWireWriter writer(left.data(), left.size());
            writer.I32(WordAt(request.data, 0)); // user
            writer.I32(WordAt(request.data, 12)); // chair
            writer.Zeros(20);
            writer.I32(WordAt(request.data, 8)); // table, at 28
            ToOthers(*connection, kNoticePlayerLeft, left);
            m_game->Leave(connection);
        }
        break;
    default:
        break;
    }
}

// Runs on the connection's reader thread. The order matters: record first, then take the fault,
// then act, so that a test can wait for a request even when it is closed on, dropped or refused.
void CGameTestServer::HandleRequest(const std::shared_ptr<CServerConnection>& connection, const ServerRequest& request)
{
    // Such a request is neither kept nor counted, and it uses up no fault rule.
    if (!request.allCrcValid) {
        Log("request " + std::to_string(request.code) + " with a missing or wrong CRC dropped");
        return;
    }
    {
        std::lock_guard guard(m_lock);
        m_requests.push_back(request);
        if (m_requests.size() > kMaxKeptRequests)
            m_requests.pop_front();
        ++m_requestCounts[request.code];
    }
    m_changed.notify_all();
    Log(exchange_log::ArrivalLine(request.code, request.serial, request.wantResponse != 0));

    // The rule is spent here whether or not it can show: a delay matched by a request that wants
    // no answer changes nothing and is gone.
    const std::optional<FaultRule> fault = m_faults.Take(request.code);
    if (fault && fault->kind == FaultKind::Close) {
        Log("closing on request " + std::to_string(request.code));
        connection->Close();
        return;
    }
    // Must come before the branches that reach the table. The data is left empty because SendReply
    // fills in the rule's words.
    if (fault && fault->Refuses() && request.wantResponse) {
        // Refused as the platform's server refuses: answered, and not taken,
        // so the table and every hand at it stay as they were.
        Log("request " + std::to_string(request.code) + " serial " + std::to_string(request.serial)
            + " answered " + std::to_string(fault->replyCode) + " by the fault script and not taken");
        SendReply(connection, request, fault, fault->replyCode, {});
    } else if (mjwire::IsMahjongRequest(request.code)) {
        // The table is told of a drop beforehand, so that it does not answer later by itself. When
        // it returns nothing, no reply is sent from here.
        auto reply = m_game->Request(connection, request.code, request.serial, request.wantResponse != 0, request.data,
            fault && fault->kind == FaultKind::Drop);
        if (reply)
            SendReply(connection, request, fault, reply->code, std::move(reply->data));
    } else if (!request.wantResponse) {
        NoticeSideEffects(connection, request);
    } else if (request.code == GAME_RESYNC) {
        // The callback holds the local variables by reference, so it must run before
        // AnswerSnapshot returns.
        m_game->AnswerSnapshot(*connection, WordAt(request.data, 12), [&](std::vector<std::uint8_t> snapshot) {
            SendReply(connection, request, fault, REPLY_OK, std::move(snapshot));
        });
    } else {
        auto [code, data] = Answer(*connection, request);
        SendReply(connection, request, fault, code, std::move(data));
        // Looks at the code Answer gave, not at one a reply rule put in its place: the table has
        // seated the player either way, and AfterEnter must follow.
        if (request.code == GAME_ENTER && code == REPLY_ENTERED)
            m_game->AfterEnter(connection);
    }
    // Comes after the request is dealt with, whichever branch took it. Each word takes four bytes,
    // so three words make a notice of 12.
    if (fault && fault->kind == FaultKind::Push) {
        std::vector<std::uint8_t> words(fault->words.size() * 4, 0);
        CWireWriter writer(words.data(), words.size());
        for (std::int32_t word : fault->words)
            writer.I32(word);
        connection->SendNotice(fault->replyCode, words);
    }
}

// Applies the fault and sends. A rule has one kind, so at most one of the steps below changes the
// reply; without a rule it goes out as given.
void CGameTestServer::SendReply(const std::shared_ptr<CServerConnection>& connection, const ServerRequest& request,
    const std::optional<FaultRule>& fault, std::int32_t code, std::vector<std::uint8_t> data)
{
    if (fault && fault->kind == FaultKind::Reply) {
        code = fault->replyCode;
        data.assign(fault->words.size() * 4, 0);
        CWireWriter writer(data.data(), data.size());
        for (std::int32_t word : fault->words)
            writer.I32(word);
    }
    if (fault && fault->kind == FaultKind::Drop) {
        Log(exchange_log::DroppedLine(request.serial));
        return;
    }
    const bool corrupt = fault && fault->kind == FaultKind::Corrupt;
    // Encoded now even when it is to be late, so DelayLoop only has bytes to send.
    std::vector<std::uint8_t> bytes = connection->Encode(PART_RESPONSE, request.serial, code, data, corrupt);
    if (fault && fault->kind == FaultKind::Delay) {
        {
            std::lock_guard guard(m_lock);
            if (m_delayed.size() >= kMaxDelayed) {
                Log("too many delayed replies: one dropped");
                return;
            }
            // Ordered by due time: a reply delayed 200 ms at time 0 goes out after one delayed 50
            // ms at time 100, which is due at 150. Replies due at the same moment keep the order
            // they were added in.
            m_delayed.emplace(Clock::now() + std::chrono::milliseconds(fault->delayMs),
                Delayed { connection, std::move(bytes), request.serial });
        }
        // DelayLoop may be waiting for a later reply than this one.
        m_changed.notify_all();
        return;
    }
    if (code == MJ_REPLY_THROW_REFUSED || code == kReplyBadRequest)
        Log(exchange_log::RefusalLine(request.code, request.serial));
    // Logged before the bytes leave, so the line is there by the time the client can react.
    Log(exchange_log::ReplyLine(request.serial));
    connection->SendBytes(bytes);
}
