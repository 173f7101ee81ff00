// Internal: the process-wide table from window handles to their targets and
// the queues of the threads they belong to.
#pragma once

#include "platform/base/Win32Types.h"

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace platform {

class MessageTarget;
class ThreadQueue;

class HandleRegistry {
public:
    struct Entry {
        MessageTarget* target = nullptr;
        std::shared_ptr<ThreadQueue> queue;
        bool passesModalWait = false;
    };

    static HandleRegistry& Instance();

    HWND Register(MessageTarget* target, std::shared_ptr<ThreadQueue> queue);
    // The entry that was removed, if the handle was registered.
    std::optional<Entry> Unregister(HWND window);
    std::optional<Entry> Find(HWND window) const;
    void SetPassesModalWait(HWND window, bool passes);

private:
    mutable std::mutex m_mutex;
    std::unordered_map<HWND, Entry> m_entries;
    HWND m_nextHandle = 0x10001;
};

} // namespace platform
