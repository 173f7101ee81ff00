/*
 * Turns raw notice bodies into records for the handlers. Each reader takes the block once the body
 * is long enough, fills its record from it and, for most notices, tests the chairs, tiles and wall
 * indices in it. A failed step gives an empty result and leaves the reason in why, so a caller
 * gets no half-filled record. On success why is not written.
 */
#include "mahjong/notices/ClaimNotices.h"

#include "mahjong/protocol/MJNoticeCodes.h"
#include "rules/TableTypes.h"
#include "rules/TileRules.h"

#include <algorithm>

namespace mjnotice {

namespace {

// The body's block of its layout, once the body reaches the last word read of it.
template <typename Block> std::optional<Block> BlockOf(Body body, std::size_t size, std::string& why)
{
    // The size asked for may be less than the whole block: an announced claim needs only the
    // header of its ClaimBody.
    if (body.size() < size) {
        why = "a body of " + std::to_string(body.size()) + " bytes, " + std::to_string(size) + " needed";
        return std::nullopt;
    }
    return mjwire::ReadBlock<Block>(body);
}

bool IsWallIndex(std::int32_t index)
{
    return index >= 0 && index < kWallTiles;
}

template <typename T> std::optional<T> Refuse(std::string& why, const char* what, std::int32_t value)
{
    // A chair of 7, for example, gives the reason "chair 7".
    why = std::string(what) + " " + std::to_string(value);
    return std::nullopt;
}

bool IsGangCode(std::int32_t code)
{
    // Any other code is read as a peng or chi, with three tiles and no replacement.
    return code == MJ_GANG_PLACED_A || code == MJ_GANG_PLACED_B || code == MJ_GANG_PLACED_C;
}

} // namespace

std::optional<ClaimAnnounced> ReadClaimAnnounced(Body body, std::string& why)
{
    const auto block = BlockOf<mjwire::ClaimBody>(body, ClaimAnnounced::kSize, why);
    if (!block)
        return std::nullopt;
    const ClaimAnnounced notice { block->header.nChair };
    if (!rules::IsChair(notice.nChair))
        return Refuse<ClaimAnnounced>(why, "chair", notice.nChair);
    return notice;
}

std::optional<GangAnnounced> ReadGangAnnounced(Body body, std::string& why)
{
    const auto block = BlockOf<mjwire::GangAnnouncedBody>(body, GangAnnounced::kSize, why);
    if (!block)
        return std::nullopt;
    // The kind and the claim bits are passed on without a range check.
    GangAnnounced notice { block->nChair, block->nRobbedChair, block->nTile, block->nKind, {} };
    std::copy(std::begin(block->nClaimBits), std::end(block->nClaimBits), notice.nClaimBits.begin());
    if (!rules::IsChair(notice.nChair))
        return Refuse<GangAnnounced>(why, "chair", notice.nChair);
    if (!rules::IsChair(notice.nRobbedChair))
        return Refuse<GangAnnounced>(why, "robbed chair", notice.nRobbedChair);
    if (!rules::IsTile(notice.nTile))
        return Refuse<GangAnnounced>(why, "tile", notice.nTile);
    return notice;
}

std::optional<MeldPlaced> ReadMeldPlaced(std::int32_t code, Body body, std::string& why)
{
    const bool gang = IsGangCode(code);
    const auto block = BlockOf<mjwire::ClaimBody>(body, gang ? MeldPlaced::kGangSize : MeldPlaced::kThreeSize, why);
    if (!block)
        return std::nullopt;
    MeldPlaced notice;
    notice.meld = MeldOf(*block);
    rules::ClaimRequest& claim = notice.meld.claim;
    // MeldOf copies three words only; the fourth takes the kind here.
    claim.nWords[3] = block->nKind;
    if (!gang) {
        // A peng's or chi's body may end before a gang's fourth tile.
        claim.nWords[2] = -1;
        notice.meld.nReplacement = 0;
    } else {
        notice.meld.nReplacement = block->nReplacement;
        notice.nWallIndex = block->nWallIndex;
    }
    const MeldDescription& meld = notice.meld;
    // A concealed or added gang names the claimer's own chair as the giver, so both chairs can be
    // tested for every kind of meld.
    for (const std::int32_t chair : { meld.claim.header.nChair, meld.FromChair() })
        if (!rules::IsChair(chair))
            return Refuse<MeldPlaced>(why, "chair", chair);
    const std::array<std::int32_t, 4> tiles { meld.A(), meld.B(), meld.C(), meld.D() };
    // Tile d is tested for gangs only: in a peng or chi it was set to -1 above, which is no tile.
    for (std::size_t i = 0; i < (gang ? 4U : 3U); ++i)
        if (!rules::IsTile(tiles[i]))
            return Refuse<MeldPlaced>(why, "tile", tiles[i]);
    // A peng or chi draws no replacement and keeps the index at its default of -1.
    if (gang && !IsWallIndex(notice.nWallIndex))
        return Refuse<MeldPlaced>(why, "wall index", notice.nWallIndex);
    return notice;
}

std::optional<FlowerReplaced> ReadFlowerReplaced(Body body, std::string& why)
{
    const auto block = BlockOf<mjwire::FlowerReplacedBody>(body, FlowerReplaced::kSize, why);
    if (!block)
        return std::nullopt;
    const FlowerReplaced notice { block->header.nChair, block->nFlower, block->nReplacement, block->nWallIndex };
    if (!rules::IsChair(notice.nChair))
        return Refuse<FlowerReplaced>(why, "chair", notice.nChair);
    if (!rules::IsTile(notice.nFlower))
        return Refuse<FlowerReplaced>(why, "flower", notice.nFlower);
    // With -1 no tile was taken from the wall, so the wall index goes untested and says nothing to
    // the handler.
    if (notice.nReplacement != -1) {
        if (!rules::IsTile(notice.nReplacement))
            return Refuse<FlowerReplaced>(why, "replacement", notice.nReplacement);
        if (!IsWallIndex(notice.nWallIndex))
            return Refuse<FlowerReplaced>(why, "wall index", notice.nWallIndex);
    }
    return notice;
}

std::optional<PlayerPresence> ReadPlayerPresence(Body body, std::string& why)
{
    const auto block = BlockOf<mjwire::PresenceBody>(body, PlayerPresence::kSize, why);
    if (!block)
        return std::nullopt;
    // The kind is not limited to the constants named in the record, so a handler has to expect
    // other values.
    const PlayerPresence notice { block->header.nChair, block->nKind };
    if (!rules::IsChair(notice.nChair))
        return Refuse<PlayerPresence>(why, "chair", notice.nChair);
    return notice;
}

std::optional<WatchPermission> ReadWatchPermission(Body body, std::string& why)
{
    const auto block = BlockOf<mjwire::PermitBody>(body, WatchPermission::kSize, why);
    if (!block)
        return std::nullopt;
    // The answer is handed on as it was sent, not narrowed to 0 or 1, and the body goes along in
    // the record.
    const WatchPermission notice { block->header.nUserId, block->header.nChair, block->nLookerId, block->nAllow, body };
    if (!rules::IsChair(notice.nChair))
        return Refuse<WatchPermission>(why, "chair", notice.nChair);
    return notice;
}

std::optional<PlayerReady> ReadPlayerReady(Body body, std::string& why)
{
    const auto header = BlockOf<RequestHeader>(body, PlayerReady::kSize, why);
    if (!header)
        return std::nullopt;
    // Only a body that is too short fails here.
    return PlayerReady { header->nUserId, header->nChair };
}

} // namespace mjnotice
