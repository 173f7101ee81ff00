// Hands each of the server's generic notifications to its handler. The
// handlers keep the application's seat tables and the panes up to date, or
// show why the table's game ended in a timed box that closes the client.
// The game layer derives from this class, maps its own codes to handlers of
// its own and sends the generic codes on to this mapping.
//
// Every body is checked against the offsets its handler reads; a body too
// short for them is logged and dropped.
#pragma once

#include "client/net/NotifyHost.h"

#include <cstdint>
#include <span>
#include <string>

class CNotifyDispatcher {
public:
    explicit CNotifyDispatcher(CNotifyHost& host)
        : m_host(host)
    {
    }
    CNotifyDispatcher(const CNotifyDispatcher&) = delete;
    CNotifyDispatcher& operator=(const CNotifyDispatcher&) = delete;
    virtual ~CNotifyDispatcher() = default;

    using Body = std::span<const std::uint8_t>;

    // The handler's result; 0 for a code this class does not know.
    virtual int Dispatch(std::int32_t code, Body body);

    // The table was rebuilt from a table state whose reply came as the
    // arrival-th message of its connection: a notice that came before it
    // and that the state carries is older than the table now shown.
    void SupersedeNoticesBefore(std::uint64_t arrival) { m_imageArrival = arrival; }
    // True for such a notice (arrival as MessageBlock::arrival): it is
    // dropped, not handled. What the state does not carry (chat, presence,
    // results) is never dropped.
    bool IsSupersededByImage(std::int32_t code, std::uint64_t arrival) const
    {
        return arrival != 0 && arrival < m_imageArrival && IsCarriedByTableImage(code);
    }

    virtual int OnScoreUpdate(Body body);
    virtual int OnGameOver(Body body);
    virtual int OnPlayerChat(Body body);
    virtual int OnChatNotice(Body body);
    virtual int OnPlayerCalled(Body body);
    virtual int OnHallNotice(Body body);
    virtual int OnLookerLeft(Body body);
    virtual int OnSilverShort(Body body);
    virtual int OnScoreShort(Body body);
    virtual int OnScoreOver(Body body);
    virtual int OnPlayerRoundLimit(Body body);
    virtual int OnTableRoundLimit(Body body);
    virtual int OnTimeClosed(Body body);
    virtual int OnServerText(Body body);
    virtual int OnResultsBox(Body body);
    virtual int OnPlayerSat(Body body);
    virtual int OnPlayerLeft(Body body);
    virtual int OnSeatsAssigned(Body body);
    // What follows the server records of a random seat assignment; the game layer reads it.
    virtual int OnSeatsAssignedData(Body data);

    static constexpr std::size_t kScoreItemSize = 52;
    static constexpr std::size_t kMaxOpeningPeriods = 8;

protected:
    CNotifyHost& Host() { return m_host; }
    // The notices whose whole effect the table state holds: the game
    // layer's table moves. The generic notices are none of them.
    virtual bool IsCarriedByTableImage(std::int32_t /*code*/) const { return false; }
    // The end-of-game box: "确定" and "取消", type 65; the client closes when it goes.
    void ShowEndOfTable(const std::string& text, int countdown, int extraHeight = 0);

private:
    CNotifyHost& m_host;
    std::uint64_t m_imageArrival = 0;
};

// The text of the time-closed notice: the count of opening periods (at most
// eight are shown) with their start and end times as hours x 100 + minutes.
std::string TimeClosedText(int periodCount, const std::int32_t* startTimes, const std::int32_t* endTimes);
