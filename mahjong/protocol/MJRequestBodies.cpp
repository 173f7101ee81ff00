/*
 * Settles how long a mahjong request's body may be. Requests of fixed size are looked up by code
 * in one table, built from the sizes of the body structs. The throw varies in length, so one
 * function cuts its block to the part that goes out and another holds received bytes against their
 * count word.
 */
#include "mahjong/protocol/MJRequestBodies.h"

#include "mahjong/protocol/MJRequestCodes.h"

namespace mjwire {

namespace {

struct SizeRow {
    std::int32_t code;
    std::size_t size;
};

constexpr SizeRow kSizes[] = {
    { MJ_KANPAI_ASK, sizeof(ShortBody) },
    { MJ_KANPAI_PERMIT, sizeof(PermitBody) },
    { MJ_NET_BROKEN, sizeof(ShortBody) },
    { MJ_PLAYER_PRESENCE, sizeof(PresenceBody) },
    { MJ_SPARE_REQUEST, sizeof(ShortBody) },
    { MJ_QUIT_ASK, sizeof(QuitAskBody) },
    { MJ_QUIT_ANSWER, sizeof(QuitAnswerBody) },
    { MJ_PASS, sizeof(PassBody) },
    { MJ_PENG_ANNOUNCE, sizeof(ClaimBody) },
    { MJ_GANG_ANNOUNCE, sizeof(ClaimBody) },
    { MJ_CHI_ANNOUNCE, sizeof(ClaimBody) },
    { MJ_PENG_EXECUTE, sizeof(ClaimBody) },
    { MJ_CHI_EXECUTE, sizeof(ClaimBody) },
    { MJ_GANG_EXECUTE_A, sizeof(ClaimBody) },
    { MJ_GANG_EXECUTE_B, sizeof(ClaimBody) },
    { MJ_GANG_EXECUTE_C, sizeof(ClaimBody) },
    { MJ_HU, sizeof(HuBody) },
    { MJ_CATCH, sizeof(CatchBody) },
    { MJ_FLOWER, sizeof(FlowerBody) },
};

} // namespace

// The span points into the caller's block and copies nothing, so it is valid only while that block
// lives.
std::span<const std::uint8_t> ThrowBodyBytes(const ThrowBody& body)
{
    const std::span<const std::uint8_t> whole = BytesOf(body);
    if (body.nTileCount < 0 || body.nTileCount > kMaxThrowTiles)
        return whole;
    // A count of 1 gives 104 + 4 = 108 bytes; a count of 0 gives the bare head.
    return whole.first(kThrowHeadSize + 4 * static_cast<std::size_t>(body.nTileCount));
}

bool IsThrowBody(std::span<const std::uint8_t> body)
{
    // This has to come before the count is read: it proves the word at offset 100 is present and
    // keeps the unsigned subtraction from wrapping.
    if (body.size() < kThrowHeadSize || body.size() > sizeof(ThrowBody) || (body.size() - kThrowHeadSize) % 4 != 0)
        return false;
    const std::int32_t count = CWireReader::LoadI32(body.data() + offsetof(ThrowBody, nTileCount));
    // A body of 108 bytes must carry the count 1. A negative count is turned away before the cast,
    // which would make it a huge number.
    return count >= 0 && static_cast<std::size_t>(count) == (body.size() - kThrowHeadSize) / 4;
}

std::optional<std::size_t> FixedBodySize(std::int32_t code)
{
    for (const SizeRow& row : kSizes)
        if (row.code == code)
            return row.size;
    return std::nullopt;
}

bool IsMahjongRequest(std::int32_t code)
{
    // The throw has no row in the table, so it is named here.
    return code == MJ_THROW || FixedBodySize(code).has_value();
}

} // namespace mjwire
