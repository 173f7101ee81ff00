/*
 * Keeps one clean-up function per message number in a process-wide table and runs it for a message
 * that is being dropped. A mutex guards the table, since any thread may register or discard.
 */
#include "platform/messages/MessageDiscard.h"

#include "platform/messages/Messages.h"

#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

struct DiscarderTable {
    std::mutex mutex;
    std::unordered_map<UINT, MessageDiscarder> discarders;
};

DiscarderTable& Discarders()
{
    static DiscarderTable table;
    return table;
}

} // namespace

void SetMessageDiscarder(UINT message, MessageDiscarder discarder)
{
    auto& table = Discarders();
    std::lock_guard lock(table.mutex);
    if (discarder)
        table.discarders[message] = discarder;
    else
        table.discarders.erase(message);
}

void DiscardMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The pointer is copied under the lock and called after it, so a discarder may itself register
    // or discard without locking the mutex twice.
    MessageDiscarder discarder = nullptr;
    {
        auto& table = Discarders();
        std::lock_guard lock(table.mutex);
        auto it = table.discarders.find(message);
        if (it != table.discarders.end())
            discarder = it->second;
    }
    if (discarder)
        discarder(message, wParam, lParam);
}

} // namespace platform
