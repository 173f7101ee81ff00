// The mahjong vocabulary of the game protocol as the test server speaks it:
// request codes with the body size each must have, the notices it pushes
// and the reply codes it answers with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace mj {

// Requests.
inline constexpr std::int32_t kKanPaiAsk = 221050;
inline constexpr std::int32_t kKanPaiPermit = 221052;
inline constexpr std::int32_t kThrow = 221080;
inline constexpr std::int32_t kCatch = 229000;
inline constexpr std::int32_t kPass = 229005;
inline constexpr std::int32_t kPengAnnounce = 229010;
inline constexpr std::int32_t kGangAnnounce = 229015;
inline constexpr std::int32_t kChiAnnounce = 229020;
inline constexpr std::int32_t kPengExecute = 229025;
inline constexpr std::int32_t kChiExecute = 229030;
inline constexpr std::int32_t kGangExecuteA = 229045;
inline constexpr std::int32_t kGangExecuteB = 229047;
inline constexpr std::int32_t kGangExecuteC = 229049;
inline constexpr std::int32_t kFlower = 229060;
inline constexpr std::int32_t kHu = 229080;
inline constexpr std::int32_t kNetBroken = 229405;
inline constexpr std::int32_t kPresence = 229500;
inline constexpr std::int32_t kSpare = 229505;
inline constexpr std::int32_t kQuitAsk = 400006;
inline constexpr std::int32_t kQuitAnswer = 400007;

// Notices.
inline constexpr std::int32_t kGameOver = 211000;
inline constexpr std::int32_t kPlayerSat = 211011;
inline constexpr std::int32_t kScores = 211030;
inline constexpr std::int32_t kHandStart = 211040;
inline constexpr std::int32_t kHandEnd = 211080;
inline constexpr std::int32_t kKanPaiPermitted = 221160;
inline constexpr std::int32_t kTileThrown = 221170;
inline constexpr std::int32_t kHandReplaced = 221200;
inline constexpr std::int32_t kTileCaught = 229160;
inline constexpr std::int32_t kClaimClosed = 229165;
inline constexpr std::int32_t kPengAnnounced = 229170;
inline constexpr std::int32_t kChiAnnounced = 229175;
inline constexpr std::int32_t kGangAnnounced = 229180;
inline constexpr std::int32_t kPengPlaced = 229185;
inline constexpr std::int32_t kChiPlaced = 229190;
inline constexpr std::int32_t kGangPlacedA = 229195;
inline constexpr std::int32_t kGangPlacedB = 229197;
inline constexpr std::int32_t kGangPlacedC = 229199;

// Replies.
inline constexpr std::int32_t kReplyDone = 10;
inline constexpr std::int32_t kReplyPending = 210050; // decided when the claim window closes
inline constexpr std::int32_t kReplyNoTile = 229101;
inline constexpr std::int32_t kReplyRefused = 229450; // well formed, but the table does not allow it
inline constexpr std::int32_t kReplyBadRequest = 1010; // wrong size, or not the sender's own chair

// Body sizes and records.
inline constexpr std::size_t kThrowHeadSize = 104;
inline constexpr int kMaxThrowTiles = 64;
inline constexpr std::size_t kCatchReplySize = 32;
inline constexpr std::size_t kGangAnnounceReplySize = 48;
inline constexpr std::size_t kThrownNoticeSize = 104;
inline constexpr std::int32_t kHiddenTile = 200;

// The body size a request of this code must have; the throw's depends on
// its count word, so it is checked on its own. Nothing for other codes.
std::optional<std::size_t> FixedBodySize(std::int32_t code);
bool IsMahjongRequest(std::int32_t code);

} // namespace mj
