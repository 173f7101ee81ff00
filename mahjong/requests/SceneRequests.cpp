/*
 * Turns the scene's claim records and the player's identity into request bodies and passes them to
 * the request interface. A sender takes its body from one of the shared builders or fills it in
 * place, then reduces the RequestResult to one int: 1 or 0, or a reply code. What 0 means
 * therefore depends on which part of the result the sender reads. Claim records are read afresh at
 * each send, while the identity is the copy taken at construction.
 */
#include "mahjong/requests/SceneRequests.h"

#include "mahjong/protocol/MJRequestCodes.h"
#include "mahjong/scene/MJSceneBase.h"
#include "mahjong/table/TileHelpers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// These numbers select the record in the scene's Operation(), so they must keep to its numbering.
constexpr int kPengRecord = 1;
constexpr int kGangRecord = 2;
constexpr int kChiRecord = 3;
constexpr int kHuRecord = 4;
constexpr int kPassRecord = 5;

constexpr std::int32_t kWaySelfDrawn = 2;
constexpr std::int32_t kWayRobGang = 4;
constexpr std::int32_t kWayDiscard = 8;
constexpr std::int32_t kAnnounceFromRecord = 1;
constexpr std::int32_t kAnnounceGivenTiles = 2;

} // namespace

CSceneRequests::CSceneRequests(CMJSceneBase& scene, MahjongRequests& requests, RequestIdentity identity)
    : m_scene(scene)
    , m_requests(requests)
    , m_identity(std::move(identity))
{
}

// Only the user and the chair are exchanged; the other header words, the table among them, stay
// the own ones.
RequestHeader CSceneRequests::PrevHeader() const
{
    RequestHeader header = m_identity.own;
    header.nUserId = m_identity.nPrevUserId;
    header.nChair = m_identity.nPrevChair;
    return header;
}

mjwire::ClaimBody CSceneRequests::ClaimWithTiles(
    std::int32_t chair, std::int32_t tile, const std::int32_t* tiles, int count, std::int32_t kind) const
{
    mjwire::ClaimBody body {};
    body.header = m_identity.own;
    body.nChair = chair;
    body.nTile = tile;
    // The zero-filled block would show 0 for a missing tile, where the body's layout wants -1. A
    // chi with two tiles goes out as first, second, -1.
    std::fill(std::begin(body.nTiles), std::end(body.nTiles), -1);
    // A count above 3 is cut to the three words of the body; tiles must hold at least as many
    // entries as are copied.
    for (int i = 0; i < count && i < 3; ++i)
        body.nTiles[i] = tiles[i];
    body.nKind = kind;
    return body;
}

// The chair in the body is the record's, the one the claim concerns, while the header still names
// the sender. The first candidates are copied as they stand in the record, without a look at
// whether they are filled.
mjwire::ClaimBody CSceneRequests::ClaimFromRecord(int number, int candidates, std::int32_t kind) const
{
    const OperationRecord& record = m_scene.Operation(number);
    return ClaimWithTiles(record.nChair, record.nTile, record.nCandidates.data(), candidates, kind);
}

mjwire::ThrowBody CSceneRequests::OwnThrowBody(std::int32_t tile) const
{
    mjwire::ThrowBody body {};
    body.header = m_identity.own;
    body.nAuto = 0;
    body.nTable = m_identity.own.nTable;
    body.nChair = m_identity.own.nChair;
    body.nUserId = m_identity.own.nUserId;
    // At most 47 bytes are copied into the 48-byte field, so the last byte stays zero from the
    // initialisation and ends the text.
    const std::size_t length = std::min(m_identity.machineId.size(), sizeof body.szMachineId - 1);
    std::memcpy(body.szMachineId, m_identity.machineId.data(), length);
    body.nHasTiles = 1;
    body.nTileCount = 1;
    // With a count of 1, only the first of these words is sent; the -1 entries stay behind in the
    // block.
    std::fill(std::begin(body.nTiles), std::end(body.nTiles), -1);
    body.nTiles[0] = tile;
    return body;
}

