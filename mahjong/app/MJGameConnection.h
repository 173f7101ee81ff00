// CMJGameConnection: the mahjong layer of the game connection. One operation
// per mahjong request, each with its wait and its reading of the reply, and
// the rule for a failed mahjong request: one that waited for its reply and
// failed while the connection is still up resynchronises the table (the
// application's Resync) before it reports the failure, so that the caller
// changes nothing and the table on screen is the server's. A request sent
// while the connection is down, or one that does not wait, reports success;
// the caller sees the reply code (1031 when not connected).
//
// After a request that was sent and answered, the requests the game object
// keeps a record of hand their echo code and body to the game object.
#pragma once

#include "client/net/GameConnection.h"
#include "foundation/WireWriter.h"
#include "mahjong/app/MJRequestBodies.h"
#include "mahjong/views/WatchRequests.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CMJGameApp;

class CMJGameConnection : public CGameConnection, public WatchRequests {
public:
    static constexpr int kTurnTimeoutSec = 10;

    using CGameConnection::CGameConnection;

    using Body = std::span<const std::uint8_t>;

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

    // Each takes the caller's text for the framework's result text (emptied
    // first), when the caller passes one.
    int RequestKanPaiAsk(std::string* text = nullptr) override;
    int RequestKanPaiPermit(std::int32_t lookerUserId, int allow, std::string* text = nullptr) override;
    virtual int RequestPass(const mjwire::PassBody& body, std::string* text = nullptr);
    // The reply code (210050: accepted, decided later), 0 when the request failed.
    virtual int RequestHu(const mjwire::HuBody& body, std::string* text = nullptr);
    // A gang execution of that code (A, B or C): the reply code goes out in
    // every case; 1 with the reply copied out on reply 10, else 0.
    virtual int RequestGangExecute(int code, const mjwire::ClaimBody& body, mjwire::ReplyBlock& reply, int& replyCode,
        std::string* text = nullptr);
    // 1 when the reply code (out) is 10; 0 otherwise and when the request failed.
    virtual int RequestPengExecute(int& replyCode, const mjwire::ClaimBody& body, std::string* text = nullptr);
    virtual int RequestChiExecute(const mjwire::ClaimBody& body, int& replyCode, std::string* text = nullptr);
    virtual int RequestChiAnnounce(const mjwire::ClaimBody& body, std::string* text = nullptr);
    virtual int RequestPengAnnounce(const mjwire::ClaimBody& body, std::string* text = nullptr);
    // 1 with the reply copied out on reply 10, else 0.
    virtual int RequestGangAnnounce(
        const mjwire::ClaimBody& body, mjwire::GangReplyBlock& reply, std::string* text = nullptr);
    // 1 when sent and answered.
    virtual int RequestThrowEcho(Body body, std::string* text = nullptr);
    // The reply code (229450: refused); 10100 when the request failed or
    // the body is not a throw.
    virtual int RequestThrowWait(Body body, std::string* text = nullptr);
    virtual int RequestThrowNoWait(Body body, std::string* text = nullptr);
    // 1 with the reply copied out on reply 10; on 229101 (no tile) the
    // block's word at +4 is -1 and 0; else 0.
    virtual int RequestCatch(const mjwire::CatchBody& body, mjwire::ReplyBlock& reply, std::string* text = nullptr);
    virtual int RequestCatchNoWait(const mjwire::CatchBody& body, std::string* text = nullptr);
    // As RequestCatch.
    virtual int RequestFlower(const mjwire::FlowerBody& body, mjwire::ReplyBlock& reply, std::string* text = nullptr);
    virtual int ReportNetBroken(std::string* text = nullptr);
    virtual int ReportPresence(std::int32_t value, std::string* text = nullptr);
    // Defined for the server; the client has no use for it.
    virtual int RequestSpare(std::string* text = nullptr);

protected:
    // The outcome of one mahjong exchange.
    struct Exchange {
        int result = 0; // what SendRequestSync answered
        bool answered = false; // sent, and answered when it waited
        int replyCode = 0;
        int length = 0;
        std::unique_ptr<std::uint8_t[]> data;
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
    int SendWithoutWait(int code, Body body, std::string* text) { return Send(code, body, 0, text).result; }
    // The reply's words into the block on reply 10: as many as the reply
    // holds, the rest zero.
    template <typename Block> static void CopyReply(const Exchange& exchange, Block& block);
    // The catch's and the flower's reading of their reply.
    static int ReadTileReply(const Exchange& exchange, mjwire::ReplyBlock& reply);
    // The throw's bytes, when they are one: a head, whole tile words, at most
    // 64 of them, as many as its count word says.
    static bool IsThrowBody(Body body);
    // SendRequestSync's rule, with what the framework's exchange itself
    // answered out in worked: whether this request went out (and its reply
    // came, when it waited). Its own, so that the resynchronisation's
    // requests, which run inside it, do not answer for it.
    int SendWithRule(std::string& text, int code, int& length, const void* body, int& replyCode,
        std::unique_ptr<std::uint8_t[]>& replyData, int wait, int& worked);
};
