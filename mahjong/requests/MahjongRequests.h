// MahjongRequests: the mahjong requests the game object (and the panes) send,
// as the program's connection offers them (CMJGameConnection), so that the
// game object is handed them instead of finding the connection. One request
// per operation, each with its wait and its reading of the reply; each takes
// its body first and a reply block to copy into after it (the reply code is
// the result's, not an out parameter), and answers a RequestResult. The caller's text, when it passes one, receives the
// framework's result text (emptied first).
#pragma once

#include "mahjong/protocol/MJRequestBodies.h"
#include "mahjong/requests/RequestResult.h"

#include <cstdint>
#include <span>
#include <string>

class MahjongRequests {
public:
    using Body = std::span<const std::uint8_t>;

    virtual ~MahjongRequests() = default;

    // Without a wait: sent is the framework's result.
    virtual RequestResult RequestKanPaiAsk(std::string* text = nullptr) = 0;
    virtual RequestResult RequestKanPaiPermit(std::int32_t lookerUserId, int allow, std::string* text = nullptr) = 0;
    virtual RequestResult RequestPass(const mjwire::PassBody& body, std::string* text = nullptr) = 0;
    // The reply code 210050 accepts the hu, decided when the claim window closes.
    virtual RequestResult RequestHu(const mjwire::HuBody& body, std::string* text = nullptr) = 0;
    // A gang execution of that code (A, B or C): the reply copied out when
    // done; another code sends nothing.
    virtual RequestResult RequestGangExecute(
        int code, const mjwire::ClaimBody& body, mjwire::ReplyBlock& reply, std::string* text = nullptr)
        = 0;
    virtual RequestResult RequestPengExecute(const mjwire::ClaimBody& body, std::string* text = nullptr) = 0;
    virtual RequestResult RequestChiExecute(const mjwire::ClaimBody& body, std::string* text = nullptr) = 0;
    virtual RequestResult RequestChiAnnounce(const mjwire::ClaimBody& body, std::string* text = nullptr) = 0;
    virtual RequestResult RequestPengAnnounce(const mjwire::ClaimBody& body, std::string* text = nullptr) = 0;
    // The reply copied out when done.
    virtual RequestResult RequestGangAnnounce(
        const mjwire::ClaimBody& body, mjwire::GangReplyBlock& reply, std::string* text = nullptr)
        = 0;
    // The three throws send the same bytes (a throw body, checked: anything
    // else is not sent): recorded by the game object once answered; waited
    // for (reply 229450 refuses it); without a wait.
    virtual RequestResult RequestThrowEcho(Body body, std::string* text = nullptr) = 0;
    virtual RequestResult RequestThrowWait(Body body, std::string* text = nullptr) = 0;
    virtual RequestResult RequestThrowNoWait(Body body, std::string* text = nullptr) = 0;
    // The reply copied out when done; on 229101 (no tile) the block's word at
    // +4 is -1.
    virtual RequestResult RequestCatch(
        const mjwire::CatchBody& body, mjwire::ReplyBlock& reply, std::string* text = nullptr)
        = 0;
    virtual RequestResult RequestCatchNoWait(const mjwire::CatchBody& body, std::string* text = nullptr) = 0;
    // As RequestCatch.
    virtual RequestResult RequestFlower(
        const mjwire::FlowerBody& body, mjwire::ReplyBlock& reply, std::string* text = nullptr)
        = 0;
    virtual RequestResult ReportNetBroken(std::string* text = nullptr) = 0;
    virtual RequestResult ReportPresence(std::int32_t value, std::string* text = nullptr) = 0;
    // Defined for the server; the client has no use for it.
    virtual RequestResult RequestSpare(std::string* text = nullptr) = 0;
};
