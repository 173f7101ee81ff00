#include "mahjong/notices/HeldNotices.h"

#include "foundation/DailyLog.h"
#include "mahjong/protocol/MJNoticeCodes.h"

#include <algorithm>
#include <array>
#include <utility>

namespace mjnotice {

bool MovesTheTable(std::int32_t code)
{
    static constexpr std::array kTableNotices {
        MJ_HAND_START,
        MJ_HAND_END,
        MJ_TILE_THROWN,
        MJ_TILE_CAUGHT,
        MJ_HAND_REPLACED,
        MJ_CLAIM_CLOSED,
        MJ_PENG_ANNOUNCED,
        MJ_CHI_ANNOUNCED,
        MJ_GANG_ANNOUNCED,
        MJ_PENG_PLACED,
        MJ_CHI_PLACED,
        MJ_GANG_PLACED_A,
        MJ_GANG_PLACED_B,
        MJ_GANG_PLACED_C,
        MJ_FLOWER_REPLACED,
        MJ_KANPAI_PERMITTED,
    };
    return std::find(kTableNotices.begin(), kTableNotices.end(), code) != kTableNotices.end();
}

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
    m_handler = std::move(handler);
    return true;
}

void CHeldNotices::Release()
{
    m_holding = false;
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
