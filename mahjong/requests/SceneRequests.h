// CSceneRequests: the game object's requests. Every claim and turn request
// goes through one sender here that zero-fills its body, fills it from the
// game state (the claim records, the own seat, the chair before the own one)
// and the player's identity, and calls the matching mahjong request it was
// handed (MahjongRequests). The senders check nothing: a claim record
// without candidates sends -1 where a candidate was expected; the server
// judges.
#pragma once

#include "mahjong/requests/MahjongRequests.h"
#include "mahjong/requests/RequestIdentity.h"

#include <array>
#include <cstdint>

class CMJSceneBase;

class CSceneRequests {
public:
    using Tiles3 = std::array<std::int32_t, 3>;

    // The sender reads the claim records of the scene; both outlive it.
    CSceneRequests(CMJSceneBase& scene, MahjongRequests& requests, RequestIdentity identity);

    const RequestIdentity& Identity() const { return m_identity; }

    // 1 with the reply copied on reply 10; 229101 sets the reply's tile word to -1.
    int SendFlower(std::int32_t tile, mjwire::ReplyBlock& reply);
    // The own throw, recorded when answered.
    int SendThrow(std::int32_t tile);
    int SendChiExecute();
    int SendChiAnnounce();
    int SendGangAnnounce(mjwire::GangReplyBlock& reply);
    // A gang announcement with the caller's three tiles (an added gang).
    int SendGangAnnounceEx(const Tiles3& tiles, mjwire::GangReplyBlock& reply);
    // The self-drawn hu; the reply code, 0 when the request failed.
    int SendHu();
    // The hu on another chair's tile: robbing a gang (way 4 with the gang's
    // kind) or on a discard (way 8). The reply code, 0 when the request failed.
    int SendHuEx();
    int SendPass();
    // The reply code (0 when none came); the body goes to the caller too.
    int SendPengExecute(mjwire::ClaimBody& sent);
    int SendGangExecuteA();
    // The concealed gang of the tile and its three other copies; the reply
    // code (0 when none came).
    int SendGangExecuteB(std::int32_t tile, mjwire::ClaimBody& sent, mjwire::ReplyBlock& reply);
    int SendGangExecuteC();
    int SendPengAnnounce();
    int SendCatch(mjwire::ReplyBlock& reply);
    // For the chair before this one, whose time ran out: no wait, no echo.
    int SendAutoCatch();
    int SendAutoThrow();
    // The reply code (229450: refused), 10100 when the request failed.
    int SendThrowTile(std::int32_t tile);
    // The reply code of each execution; the body goes to the caller.
    int SendGangA(mjwire::ClaimBody& sent, mjwire::ReplyBlock& reply);
    int SendGangC(const Tiles3& tiles, mjwire::ClaimBody& sent, mjwire::ReplyBlock& reply);
    int SendChi(std::int32_t first, std::int32_t second, mjwire::ClaimBody& sent);

    // The bodies, as they go out (for the senders and their tests).
    mjwire::ClaimBody ClaimFromRecord(int number, int candidates, std::int32_t kind = 0) const;
    mjwire::ClaimBody ClaimWithTiles(
        std::int32_t chair, std::int32_t tile, const std::int32_t* tiles, int count, std::int32_t kind = 0) const;
    mjwire::ThrowBody OwnThrowBody(std::int32_t tile) const;
    mjwire::ThrowBody AutoThrowBody() const;
    mjwire::CatchBody CatchBodyFor(bool automatic) const;

private:
    // The header of the chair before this one, as the server's late player.
    RequestHeader PrevHeader() const;

    CMJSceneBase& m_scene;
    MahjongRequests& m_requests;
    RequestIdentity m_identity;
};
