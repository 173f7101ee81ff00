// The rule engine's table with every chair seated and a hand dealt from a
// seeded generator, as the server deals it: the start records and the hands
// the notices' tests and bench are made of.
#pragma once

#include "platform/base/Random.h"
#include "rules/VariantTable.h"

#include <memory>

namespace notice_testing {

// The failed chair, or -1 when the hand started; the generator must outlive the table.
inline int DealSeededHand(
    rules::CVariantTable& table, platform::RandomSource& random, int throwSeconds = 15, int claimSeconds = 8)
{
    table.SetRandom(&random);
    for (int c = 0; c < 4; ++c) {
        auto& user = table.users[static_cast<DWORD>(1000 + c)];
        user = std::make_unique<rules::TableUser>();
        user->nUserId = static_cast<DWORD>(1000 + c);
        user->nScore = 1000;
        user->nDeposit = 10000;
        table.seats[c] = user.get();
        table.chairFlagsA[c] |= 0x1;
    }
    int failed = -1;
    const rules::StartParams params;
    if (table.StartGame(failed, params) != 1)
        return failed >= 0 ? failed : 4;
    table.nThrowWait = throwSeconds;
    table.nClaimWait = claimSeconds;
    return -1;
}

} // namespace notice_testing
