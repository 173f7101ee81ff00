/*
 * Plays a game client's part on the wire: it sends requests over an AES socket and keeps the
 * notices that come in. The test's thread calls Connect, then Enter, then Ready, while the
 * object's own thread files notices through OnThreadMessage. The two meet in m_notices and
 * m_taken, parallel lists guarded by m_lock, and m_changed wakes a waiting Take.
 */
#include "tests/tools/test-server/support/ScriptedTableClient.h"

#include "client/net/GameRequestCodes.h"
#include "foundation/CodecFlags.h"
#include "foundation/MessageBlock.h"
#include "foundation/NetMessages.h"
#include "foundation/WireWriter.h"
#include "platform/base/WireReader.h"

#include <chrono>
#include <cstring>

namespace server_test {

// A word that does not fit wholly in the data reads as 0: offset 48 needs at least 52 bytes. A
// caller cannot tell this from a 0 that was sent.
std::int32_t WordOf(const std::vector<std::uint8_t>& data, std::size_t offset)
{
    return offset + 4 <= data.size() ? CWireReader::LoadI32(data.data() + offset) : 0;
}

std::int32_t Reply::Word(std::size_t offset) const
{
    return WordOf(data, offset);
}

std::int32_t Notice::Word(std::size_t offset) const
{
    return WordOf(data, offset);
}

ScriptedTableClient::ScriptedTableClient(std::int32_t userId, int chair)
    : ScriptedTableClient(userId, chair, std::to_array(kKey), kGreeting)
{
}

// The socket is built from m_key, not from the parameter, so m_key must stay declared before
// m_socket in the class.
ScriptedTableClient::ScriptedTableClient(
    std::int32_t userId, int chair, const std::array<std::uint8_t, 16>& key, const std::string& greeting)
    : m_userId(userId)
    , m_chair(chair)
    , m_key(key)
    , m_greeting(greeting)
    , m_socket(m_key.data(), 128, CODEC_AES, 0, 1, 4000)
{
    // Started last, once the lists and the lock that the thread uses are built.
    Start();
}

// The thread has to end before the members go, since OnThreadMessage uses the lock and the lists.
ScriptedTableClient::~ScriptedTableClient()
{
    m_socket.Close();
    Quit(INFINITE);
}

bool ScriptedTableClient::Connect(int port)
{
    return m_socket.Create("127.0.0.1", port, 5, 0, ThreadId(), 0, m_greeting.c_str(), 21, 10000) == 1;
}

void ScriptedTableClient::Close()
{
    m_socket.Close();
}

namespace {

// An empty body leaves the data pointer null with length 0, which is why the copy is guarded.
MessageBlock Message(std::int32_t code, const std::vector<std::uint8_t>& data)
{
    MessageBlock m;
    m.head[1] = code;
    m.length = static_cast<std::int32_t>(data.size());
    if (!data.empty()) {
        m.data = std::make_unique<std::uint8_t[]>(data.size());
        std::memcpy(m.data.get(), data.data(), data.size());
    }
    return m;
}

} // namespace

// When SendRequest returns anything but 1, the caller gets a default Reply with no data, so tests
// check the code first.
Reply ScriptedTableClient::Request(std::int32_t code, const std::vector<std::uint8_t>& body, int timeoutMs)
{
    ContextBlock context;
    context.wantResponse = 1;
    MessageBlock reply;
    int timedOut = 0;
    Reply out;
    if (m_socket.SendRequest(context, Message(code, body), &reply, &timedOut, timeoutMs, 0, 0, 1, nullptr, 0) != 1)
        return out;
    out.code = reply.Code();
    if (reply.length > 0 && reply.data)
        out.data.assign(reply.data.get(), reply.data.get() + reply.length);
    return out;
}

// True tells only that the socket took the message, not that the server accepted it; the effect
// shows in later notices.
bool ScriptedTableClient::Send(std::int32_t code, const std::vector<std::uint8_t>& body)
{
    ContextBlock context;
    context.wantResponse = 0;
    int timedOut = 0;
    MessageBlock unused;
    return m_socket.SendRequest(context, Message(code, body), &unused, &timedOut, 5000, 0, 0, 1, nullptr, 0) == 1;
}

std::optional<Notice> ScriptedTableClient::Take(std::int32_t code, int timeoutMs)
{
    std::unique_lock lock(m_lock);
    std::optional<Notice> found;
    // The check runs at once and again after each wake-up, so a notice that came before the call
    // is found too. Marking it taken makes repeated calls walk through notices of one code in
    // order of arrival, while other codes stay untouched.
    m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        for (std::size_t i = 0; i < m_notices.size(); ++i) {
            if (!m_taken[i] && m_notices[i].code == code) {
                m_taken[i] = true;
                found = m_notices[i];
                return true;
            }
        }
        return false;
    });
    return found;
}

// Counts taken notices as well and does not wait, so false means only "not so far". To prove an
// absence, first Take something the server sends later.
bool ScriptedTableClient::Saw(std::int32_t code) const
{
    std::lock_guard guard(m_lock);
    for (const Notice& n : m_notices)
        if (n.code == code)
            return true;
    return false;
}

std::vector<Notice> ScriptedTableClient::All() const
{
    std::lock_guard guard(m_lock);
    return m_notices;
}

void ScriptedTableClient::OnThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_NET_NOTIFY)
        return;
    NetNotice notice = TakeNetNotice(wParam, lParam);
    Notice kept;
    kept.code = notice.message->Code();
    if (notice.message->length > 0 && notice.message->data)
        kept.data.assign(notice.message->data.get(), notice.message->data.get() + notice.message->length);
    {
        // Both lists grow under one lock, so that Take never finds a notice without its flag.
        std::lock_guard guard(m_lock);
        m_notices.push_back(std::move(kept));
        m_taken.push_back(false);
    }
    m_changed.notify_all();
}

// Fills the common head, then the given words, which may overwrite it. User 0 and a negative chair
// stand for this client's own, so chair 0 can still be named; other values let a client act for
// another chair. A word that does not fit is dropped: offset 104 fits in 108 bytes but not in 104.
std::vector<std::uint8_t> ScriptedTableClient::Body(std::size_t size,
    std::initializer_list<std::pair<std::size_t, std::int32_t>> words, std::int32_t userId, int chair) const
{
    std::vector<std::uint8_t> body(size, 0);
    const auto put = [&](std::size_t offset, std::int32_t value) {
        if (offset + 4 <= body.size())
            CWireWriter::Store32(body.data() + offset, static_cast<std::uint32_t>(value));
    };
    put(0, userId ? userId : m_userId);
    put(4, 7);
    put(8, 3);
    put(12, chair >= 0 ? chair : m_chair);
    for (const auto& [offset, value] : words)
        put(offset, value);
    return body;
}

// The enter body has its own layout, with the chair at 20 instead of 12, so it is not built with
// Body.
Reply ScriptedTableClient::Enter(bool lookOn)
{
    std::vector<std::uint8_t> body(108, 0);
    CWireWriter::Store32(body.data(), static_cast<std::uint32_t>(m_userId));
    CWireWriter::Store32(body.data() + 16, 3);
    CWireWriter::Store32(body.data() + 20, static_cast<std::uint32_t>(m_chair));
    CWireWriter::Store32(body.data() + 56, lookOn ? 1u : 0u);
    return Request(GAME_ENTER, body);
}

void ScriptedTableClient::Ready()
{
    Send(GAME_READY, Body(32, {}));
}

} // namespace server_test
