/*
 * Checks that a blocking signature request returns the text answered from a second thread, and an
 * empty string when the answer is late, comes for another user, or the request cannot be posted.
 * Request calls the given functor with a new request id and then waits; AnsweringHall uses that
 * call to start a thread that passes a matching record to OnAnswer on the same list. The thread
 * has to be joined before its result is read.
 */
#include "client/hall/SignRequestList.h"

#include <cstring>
#include <gtest/gtest.h>
#include <thread>

namespace {

WebSignRecord Answer(std::int32_t userId, std::uint32_t requestId, const char* signature)
{
    WebSignRecord record;
    record.nUserId = userId;
    record.nRequestId = requestId;
    std::strncpy(record.szSignature, signature, sizeof record.szSignature - 1);
    return record;
}

// Answers from another thread, as the waiting dialog does on the communication thread.
struct AnsweringHall {
    AnsweringHall(CSignRequestList& list, std::int32_t answerUserId)
        : list(list)
        , answerUserId(answerUserId)
    {
    }
    CSignRequestList& list;
    std::int32_t answerUserId;
    std::thread worker;
    std::uint32_t seenId = 0;
    LRESULT result = -1;

    bool operator()(std::uint32_t id)
    {
        seenId = id;
        // The answer needs its own thread, because this operator runs inside Request and the wait
        // begins only after it has returned true.
        worker = std::thread([this, id] { result = list.OnAnswer(Answer(answerUserId, id, "sig-abc")); });
        return true;
    }
    ~AnsweringHall()
    {
        // A test may have joined already, or the functor may never have run. Destroying a thread
        // that is still joinable would end the program.
        if (worker.joinable())
            worker.join();
    }
};

} // namespace

TEST(SignRequestList, TheAnswerForTheWaitingRequestIsItsSignature)
{
    CSignRequestList list;
    AnsweringHall hall { list, 1001 };
    // std::ref hands over this very object, so seenId, worker and result can be read afterwards.
    // The std::thread member rules out a copy anyway.
    EXPECT_EQ(list.Request(1001, std::ref(hall), 10000), "sig-abc");
    hall.worker.join();
    EXPECT_EQ(hall.result, 1);
    EXPECT_NE(hall.seenId, 0u);
    EXPECT_EQ(list.WaitingCount(), 0u) << "a request is dropped once its wait ends";
}

TEST(SignRequestList, AnAnswerForAnotherUserEndsTheWaitWithoutASignature)
{
    CSignRequestList list;
    AnsweringHall hall { list, 4242 };
    EXPECT_EQ(list.Request(1001, std::ref(hall), 10000), "");
    hall.worker.join();
    // The request was found by its id, so OnAnswer still reports 1; the wrong user shows only in
    // the empty signature.
    EXPECT_EQ(hall.result, 1);
}

TEST(SignRequestList, LateUnknownOrUnpostedRequestsGiveNothing)
{
    CSignRequestList list;
    std::uint32_t id = 0;
    EXPECT_EQ(list.Request(
                  1001,
                  [&](std::uint32_t requestId) {
                      id = requestId;
                      return true;
                  },
                  50),
        "")
        << "no answer in time";
    EXPECT_EQ(list.OnAnswer(Answer(1001, id, "late")), 0) << "the late answer finds no request";
    EXPECT_EQ(list.OnAnswer(Answer(1001, 0xDEAD, "forged")), 0);
    EXPECT_EQ(list.Request(
                  1001, [](std::uint32_t) { return false; }, 10000),
        "")
        << "the hall is gone";
    EXPECT_EQ(list.Request(1001, nullptr, 10000), "");
    EXPECT_EQ(list.WaitingCount(), 0u);
}