mjwire::ThrowBody CSceneRequests::AutoThrowBody() const
{
    // Starts from the own throw and overrides what differs. The table, chair and user words after
    // the header remain the sender's, so the body names both the late player and the one acting
    // for him.
    mjwire::ThrowBody body = OwnThrowBody(-1);
    body.header = PrevHeader();
    body.nAuto = 1;
    body.nHasTiles = 0;
    body.nTileCount = 0;
    std::fill(std::begin(body.nTiles), std::end(body.nTiles), 0);
    return body;
}

mjwire::CatchBody CSceneRequests::CatchBodyFor(bool automatic) const
{
    mjwire::CatchBody body {};
    // Only the header depends on the form; the words below name the sender in both.
    body.header = automatic ? PrevHeader() : m_identity.own;
    body.nTable = m_identity.own.nTable;
    body.nChair = m_identity.own.nChair;
    body.nUserId = m_identity.own.nUserId;
    return body;
}

int CSceneRequests::SendFlower(std::int32_t tile, mjwire::ReplyBlock& reply)
{
    mjwire::FlowerBody body {};
    body.header = m_identity.own;
    body.nTile = tile;
    return m_requests.RequestFlower(body, reply).Done() ? 1 : 0;
}

int CSceneRequests::SendThrow(std::int32_t tile)
{
    const mjwire::ThrowBody body = OwnThrowBody(tile);
    // Any reply counts here, not just the server's "done", so 1 does not mean that the throw was
    // accepted.
    return m_requests.RequestThrowEcho(mjwire::ThrowBodyBytes(body)).answered ? 1 : 0;
}

int CSceneRequests::SendChiExecute()
{
    return m_requests.RequestChiExecute(ClaimFromRecord(kChiRecord, 2)).Done() ? 1 : 0;
}

int CSceneRequests::SendChiAnnounce()
{
    // This reads sent, not Done(): a request made while the connection is down also gives 1.
    return m_requests.RequestChiAnnounce(ClaimFromRecord(kChiRecord, 2)).sent ? 1 : 0;
}

int CSceneRequests::SendGangAnnounce(mjwire::GangReplyBlock& reply)
{
    return m_requests.RequestGangAnnounce(ClaimFromRecord(kGangRecord, 3, kAnnounceFromRecord), reply).Done() ? 1 : 0;
}

int CSceneRequests::SendGangAnnounceEx(const Tiles3& tiles, mjwire::GangReplyBlock& reply)
{
    const OperationRecord& gang = m_scene.Operation(kGangRecord);
    const mjwire::ClaimBody body = ClaimWithTiles(gang.nChair, gang.nTile, tiles.data(), 3, kAnnounceGivenTiles);
    return m_requests.RequestGangAnnounce(body, reply).Done() ? 1 : 0;
}

int CSceneRequests::SendHu()
{
    mjwire::HuBody body {};
    body.header = m_identity.own;
    body.nChair = m_identity.own.nChair;
    body.nTile = m_scene.Operation(kHuRecord).nTile;
    body.nWay = kWaySelfDrawn;
    // The failure value 0 covers only a request that did not count as sent; one made while the
    // connection is down returns 1031.
    return m_requests.RequestHu(body).ReplyOr(0);
}

int CSceneRequests::SendHuEx()
{
    const OperationRecord& hu = m_scene.Operation(kHuRecord);
    mjwire::HuBody body {};
    body.header = m_identity.own;
    body.nChair = hu.nChair;
    body.nTile = hu.nTile;
    // The record's gang kind decides the way: any nonzero kind sends way 4 along with that kind,
    // and zero sends way 8 with the gang word left at 0.
    if (hu.nRobbedGangKind != 0) {
        body.nWay = kWayRobGang;
        body.nGangKind = hu.nRobbedGangKind;
    } else {
        body.nWay = kWayDiscard;
    }
    return m_requests.RequestHu(body).ReplyOr(0);
}

int CSceneRequests::SendPass()
{
    const OperationRecord& pass = m_scene.Operation(kPassRecord);
    mjwire::PassBody body {};
    body.header = m_identity.own;
    body.nChair = pass.nChair;
    body.nTile = pass.nTile;
    return m_requests.RequestPass(body).sent ? 1 : 0;
}

int CSceneRequests::SendPengExecute(mjwire::ClaimBody& sent)
{
    // The body is stored before the request goes out, so the caller has it even when the request
    // fails.
    sent = ClaimFromRecord(kPengRecord, 2);
    return m_requests.RequestPengExecute(sent).ReplyOr(0);
}

