// The server's notices that move the table and come while the hand's
// opening runs on the engine's clock (the dice, the deal, the flowers): the
// deal lays every hand as the start record has it and the opening's end
// starts the clock and clears the claim buttons, so a throw, a catch or a
// claim taken meanwhile would be laid over (the notice dispatcher's route
// table marks which notices those are). They wait here, in the order
// they came, and are handled at the opening's end, as on the classic table,
// whose opening holds the user-interface thread and leaves them in its
// queue. Every other notice (a chat line, a player sitting or leaving, the
// scores, the game's end) changes nothing the deal lays and is handled as it
// comes.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

namespace mjnotice {

class CHeldNotices {
public:
    using Body = std::span<const std::uint8_t>;
    // How a held notice is handled at last: as if it came then.
    using Handler = std::function<void(std::int32_t code, Body body)>;
    // An opening that never ends (its engine stopped) holds no longer than
    // this, nor more notices than that: the table goes on, as it would have
    // without the hold.
    static constexpr std::chrono::milliseconds kMaxHold { 15000 };
    static constexpr std::size_t kMaxHeld = 512;

    // The opening began: what comes from now on waits.
    void StartHolding();
    bool IsHolding() const { return m_holding; }
    // False when nothing is held now: the caller handles the notice itself.
    // An opening past its time or its count is ended here first, so the
    // notice comes after those it held.
    bool Hold(std::int32_t code, Body body, Handler handler);
    // The opening ended: every held notice goes to its handler in order.
    // One that starts a new opening (the next hand's start) has those after
    // it wait again.
    void Release();
    // The table was reset or rebuilt: what waited was about a table that is
    // gone, and is forgotten with the hold.
    void Drop();
    std::size_t Count() const { return m_held.size(); }

private:
    struct Notice {
        std::int32_t code;
        std::vector<std::uint8_t> body;
    };

    bool m_holding = false;
    std::chrono::steady_clock::time_point m_since {};
    std::deque<Notice> m_held;
    Handler m_handler;
};

} // namespace mjnotice
