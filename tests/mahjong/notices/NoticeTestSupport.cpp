/*
 * Deals a hand from a seed on the rule engine's own table and returns the start record filled for
 * one chair, so the notice tests can repeat the same deal whenever they use the same seed.
 */
#include "tests/mahjong/notices/NoticeTestSupport.h"

#include "rules/VariantTable.h"
#include "tests/mahjong/notices/SeededTable.h"

#include <gtest/gtest.h>
#include <memory>

namespace notice_testing {

std::vector<std::uint8_t> DealtStartRecord(int chair, std::uint32_t seed, int throwSeconds, int claimSeconds)
{
    platform::RandomSource random(seed);
    rules::CVariantTable table;
    EXPECT_EQ(DealSeededHand(table, random, throwSeconds, claimSeconds), -1) << "a chair failed the start";
    std::vector<std::uint8_t> record(static_cast<std::size_t>(table.GetStartRecordSize()));
    table.FillStartRecord(record.data(), static_cast<int>(record.size()), chair, 0);
    return record;
}

} // namespace notice_testing
