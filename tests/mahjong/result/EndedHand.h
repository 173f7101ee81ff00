// A hand of the variant's rule engine ended the way a test says, and the
// result record the engine fills from it.
#pragma once

#include "mahjong/settlement/SettlementLayout.h"
#include "platform/base/Random.h"
#include "platform/base/TickClock.h"
#include "rules/VariantTable.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <utility>

namespace result_testing {

// A variant table of four seated players after its first deal.
struct EndedHand {
    platform::FakeTickClock clock { 1000000 };
    platform::RandomSource random { 7 };
    rules::CVariantTable table;

    EndedHand()
    {
        table.SetClock(&clock);
        table.SetRandom(&random);
        for (int chair = 0; chair < 4; ++chair) {
            auto user = std::make_unique<rules::TableUser>();
            user->nUserId = 3000 + chair;
            user->nScore = 1000;
            user->nDeposit = 10000;
            table.seats[chair] = user.get();
            table.users[user->nUserId] = std::move(user);
        }
        int chair = -1;
        rules::StartParams params;
        params.nScoreUnitArg = 1;
        params.nMinScore = -1000000;
        params.nMaxScore = 1000000;
        EXPECT_EQ(table.StartGame(chair, params), 1);
    }

    // A won hand: the winner's way bits, the paying chair (-1 self-drawn) and fan counters.
    void Win(int winner, int paying, std::int32_t way, std::initializer_list<std::pair<int, int>> fans)
    {
        table.nHandEnd = way;
        table.nWinner = winner;
        table.nLoserChair = paying;
        table.nWinnerCount = 1;
        table.huValues[winner] = 1;
        for (const auto& [index, value] : fans)
            table.huResults[winner].nFans[index] = value;
    }
    void Draw() { table.nHandEnd = mjplay::kHandEndDrawn; }

    rules::GameResultRecord Result()
    {
        rules::GameResultRecord record {};
        EXPECT_EQ(table.FillResultRecord(record, 0, 0), 1);
        return record;
    }
};

} // namespace result_testing
