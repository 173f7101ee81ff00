/*
 * Queues notices during a hold and replays them in order of arrival on Release. Hold returns false
 * whenever the caller must handle the notice itself, and Drop discards the queue without calling
 * the handler.
 */
#include "mahjong/notices/HeldNotices.h"

#include "foundation/DailyLog.h"

#include <utility>

namespace mjnotice {

void CHeldNotices::StartHolding()
{
    m_holding = true;
    m_since = std::chrono::steady_clock::now();
}

bool CHeldNotices::Hold(std::int32_t code, Body body, Handler handler)
{
    if (!m_holding)
        return false;
    const bool late = std::chrono::steady_clock::now() - m_since > kMaxHold;
    if (late || m_held.size() >= kMaxHeld) {
        WriteLog("the hand's opening held %zu notices %s: they are handled now", m_held.size(),
            late ? "past its time" : "and no more");
        Release();
        return false;
    }
    m_held.push_back(Notice { code, std::vector<std::uint8_t>(body.begin(), body.end()) });
    // The newest handler replaces the one before it, and Release uses it for the whole queue.
    m_handler = std::move(handler);
    return true;
}

void CHeldNotices::Release()
{
    m_holding = false;
    // Queue and handler are moved into locals before the first call, because a handler may start a
    // new hold and change the members while this loop runs.
    std::deque<Notice> held = std::exchange(m_held, {});
    const Handler handler = std::exchange(m_handler, {});
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (m_holding) {
            // A new opening began: the rest waits for its end, still in order.
            for (; i < held.size(); ++i)
                m_held.push_back(std::move(held[i]));
            m_handler = handler;
            return;
        }
        handler(held[i].code, held[i].body);
    }
}

void CHeldNotices::Drop()
{
    if (!m_held.empty())
        WriteLog("the table was reset: %zu notices held by the hand's opening are dropped", m_held.size());
    m_holding = false;
    m_held.clear();
    m_handler = {};
}

} // namespace mjnotice
