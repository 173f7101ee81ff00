#include "tests/mahjong/notices/NoticeTestSupport.h"

#include "rules/VariantTable.h"

#include <gtest/gtest.h>
#include <memory>

namespace notice_testing {

std::vector<std::uint8_t> DealtStartRecord(int chair, std::uint32_t seed, int throwSeconds, int claimSeconds)
{
    platform::RandomSource random(seed);
    rules::CVariantTable table;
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
    EXPECT_EQ(table.StartGame(failed, params), 1) << "chair " << failed;
    table.nThrowWait = throwSeconds;
    table.nClaimWait = claimSeconds;
    std::vector<std::uint8_t> record(static_cast<std::size_t>(table.GetStartRecordSize()));
    table.FillStartRecord(record.data(), static_cast<int>(record.size()), chair, 0);
    return record;
}

} // namespace notice_testing
