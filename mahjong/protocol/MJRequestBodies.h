// The bodies of the mahjong requests, as fixed-size blocks mirroring the
// wire word for word (little-endian 32-bit words after the RequestHeader):
// the client fills and sends them, the test game server reads them
// (ReadBlock) after checking their sizes against the same layouts
// (FixedBodySize, IsThrowBody). The game object zero-fills a block, fills it
// and hands it to the connection, which sends it whole through the checked
// writer. The throw is the exception: its head is followed by as many tile
// ids as its count word says, so only ThrowBodyBytes of it goes out. The
// server relays some requests to the other players as they came: the look-on
// answer, the peng and chi announcements and the quit request and answer.
#pragma once

#include "foundation/RequestHeader.h"
#include "platform/base/WireReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace mjwire {

using i32 = std::int32_t;

// A pass on a discard.
struct PassBody {
    RequestHeader header;
    i32 nChair; // the chair the claim concerns
    i32 nTile;
    i32 nSpare[4];
};
static_assert(sizeof(PassBody) == 40);

// Announcing or executing a peng, chi or gang. The server sends the
// executed claim on to the others as the notice of the meld placed, a gang's
// with the replacement words filled in.
struct ClaimBody {
    RequestHeader header;
    i32 nChair;
    i32 nTile;
    i32 nTiles[3]; // the own tiles of the meld, -1 where there are fewer
    i32 nKind; // a gang announcement: 1 tiles from the claim record, 2 tiles the caller chose
    i32 nReplacement; // a placed gang's notice: the replacement tile (0 where not told)
    i32 nWallIndex; // a placed gang's notice: the replacement's wall record
    i32 nSpare[4];
};
static_assert(sizeof(ClaimBody) == 64);
static_assert(offsetof(ClaimBody, nTiles) == 24 && offsetof(ClaimBody, nKind) == 36);
static_assert(offsetof(ClaimBody, nReplacement) == 40 && offsetof(ClaimBody, nWallIndex) == 44);

struct HuBody {
    RequestHeader header;
    i32 nChair;
    i32 nTile;
    i32 nWay; // 2 self-drawn, 8 (or 1) on a discard, 4 robbing a gang
    i32 nGangKind; // the robbed gang's word
    i32 nSpare[4];
};
static_assert(sizeof(HuBody) == 48);

struct CatchBody {
    RequestHeader header; // the chair that catches (the previous chair in the automatic form)
    i32 nSpare16;
    i32 nTable;
    i32 nChair; // the sender's own chair and user id
    i32 nUserId;
    i32 nSpare[16];
};
static_assert(sizeof(CatchBody) == 96);
static_assert(offsetof(CatchBody, nTable) == 20);

struct FlowerBody {
    RequestHeader header;
    i32 nTile;
    i32 nSpare[6];
};
static_assert(sizeof(FlowerBody) == 44);

inline constexpr std::size_t kThrowHeadSize = 104;
inline constexpr int kMaxThrowTiles = 64;
inline constexpr std::size_t kThrowMachineIdField = 48;

struct ThrowBody {
    RequestHeader header; // the thrower (the previous chair in the automatic form)
    i32 nAuto; // 1: thrown for the previous chair whose time ran out
    i32 nTable;
    i32 nChair; // the sender's own chair and user id
    i32 nUserId;
    char szMachineId[kThrowMachineIdField];
    i32 nHasTiles;
    i32 nSpare[4];
    i32 nTileCount;
    i32 nTiles[kMaxThrowTiles]; // the thrown tile first
};
static_assert(offsetof(ThrowBody, szMachineId) == 32 && offsetof(ThrowBody, nHasTiles) == 80);
static_assert(offsetof(ThrowBody, nTileCount) == 100 && offsetof(ThrowBody, nTiles) == kThrowHeadSize);
static_assert(sizeof(ThrowBody) == 360);

// The bytes of a throw that go out: the head and the count's tile ids. A
// count outside 0..64 gives the whole block, whose size then disagrees with
// its count word: the connection refuses to send it.
std::span<const std::uint8_t> ThrowBodyBytes(const ThrowBody& body);

// The connection's own bodies: the header and what each adds.
// The look-on request, the network-broken report and the spare request: the header and zero words.
struct ShortBody {
    RequestHeader header;
    i32 nSpare[4];
};
static_assert(sizeof(ShortBody) == 32);

// The presence report: +16 the kind.
struct PresenceBody {
    RequestHeader header;
    i32 nKind;
    i32 nSpare[3];
};
static_assert(sizeof(PresenceBody) == 32);

// The answer to a look-on request: +16 the looker-on, +20 1 allow, 0 forbid.
struct PermitBody {
    RequestHeader header;
    i32 nLookerId;
    i32 nAllow;
    i32 nSpare[4];
};
static_assert(sizeof(PermitBody) == 40);

// Asking the other players for leave: +16 the reason, GBK, cut to 63 bytes.
inline constexpr std::size_t kQuitReasonField = 64;
struct QuitAskBody {
    RequestHeader header;
    char szReason[kQuitReasonField];
};
static_assert(sizeof(QuitAskBody) == 80);

// The answer to a leave request: +16 the asker, +20 1 agree, 0 refuse.
struct QuitAnswerBody {
    RequestHeader header;
    i32 nAskerId;
    i32 nAgree;
    i32 nSpare[4];
};
static_assert(sizeof(QuitAnswerBody) == 40);

// The reply blocks the waited requests copy out.
struct ReplyBlock {
    i32 nWords[8];
};
static_assert(sizeof(ReplyBlock) == 32);
struct GangReplyBlock {
    i32 nWords[12];
};
static_assert(sizeof(GangReplyBlock) == 48);

template <typename Block> std::span<const std::uint8_t> BytesOf(const Block& block)
{
    return { reinterpret_cast<const std::uint8_t*>(&block), sizeof block };
}

// The block a body's words fill: what the body lacks stays zero, what it
// holds beyond the block is not read.
template <typename Block> Block ReadBlock(std::span<const std::uint8_t> bytes)
{
    Block block {};
    CWireReader reader(bytes.data(), bytes.size());
    reader.Bytes(&block, std::min(bytes.size(), sizeof block));
    return block;
}

// The bytes up to and including a block's word at that offset: what a
// reader needs of a body that it reads no further.
constexpr std::size_t ThroughWord(std::size_t offset)
{
    return offset + sizeof(i32);
}

// Whether a body is a whole throw: its head and as many tile ids as its
// count word says, at most kMaxThrowTiles.
bool IsThrowBody(std::span<const std::uint8_t> body);

// The size the body of a mahjong request of this code must have; the
// throw's follows its count word (IsThrowBody), so it has none here, nor has
// a code that is no mahjong request.
std::optional<std::size_t> FixedBodySize(std::int32_t code);
bool IsMahjongRequest(std::int32_t code);

} // namespace mjwire
