#include "platform/ui/WindowTimers.h"

#include "platform/messages/MessageTarget.h"
#include "platform/messages/Messages.h"
#include "platform/messages/WindowMessages.h"

#include <QTimer>
#include <algorithm>
#include <vector>

namespace platform::ui {

namespace {

// A clock other than the system's moves when a test says so; it is looked at this often.
constexpr int kOtherClockPollMs = 5;

// The tick after the one due at dueMs: the timer keeps its own beat,
// as the system's timers do, so a tick handled late does not put off the
// ones after it (a one-second clock handled late at every tick would count
// a minute as more); the intervals it missed are dropped, not made up.
std::uint64_t NextDue(std::uint64_t dueMs, UINT intervalMs, std::uint64_t now)
{
    const std::uint64_t interval = std::max<std::uint64_t>(intervalMs, 1);
    const std::uint64_t next = dueMs + interval;
    if (next > now)
        return next;
    return next + ((now - next) / interval + 1) * interval;
}

} // namespace

// The queue's side of the timers: the firing the poll queued arrives here in
// its turn.
class WindowTimers::DueTarget final : public platform::MessageTarget {
public:
    explicit DueTarget(WindowTimers& owner)
        : m_owner(owner)
    {
    }
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        if (message == WM_TIMER) {
            m_owner.m_firingQueued = false;
            m_owner.FireDue();
        }
        return 0;
    }

private:
    WindowTimers& m_owner;
};

WindowTimers::WindowTimers(Handler handler, const platform::TickClock& clock)
    : m_handler(std::move(handler))
    , m_clock(&clock)
    , m_poll(std::make_unique<QTimer>())
    , m_dueTarget(std::make_unique<DueTarget>(*this))
{
    m_poll->setSingleShot(true);
    m_poll->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_poll.get(), &QTimer::timeout, [this] { QueueFiring(); });
}

WindowTimers::~WindowTimers() = default;

UINT WindowTimers::Set(UINT id, UINT intervalMs)
{
    if (id == 0)
        return 0;
    m_timers[id] = Entry { intervalMs, m_clock->NowMs() + intervalMs };
    Reschedule();
    return id;
}

bool WindowTimers::Kill(UINT id)
{
    const bool removed = m_timers.erase(id) != 0;
    Reschedule();
    return removed;
}

void WindowTimers::KillAll()
{
    m_timers.clear();
    Reschedule();
}

void WindowTimers::SetClock(const platform::TickClock& clock)
{
    m_clock = &clock;
    const std::uint64_t now = m_clock->NowMs();
    for (auto& [id, entry] : m_timers)
        entry.dueMs = now + entry.intervalMs;
    Reschedule();
}

void WindowTimers::SetPassesModalWait(bool passes)
{
    m_dueTarget->SetPassesModalWait(passes);
}

void WindowTimers::QueueFiring()
{
    if (m_firingQueued)
        return;
    m_firingQueued = PostMessage(m_dueTarget->Handle(), WM_TIMER, 0, 0) != FALSE;
    // The thread's queue has closed (the application is ending): nothing can
    // be held any more.
    if (!m_firingQueued)
        FireDue();
}

void WindowTimers::FireDue()
{
    const std::uint64_t now = m_clock->NowMs();
    std::vector<UINT> due;
    for (const auto& [id, entry] : m_timers)
        if (entry.dueMs <= now)
            due.push_back(id);
    for (UINT id : due) {
        // A handler may kill or restart any timer, its own included.
        auto found = m_timers.find(id);
        if (found == m_timers.end() || found->second.dueMs > now)
            continue;
        found->second.dueMs = NextDue(found->second.dueMs, found->second.intervalMs, now);
        m_handler(id);
    }
    Reschedule();
}

void WindowTimers::Reschedule()
{
    if (m_timers.empty()) {
        m_poll->stop();
        return;
    }
    if (m_clock != &platform::SystemClock()) {
        m_poll->start(kOtherClockPollMs);
        return;
    }
    std::uint64_t earliest = m_timers.begin()->second.dueMs;
    for (const auto& [id, entry] : m_timers)
        earliest = std::min(earliest, entry.dueMs);
    const std::uint64_t now = m_clock->NowMs();
    const std::uint64_t wait = earliest > now ? earliest - now : 0;
    m_poll->start(static_cast<int>(std::min<std::uint64_t>(wait, 24u * 3600u * 1000u)));
}

} // namespace platform::ui
