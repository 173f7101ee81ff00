// The records of the notices that carry a hand from its deal to its end, as
// the game object reads them, each taken from its body whole or not at all:
// the body must reach the highest word read of its layout (the protocol's,
// mahjong/protocol/MJNoticeBodies.h), chairs lie in 0-3, tile ids in 0-151
// (200 where a hidden tile is allowed), wall indices in 0-135 and counts
// within their arrays. A body that fails says why.
#pragma once

#include "mahjong/protocol/MJNoticeBodies.h"
#include "mahjong/table/TileRecord.h"
#include "rules/ResultRecordReader.h"
#include "rules/TableRecords.h"
#include "rules/TableTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace mjnotice {

using Body = std::span<const std::uint8_t>;

inline constexpr std::int32_t kWallTiles = 136;
inline constexpr int kChairs = rules::kTableChairs;
static_assert(kChairs == mjwire::kWireChairs);

// 221170 (mjwire::TileThrownBody): the thrower, each chair's claim bits
// (rules::claim_kind), the tile, the last word read.
struct TileThrownNotice {
    static constexpr std::size_t kSize = mjwire::ThroughWord(offsetof(mjwire::TileThrownBody, nTile));
    std::int32_t nChair = 0;
    std::array<std::int32_t, kChairs> nClaimBits {};
    std::int32_t nTile = 0;
    Body body {}; // what it was read from, valid while the notice is handled
};

// 229160 (mjwire::TileCaughtBody): the chair, the tile (200 when hidden), the wall record.
struct TileCaughtNotice {
    static constexpr std::size_t kSize = sizeof(mjwire::TileCaughtBody);
    std::int32_t nChair = 0;
    std::int32_t nTile = 0;
    std::int32_t nWallIndex = 0;
};

// 221200 (mjwire::HandReplacedBody): the chair, the count n, the n tile ids;
// of more than 32 the first 32 are taken.
struct HandReplacedNotice {
    static constexpr std::size_t kHeadSize = offsetof(mjwire::HandReplacedBody, nTiles);
    std::int32_t nChair = 0;
    int nCount = 0;
    TileList nTiles {};
};

// 211050, the result record, read once (rules::ReadResultRecord: its fixed
// part and the chair entries it announces, at most four) and handed on whole
// to the table description. What the game object reads of it: the hand-end
// word, each chair's win word, the winner (-1 none), the winning tile, the
// count of winners; each chair's final hand (32 ids up to the first -1) has
// its ids checked.
struct HandEndResult {
    // The least body: the record's fixed part.
    static constexpr std::size_t kSize = rules::kResultFixedSize;
    static constexpr std::int32_t kWinTileApart = 0x2000000;
    static constexpr std::int32_t kThrownToDiscards = 0x8000000;
    std::int32_t nFlags = 0;
    std::array<std::int32_t, kChairs> nWinFlags {};
    std::int32_t nWinner = -1;
    std::int32_t nWinTile = 0;
    std::int32_t nWinnerCount = 0;
    rules::GameResultRecord record {};
    int chairEntries = 0; // of record.chairs, how many the body gave
    Body body {}; // what it was read from, valid while the notice is handled
};

// 211040, the start record, as far as the table is laid from it: the banker
// and the chair to play, the dice (1-6, or 0 or less for a die not thrown),
// the wall's break, next draw, tail count and joker place, the joker and
// indicator tiles (-1 none), each chair's hand and flower counts and the
// own hand's ids (-1 and 200 where a hand is not shown). The record read is
// the one the table description keeps.
std::optional<rules::GameStartRecord> ReadHandStart(Body body, std::string& why);
// The header that the start record and the table image share, as above.
bool CheckStartHeader(const rules::StartHeader& header, std::string& why);
std::optional<TileThrownNotice> ReadTileThrown(Body body, std::string& why);
std::optional<TileCaughtNotice> ReadTileCaught(Body body, std::string& why);
std::optional<HandReplacedNotice> ReadHandReplaced(Body body, std::string& why);
std::optional<HandEndResult> ReadHandEnd(Body body, std::string& why);

// The daily log's line for a notice dropped whole.
void LogDroppedNotice(std::int32_t code, const std::string& why);

} // namespace mjnotice