int CSceneRequests::SendGangExecuteA()
{
    // The interface demands a reply block, but this form drops it and reports only success;
    // SendGangA hands out the body, the reply and the code.
    mjwire::ReplyBlock reply {};
    return m_requests.RequestGangExecute(MJ_GANG_EXECUTE_A, ClaimFromRecord(kGangRecord, 3), reply).Done() ? 1 : 0;
}

int CSceneRequests::SendGangExecuteB(std::int32_t tile, mjwire::ClaimBody& sent, mjwire::ReplyBlock& reply)
{
    // An entry the helper leaves unwritten keeps -1, the mark for an absent tile.
    std::array<std::int32_t, 3> others { -1, -1, -1 };
    OtherCopiesOfTile(tile, others);
    sent = ClaimWithTiles(m_identity.own.nChair, tile, others.data(), 3);
    // The bare reply code is returned whether or not the request counted as sent, so a failure
    // code of the framework gets through to the caller as well.
    return m_requests.RequestGangExecute(MJ_GANG_EXECUTE_B, sent, reply).replyCode;
}

int CSceneRequests::SendGangExecuteC()
{
    const OperationRecord& gang = m_scene.Operation(kGangRecord);
    mjwire::ReplyBlock reply {};
    // The tile and the candidates come from the gang record, but the chair is the own one, unlike
    // in ClaimFromRecord.
    const mjwire::ClaimBody body = ClaimWithTiles(m_identity.own.nChair, gang.nTile, gang.nCandidates.data(), 3);
    return m_requests.RequestGangExecute(MJ_GANG_EXECUTE_C, body, reply).Done() ? 1 : 0;
}

int CSceneRequests::SendPengAnnounce()
{
    return m_requests.RequestPengAnnounce(ClaimFromRecord(kPengRecord, 2)).sent ? 1 : 0;
}

int CSceneRequests::SendCatch(mjwire::ReplyBlock& reply)
{
    return m_requests.RequestCatch(CatchBodyFor(false), reply).Done() ? 1 : 0;
}

int CSceneRequests::SendAutoCatch()
{
    return m_requests.RequestCatchNoWait(CatchBodyFor(true)).sent ? 1 : 0;
}

int CSceneRequests::SendAutoThrow()
{
    // The count of 0 makes ThrowBodyBytes send the 104-byte head alone, with no tile named.
    const mjwire::ThrowBody body = AutoThrowBody();
    return m_requests.RequestThrowNoWait(mjwire::ThrowBodyBytes(body)).sent ? 1 : 0;
}

int CSceneRequests::SendThrowTile(std::int32_t tile)
{
    const mjwire::ThrowBody body = OwnThrowBody(tile);
    // A failed request gives a code of its own, so the caller can tell it from a refusal by the
    // table.
    return m_requests.RequestThrowWait(mjwire::ThrowBodyBytes(body)).ReplyOr(MJ_THROW_FAILED);
}

int CSceneRequests::SendGangA(mjwire::ClaimBody& sent, mjwire::ReplyBlock& reply)
{
    sent = ClaimFromRecord(kGangRecord, 3);
    return m_requests.RequestGangExecute(MJ_GANG_EXECUTE_A, sent, reply).replyCode;
}

int CSceneRequests::SendGangC(const Tiles3& tiles, mjwire::ClaimBody& sent, mjwire::ReplyBlock& reply)
{
    // Only the tile is read from the gang record; the three meld tiles are the caller's, where
    // SendGangExecuteC takes the record's candidates.
    sent = ClaimWithTiles(m_identity.own.nChair, m_scene.Operation(kGangRecord).nTile, tiles.data(), 3);
    return m_requests.RequestGangExecute(MJ_GANG_EXECUTE_C, sent, reply).replyCode;
}

int CSceneRequests::SendChi(std::int32_t first, std::int32_t second, mjwire::ClaimBody& sent)
{
    const OperationRecord& chi = m_scene.Operation(kChiRecord);
    // The caller picks the pair, whereas SendChiExecute takes the record's first two candidates.
    // The third tile word goes out as -1.
    const std::int32_t pair[2] { first, second };
    sent = ClaimWithTiles(chi.nChair, chi.nTile, pair, 2);
    return m_requests.RequestChiExecute(sent).replyCode;
}
