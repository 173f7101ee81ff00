#include "mahjong/notices/ClaimNotices.h"

#include "mahjong/protocol/MJNoticeCodes.h"
#include "platform/base/WireReader.h"
#include "rules/TableTypes.h"
#include "rules/TileRules.h"

#include <algorithm>
#include <cstring>

namespace mjnotice {

namespace {

// The words of a body read in order from its start, checked against its size once.
class BodyWords {
public:
    BodyWords(Body body, std::size_t size, std::string& why)
        : m_body(body)
        , m_ok(body.size() >= size)
    {
        if (!m_ok)
            why = "a body of " + std::to_string(body.size()) + " bytes, " + std::to_string(size) + " needed";
    }
    explicit operator bool() const { return m_ok; }
    std::int32_t At(std::size_t offset) const { return CWireReader::LoadI32(m_body.data() + offset); }

private:
    Body m_body;
    bool m_ok;
};

bool IsWallIndex(std::int32_t index)
{
    return index >= 0 && index < kWallTiles;
}

template <typename T> std::optional<T> Refuse(std::string& why, const char* what, std::int32_t value)
{
    why = std::string(what) + " " + std::to_string(value);
    return std::nullopt;
}

bool IsGangCode(std::int32_t code)
{
    return code == MJ_GANG_PLACED_A || code == MJ_GANG_PLACED_B || code == MJ_GANG_PLACED_C;
}

} // namespace

std::optional<ClaimAnnounced> ReadClaimAnnounced(Body body, std::string& why)
{
    const BodyWords words(body, ClaimAnnounced::kSize, why);
    if (!words)
        return std::nullopt;
    const ClaimAnnounced notice { words.At(12) };
    if (!rules::IsChair(notice.nChair))
        return Refuse<ClaimAnnounced>(why, "chair", notice.nChair);
    return notice;
}

std::optional<GangAnnounced> ReadGangAnnounced(Body body, std::string& why)
{
    const BodyWords words(body, GangAnnounced::kSize, why);
    if (!words)
        return std::nullopt;
    GangAnnounced notice { words.At(0), words.At(4), words.At(8), words.At(12), {} };
    for (std::size_t chair = 0; chair < kChairs; ++chair)
        notice.nClaimBits[chair] = words.At(16 + 4 * chair);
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
    const BodyWords words(body, gang ? MeldPlaced::kGangSize : MeldPlaced::kThreeSize, why);
    if (!words)
        return std::nullopt;
    MeldPlaced notice;
    std::memcpy(&notice.meld, body.data(), std::min(body.size(), sizeof notice.meld));
    if (!gang) {
        // A peng's or chi's body may end before a gang's fourth tile.
        notice.meld.claim.nWords[2] = -1;
        notice.meld.nReplacement = 0;
    } else {
        notice.nWallIndex = words.At(44);
    }
    const MeldDescription& meld = notice.meld;
    for (const std::int32_t chair : { meld.claim.header.nChair, meld.FromChair() })
        if (!rules::IsChair(chair))
            return Refuse<MeldPlaced>(why, "chair", chair);
    const std::array<std::int32_t, 4> tiles { meld.A(), meld.B(), meld.C(), meld.D() };
    for (std::size_t i = 0; i < (gang ? 4U : 3U); ++i)
        if (!rules::IsTile(tiles[i]))
            return Refuse<MeldPlaced>(why, "tile", tiles[i]);
    if (gang && !IsWallIndex(notice.nWallIndex))
        return Refuse<MeldPlaced>(why, "wall index", notice.nWallIndex);
    return notice;
}

std::optional<FlowerReplaced> ReadFlowerReplaced(Body body, std::string& why)
{
    const BodyWords words(body, FlowerReplaced::kSize, why);
    if (!words)
        return std::nullopt;
    const FlowerReplaced notice { words.At(12), words.At(16), words.At(20), words.At(24) };
    if (!rules::IsChair(notice.nChair))
        return Refuse<FlowerReplaced>(why, "chair", notice.nChair);
    if (!rules::IsTile(notice.nFlower))
        return Refuse<FlowerReplaced>(why, "flower", notice.nFlower);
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
    const BodyWords words(body, PlayerPresence::kSize, why);
    if (!words)
        return std::nullopt;
    const PlayerPresence notice { words.At(12), words.At(16) };
    if (!rules::IsChair(notice.nChair))
        return Refuse<PlayerPresence>(why, "chair", notice.nChair);
    return notice;
}

std::optional<WatchPermission> ReadWatchPermission(Body body, std::string& why)
{
    const BodyWords words(body, WatchPermission::kSize, why);
    if (!words)
        return std::nullopt;
    const WatchPermission notice { words.At(0), words.At(12), words.At(16), words.At(20), body };
    if (!rules::IsChair(notice.nChair))
        return Refuse<WatchPermission>(why, "chair", notice.nChair);
    return notice;
}

std::optional<PlayerReady> ReadPlayerReady(Body body, std::string& why)
{
    const BodyWords words(body, PlayerReady::kSize, why);
    if (!words)
        return std::nullopt;
    return PlayerReady { words.At(0), words.At(12) };
}

} // namespace mjnotice
