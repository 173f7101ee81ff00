// The records of the notices of the other chairs' claims and melds, the
// flower replacements, the presence reports, the ready reports and the watch
// answers, as the game object and the panes read them: each is taken from its
// body whole or not at all, once, by the dispatcher, which hands the record on.
// Chairs lie in 0-3, tiles in 0-151, wall indices in 0-135, a flower's
// replacement is a tile or -1. A body that fails says why.
#pragma once

#include "mahjong/melds/MeldDescription.h"
#include "mahjong/notices/HandNotices.h"
#include "mahjong/protocol/MJNoticeBodies.h"
#include "mahjong/protocol/MJRequestBodies.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace mjnotice {

// 229170 and 229175: the announcing chair's claim body (mjwire::ClaimBody),
// read as far as its header: his chair.
struct ClaimAnnounced {
    static constexpr std::size_t kSize = sizeof(RequestHeader);
    std::int32_t nChair = 0;
};

// 229180 (mjwire::GangAnnouncedBody): the announcing chair, the chair a
// robbing hu names, the tile, the gang kind (2: open to robbing while
// announced), each chair's claim bits.
struct GangAnnounced {
    static constexpr std::size_t kSize = sizeof(mjwire::GangAnnouncedBody);
    static constexpr std::int32_t kRobbable = 2;
    std::int32_t nChair = 0;
    std::int32_t nRobbedChair = 0;
    std::int32_t nTile = 0;
    std::int32_t nKind = 0;
    std::array<std::int32_t, kChairs> nClaimBits {};
};

// 229185, 229190, 229195, 229197, 229199: the melding chair's execute body
// (mjwire::ClaimBody) as the meld operations take it, a peng's or chi's read
// up to its own tiles b and c, a gang's up to the wall record of its
// replacement tile.
struct MeldPlaced {
    static constexpr std::size_t kThreeSize = mjwire::ThroughWord(offsetof(mjwire::ClaimBody, nTiles) + 4);
    static constexpr std::size_t kGangSize = mjwire::ThroughWord(offsetof(mjwire::ClaimBody, nWallIndex));
    MeldDescription meld {};
    std::int32_t nWallIndex = -1;

    std::int32_t Chair() const { return meld.claim.header.nChair; }
};

// 229210 (mjwire::FlowerReplacedBody): the chair, the flower, its
// replacement (-1: none), the wall record of the replacement.
struct FlowerReplaced {
    static constexpr std::size_t kSize = sizeof(mjwire::FlowerReplacedBody);
    std::int32_t nChair = 0;
    std::int32_t nFlower = 0;
    std::int32_t nReplacement = -1;
    std::int32_t nWallIndex = -1;
};

// 229500: the reporting chair's presence body (mjwire::PresenceBody), read
// up to the kind: his chair, the kind.
struct PlayerPresence {
    static constexpr std::size_t kSize = mjwire::ThroughWord(offsetof(mjwire::PresenceBody, nKind));
    static constexpr std::int32_t kCameBack = 1;
    static constexpr std::int32_t kLeft = 2;
    static constexpr std::int32_t kFollowedBanker = 6;
    std::int32_t nChair = 0;
    std::int32_t nKind = 0;
};

// 221160: the deciding player's answer (mjwire::PermitBody), read up to the
// decision: he, his chair, the looker-on, 1 allow or 0 forbid.
struct WatchPermission {
    static constexpr std::size_t kSize = mjwire::ThroughWord(offsetof(mjwire::PermitBody, nAllow));
    std::int32_t nUserId = 0;
    std::int32_t nChair = 0;
    std::int32_t nLookerId = 0;
    std::int32_t bAllow = 0;
    Body body {}; // what it was read from, valid while the notice is handled; empty for the own answer
};

// The ready report: the ready player's request header, his user id and his
// chair (not checked: a chair without a plate or mark shows none).
struct PlayerReady {
    static constexpr std::size_t kSize = sizeof(RequestHeader);
    std::int32_t nUserId = 0;
    std::int32_t nChair = 0;
};

std::optional<ClaimAnnounced> ReadClaimAnnounced(Body body, std::string& why);
std::optional<GangAnnounced> ReadGangAnnounced(Body body, std::string& why);
// The code tells a gang (its three tiles, its wall index) from a peng or chi.
std::optional<MeldPlaced> ReadMeldPlaced(std::int32_t code, Body body, std::string& why);
std::optional<FlowerReplaced> ReadFlowerReplaced(Body body, std::string& why);
std::optional<PlayerPresence> ReadPlayerPresence(Body body, std::string& why);
std::optional<WatchPermission> ReadWatchPermission(Body body, std::string& why);
std::optional<PlayerReady> ReadPlayerReady(Body body, std::string& why);

} // namespace mjnotice
