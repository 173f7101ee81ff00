// The web-signature requests waiting for the hall's answer. The user-interface
// thread adds a request, posts its id to the hall and waits; the answer comes
// in on the communication thread (the waiting dialog) while that wait runs.
// Both threads read and change the list under one lock, so no answer is
// stored or signalled after its wait has ended.
//
// The hall gets the request's id, not the address of a block: the link's
// words are 32 bits wide, and an id that names no waiting request is simply
// not found, so a request is dropped as soon as its wait has ended and a
// late or forged answer can never reach freed memory.
#pragma once

#include "client/hall/HallRecords.h"
#include "platform/base/Sync.h"
#include "platform/base/Win32Types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class CSignRequestList {
public:
    static constexpr DWORD kWaitMs = 6000;

    // Posts WM_HALL_WEB_SIGN with the request id as lParam; false when the post failed.
    using PostToHall = std::function<bool(std::uint32_t requestId)>;

    // Asks for the user's signature and waits for it (the modal wait on the
    // user-interface thread). Empty on time-out or when the post failed.
    std::string Request(std::int32_t userId, const PostToHall& post, DWORD timeoutMs = kWaitMs);

    // The hall's answer (record type 14). 1 when it named a waiting request,
    // which then ends; 0 when it named none and was ignored.
    LRESULT OnAnswer(const WebSignRecord& answer);

    std::size_t WaitingCount() const;

private:
    struct SignRequest {
        std::int32_t nUserId = 0;
        platform::Event answered { true, false };
        std::string answer;
    };

    mutable std::mutex m_lock;
    std::uint32_t m_nextId = 1;
    std::map<std::uint32_t, std::shared_ptr<SignRequest>> m_waiting;
};
