/*
 * Matches each web-signature request with the hall's answer by a numeric id. Request lists an
 * entry, posts its id and blocks on the entry's event; OnAnswer finds the entry, fills it and sets
 * the event. The list and the answer text are touched under the one lock, which is not held during
 * the wait, as OnAnswer could not get in otherwise.
 */
#include "client/hall/SignRequestList.h"

#include "platform/messages/ModalWait.h"
#include "platform/ui/Cursors.h"

#include <QCoreApplication>
#include <QThread>

std::string CSignRequestList::Request(std::int32_t userId, const PostToHall& post, DWORD timeoutMs)
{
    auto request = std::make_shared<SignRequest>();
    request->nUserId = userId;
    std::uint32_t id = 0;
    {
        std::lock_guard lock(m_lock);
        // Id 0 is skipped when the counter wraps: after 4294967295 comes 1.
        id = m_nextId++;
        if (m_nextId == 0)
            m_nextId = 1;
        // Listed before the post, so that an answer arriving at once finds its entry.
        m_waiting.emplace(id, request);
    }
    bool answered = false;
    if (post && post(id)) {
        const bool onUiThread
            = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
        if (onUiThread) {
            // The user-interface thread needs the modal wait; a plain wait there would stop its
            // message handling.
            platform::ui::WaitCursor waitCursor;
            answered = platform::ModalWaitFor(request->answered, timeoutMs) == platform::ModalWaitResult::Signalled;
        } else {
            answered = request->answered.Wait(timeoutMs);
        }
    }
    std::lock_guard lock(m_lock);
    // Does nothing when OnAnswer has removed the entry already; the shared pointer held here keeps
    // the request alive until the return.
    m_waiting.erase(id);
    // An answer may have come between the wait's end and the lock: it counts.
    return answered || request->answered.Wait(0) ? request->answer : std::string();
}

LRESULT CSignRequestList::OnAnswer(const WebSignRecord& answer)
{
    std::lock_guard lock(m_lock);
    const auto found = m_waiting.find(answer.nRequestId);
    if (found == m_waiting.end())
        return 0;
    SignRequest& request = *found->second;
    // An answer for another user still ends the wait, but with an empty signature.
    if (answer.nUserId == request.nUserId)
        request.answer = answer.Signature();
    // Set after the text is stored, since the waiting thread may go on from here.
    request.answered.Set();
    m_waiting.erase(found);
    return 1;
}

std::size_t CSignRequestList::WaitingCount() const
{
    std::lock_guard lock(m_lock);
    return m_waiting.size();
}
