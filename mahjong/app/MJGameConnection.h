// CMJGameConnection: the mahjong layer of the game connection. One operation
// per mahjong request, each with its wait and its reading of the reply, and
// the rule for a failed mahjong request: one that waited for its reply and
// failed while the connection is still up resynchronises the table (the
// application's Resync) before it reports the failure, so that the caller
// changes nothing and the table on screen is the server's. A request sent
// while the connection is down, or one that does not wait, reports it sent;
// the caller sees the reply code (1031 when not connected). Every request
// answers a RequestResult.
//
// After a request that was sent and answered, the requests the game object
// keeps a record of hand their echo code and body to the game object.
#pragma once

#include "client/net/GameConnection.h"
#include "foundation/WireWriter.h"
#include "mahjong/protocol/MJRequestBodies.h"
#include "mahjong/requests/MahjongRequests.h"
#include "mahjong/views/WatchRequests.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CMJGameApp;

class CMJGameConnection : public CGameConnection, public MahjongRequests, public WatchRequests {
public:
    static constexpr int kTurnTimeoutSec = 10;

    using CGameConnection::CGameConnection;

    using Body = MahjongRequests::Body;

    // The framework's request for its own codes; for mahjong codes the same
    // exchange, then 1 unless a waited request failed while connected, which
    // resynchronises the table and answers 0.
    int SendRequestSync(std::string& text, int code, int& length, const void* body, int& replyCode,
        std::unique_ptr<std::uint8_t[]>& replyData, int wait) override;
    // 10 s for the throw and the catch, otherwise the framework's.
    int GetRequestTimeout(int code) override;
    // An enter or table-state reply shorter than the table image is refused
    // with a log line and the kept image stays as it was: its head alone
    // would stand on the rest of the last one.
    bool StoreEnterReply(const std::uint8_t* data, int length) override;

    // The mahjong requests (MahjongRequests), each as its declaration there says.
    RequestResult RequestKanPaiAsk(std::string* text = nullptr) override;
    RequestResult RequestKanPaiPermit(std::int32_t lookerUserId, int allow, std::string* text = nullptr) override;
    RequestResult RequestPass(const mjwire::PassBody& body, std::string* text = nullptr) override;
    RequestResult RequestHu(const mjwire::HuBody& body, std::string* text = nullptr) override;
    RequestResult RequestGangExecute(
        int code, const mjwire::ClaimBody& body, mjwire::ReplyBlock& reply, std::string* text = nullptr) override;
    RequestResult RequestPengExecute(const mjwire::ClaimBody& body, std::string* text = nullptr) override;
    RequestResult RequestChiExecute(const mjwire::ClaimBody& body, std::string* text = nullptr) override;
    RequestResult RequestChiAnnounce(const mjwire::ClaimBody& body, std::string* text = nullptr) override;
    RequestResult RequestPengAnnounce(const mjwire::ClaimBody& body, std::string* text = nullptr) override;
    RequestResult RequestGangAnnounce(
        const mjwire::ClaimBody& body, mjwire::GangReplyBlock& reply, std::string* text = nullptr) override;
    RequestResult RequestThrowEcho(Body body, std::string* text = nullptr) override;
    RequestResult RequestThrowWait(Body body, std::string* text = nullptr) override;
    RequestResult RequestThrowNoWait(Body body, std::string* text = nullptr) override;
    RequestResult RequestCatch(
        const mjwire::CatchBody& body, mjwire::ReplyBlock& reply, std::string* text = nullptr) override;
    RequestResult RequestCatchNoWait(const mjwire::CatchBody& body, std::string* text = nullptr) override;
    RequestResult RequestFlower(
        const mjwire::FlowerBody& body, mjwire::ReplyBlock& reply, std::string* text = nullptr) override;
    RequestResult ReportNetBroken(std::string* text = nullptr) override;
    RequestResult ReportPresence(std::int32_t value, std::string* text = nullptr) override;
    RequestResult RequestSpare(std::string* text = nullptr) override;

protected:
    // The outcome of one mahjong exchange.
    struct Exchange {
        int result = 0; // what SendRequestSync answered
        bool answered = false; // sent, and answered when it waited
        int replyCode = 0;
        int length = 0;
        std::unique_ptr<std::uint8_t[]> data;

        RequestResult Result() const { return { result != 0, answered, replyCode }; }
    };

    // Sends the body with the mahjong rule; text, when given, gets the result text.
    Exchange Send(int code, Body body, int wait, std::string* text);
    // A body of the header for the own chair followed by zero bytes up to size.
    std::vector<std::uint8_t> HeaderBody(std::size_t size);
    // A writer of the words that follow the header of such a body.
    static CWireWriter AfterHeader(std::vector<std::uint8_t>& body);

    // The table resynchronised after a waited request failed while connected.
    virtual void ResyncAfterFailure();
    // A sent and answered request recorded by the game object.
    virtual void RecordEcho(int echoCode, Body body);

    CMJGameApp* MJApp();

private:
    RequestResult SendWithoutWait(int code, Body body, std::string* text) { return Send(code, body, 0, text).Result(); }
    // The reply's words into the block on reply 10: as many as the reply
    // holds, the rest zero.
    template <typename Block> static void CopyReply(const Exchange& exchange, Block& block);
    // The catch's and the flower's reading of their reply.
    static RequestResult ReadTileReply(const Exchange& exchange, mjwire::ReplyBlock& reply);
    // Whether the bytes are a throw (mjwire::IsThrowBody: a head, whole tile
    // words, at most 64 of them, as many as its count word says); the
    // request that would send anything else logs that it does not.
    static bool IsSendableThrow(const char* request, Body body);
    // SendRequestSync's rule, with what the framework's exchange itself
    // answered out in worked: whether this request went out (and its reply
    // came, when it waited). Its own, so that the resynchronisation's
    // requests, which run inside it, do not answer for it.
    int SendWithRule(std::string& text, int code, int& length, const void* body, int& replyCode,
        std::unique_ptr<std::uint8_t[]>& replyData, int wait, int& worked);
};
