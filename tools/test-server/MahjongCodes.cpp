/*
 * Looks up the body size a mahjong request must have in a fixed table, and uses that same table to
 * tell mahjong requests from all others. A new request of fixed size therefore needs only its row
 * here to be recognised.
 */
#include "tools/test-server/MahjongCodes.h"

namespace mj {

namespace {

struct SizeRow {
    std::int32_t code;
    std::size_t size;
};

constexpr SizeRow kSizes[] = {
    { kKanPaiAsk, 32 },
    { kKanPaiPermit, 40 },
    { kNetBroken, 32 },
    { kPresence, 32 },
    { kSpare, 32 },
    { kQuitAsk, 80 },
    { kQuitAnswer, 40 },
    { kPass, 40 },
    { kPengAnnounce, 64 },
    { kGangAnnounce, 64 },
    { kChiAnnounce, 64 },
    { kPengExecute, 64 },
    { kChiExecute, 64 },
    { kGangExecuteA, 64 },
    { kGangExecuteB, 64 },
    { kGangExecuteC, 64 },
    { kHu, 48 },
    { kCatch, 96 },
    { kFlower, 44 },
};

} // namespace

std::optional<std::size_t> FixedBodySize(std::int32_t code)
{
    for (const SizeRow& row : kSizes)
        if (row.code == code)
            return row.size;
    return std::nullopt;
}

bool IsMahjongRequest(std::int32_t code)
{
    // The throw has no row because its size varies, so it is named here.
    return code == kThrow || FixedBodySize(code).has_value();
}

} // namespace mj
