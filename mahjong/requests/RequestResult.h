// RequestResult: what every mahjong request of the connection answers, the
// same for all of them, so that a caller reads each the same way: whether it
// went out under the connection's rule for a failed request (one sent while
// the connection is down counts as sent, its reply code says 1031; one that
// waited and failed while connected does not), whether the framework itself
// sent it and, when it waited, got its reply, and the reply code.
#pragma once

#include "client/net/GameRequestCodes.h"

struct RequestResult {
    bool sent = false;
    bool answered = false;
    // The server's reply code; 0 when none came, 1030/1031 for the framework's failures.
    int replyCode = 0;

    // Answered with the server's "done"; the reply block, when there is one, was copied out.
    bool Done() const { return answered && replyCode == REPLY_OK; }
    // The reply code of a request that went out, otherwise the caller's failure value.
    int ReplyOr(int failed) const { return sent ? replyCode : failed; }
};
