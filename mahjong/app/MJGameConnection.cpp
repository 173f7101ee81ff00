/*
 * Builds and sends the mahjong requests and turns their replies into results. Waiting requests go
 * through Send and SendWithRule, which decide whether a failure calls for a resynchronisation of
 * the table; the others use SendWithoutWait. After certain answered moves the request body is also
 * recorded with the game object under an echo code. Replies that carry tiles are copied into the
 * caller's block only once the result is known to be good.
 */
#include "mahjong/app/MJGameConnection.h"

#include "client/net/GameRequestCodes.h"
#include "foundation/DailyLog.h"
#include "foundation/WireWriter.h"
#include "mahjong/app/MJGameApp.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "mahjong/scene/VariantScene.h"
#include "platform/messages/ModalWait.h"
#include "rules/TableRecords.h"

#include <algorithm>

namespace {

bool IsGangExecuteCode(int code)
{
    return code == MJ_GANG_EXECUTE_A || code == MJ_GANG_EXECUTE_B || code == MJ_GANG_EXECUTE_C;
}

} // namespace

CMJGameApp* CMJGameConnection::MJApp()
{
    return dynamic_cast<CMJGameApp*>(GetApp());
}

bool CMJGameConnection::StoreEnterReply(const std::uint8_t* data, int length)
{
    // A positive length below the record size is refused before the base class can store it, since
    // a partial image cannot describe a table. A length of 0 or less is left to the base class to
    // judge.
    if (length > 0 && static_cast<std::size_t>(length) < sizeof(rules::TableSnapshotRecord)) {
        WriteLog("CMJGameConnection: a table image of %d bytes (%zu needed) is refused", length,
            sizeof(rules::TableSnapshotRecord));
        return false;
    }
    return CGameConnection::StoreEnterReply(data, length);
}

// Throwing and drawing a tile have a time limit of their own; the other codes keep the general
// one.
int CMJGameConnection::GetRequestTimeout(int code)
{
    if (code == MJ_THROW || code == MJ_CATCH)
        return kTurnTimeoutSec;
    return CGameConnection::GetRequestTimeout(code);
}

int CMJGameConnection::SendRequestSync(std::string& text, int code, int& length, const void* body, int& replyCode,
    std::unique_ptr<std::uint8_t[]>& replyData, int wait)
{
    int worked = 0;
    // The same rule for callers that have no use for the true outcome, which is dropped here.
    return SendWithRule(text, code, length, body, replyCode, replyData, wait, worked);
}

// Gives two answers. worked is what the exchange really did; the return value is what the caller
// is told. For codes above the generic range a failure is reported only if the request waited and
// the connection still stands. After a lost connection the return is therefore 1 while worked is
// 0, and a reply must be judged by worked.
int CMJGameConnection::SendWithRule(std::string& text, int code, int& length, const void* body, int& replyCode,
    std::unique_ptr<std::uint8_t[]>& replyData, int wait, int& worked)
{
    // The call names the base class on purpose: the override leads back to this method and would
    // recurse without end.
    const int sent = CGameConnection::SendRequestSync(text, code, length, body, replyCode, replyData, wait);
    worked = sent;
    if (code <= MJ_LAST_GENERIC_CODE)
        return sent;
    if (sent || !wait || !IsConnected())
        return 1;
    // Refused inside a wait: nothing went out, and the resynchronisation
    // could not go out either.
    if (platform::InModalWait())
        return 0;
    WriteLog("CMJGameConnection: request %d failed (reply %d) while connected: the table is resynchronised", code,
        replyCode);
    // Runs to its end before the request returns, so the table may have been rebuilt by then. The
    // request still counts as failed, even if the resynchronisation succeeded.
    ResyncAfterFailure();
    return 0;
}

// Bundles one exchange into a value. The text is cleared first, so nothing from an earlier request
// remains, and a null text is replaced by a local string.
CMJGameConnection::Exchange CMJGameConnection::Send(int code, Body body, int wait, std::string* text)
{
    Exchange exchange;
    std::string ignored;
    std::string& out = text ? *text : ignored;
    out.clear();
    // Used both ways: the body's size goes in and the reply's length comes out.
    exchange.length = static_cast<int>(body.size());
    int worked = 0;
    exchange.result
        = SendWithRule(out, code, exchange.length, body.data(), exchange.replyCode, exchange.data, wait, worked);
    exchange.answered = worked != 0;
    // Without an answer the length could still be the body's size, so it is set to 0 and the data
    // dropped; no reader can then mistake the one for the other.
    if (!exchange.answered || !wait) {
        exchange.length = 0;
        exchange.data.reset();
    }
    return exchange;
}

void CMJGameConnection::ResyncAfterFailure()
{
    if (CMJGameApp* app = MJApp())
        app->Resync();
    else
        WriteLog("CMJGameConnection: no mahjong application to resynchronise the table");
}

// Hands the player's own move to the game object as a notice. Without a mahjong application or a
// game object nothing is recorded.
void CMJGameConnection::RecordEcho(int echoCode, Body body)
{
    CMJGameApp* app = MJApp();
    if (CVariantScene* game = app ? app->GetGame() : nullptr)
        game->RecordNotice(echoCode, body);
}

// The body starts as zeros, so whatever follows the header goes out as 0 unless it is written
// afterwards. The size has to cover at least the header.
std::vector<std::uint8_t> CMJGameConnection::HeaderBody(std::size_t size)
{
    std::vector<std::uint8_t> body(size, 0);
    CWireWriter writer(body.data(), body.size());
    WriteRequestHeader(writer, OwnHeader());
    return body;
}

CWireWriter CMJGameConnection::AfterHeader(std::vector<std::uint8_t>& body)
{
    // A body shorter than the header leaves a writer with no room, whose writes fail, instead of a
    // size that wraps below zero. The writer points into the vector, which must not be resized or
    // destroyed while it is in use.
    const std::size_t header = std::min(body.size(), sizeof(RequestHeader));
    return CWireWriter(body.data() + header, body.size() - header);
}

template <typename Block> void CMJGameConnection::CopyReply(const Exchange& exchange, Block& block)
{
    // Only the words the reply holds; a short reply leaves the rest zero.
    const std::size_t held = exchange.data && exchange.length > 0 ? static_cast<std::size_t>(exchange.length) : 0;
    // Replaces the whole block, so nothing the caller had put there survives. Without data, or
    // with a length of 0 or less, the block is read from an empty range.
    block = mjwire::ReadBlock<Block>({ exchange.data.get(), held });
    if (held < sizeof block)
        WriteLog(
            "CMJGameConnection: a reply of %zu bytes where %zu were expected, the rest left zero", held, sizeof block);
}

// The throw requests take raw bytes instead of a typed body, so the form is tested here before
// anything is sent.
bool CMJGameConnection::IsSendableThrow(const char* request, Body body)
{
    if (mjwire::IsThrowBody(body))
        return true;
    WriteLog("CMJGameConnection::%s: a throw body of %zu bytes is not sent", request, body.size());
    return false;
}

// ---- the connection's own bodies ----

RequestResult CMJGameConnection::RequestKanPaiAsk(std::string* text)
{
    return SendWithoutWait(MJ_KANPAI_ASK, HeaderBody(sizeof(mjwire::ShortBody)), text);
}

RequestResult CMJGameConnection::RequestKanPaiPermit(std::int32_t lookerUserId, int allow, std::string* text)
{
    std::vector<std::uint8_t> body = HeaderBody(sizeof(mjwire::PermitBody));
    CWireWriter writer = AfterHeader(body);
    // The order of the two words is the wire layout: first the looker-on's user id, then the
    // permission, reduced to 0 or 1.
    writer.I32(lookerUserId);
    writer.I32(allow != 0 ? 1 : 0);
    return SendWithoutWait(MJ_KANPAI_PERMIT, body, text);
}

RequestResult CMJGameConnection::ReportNetBroken(std::string* text)
{
    return SendWithoutWait(MJ_NET_BROKEN, HeaderBody(sizeof(mjwire::ShortBody)), text);
}

RequestResult CMJGameConnection::ReportPresence(std::int32_t value, std::string* text)
{
    std::vector<std::uint8_t> body = HeaderBody(sizeof(mjwire::PresenceBody));
    CWireWriter writer = AfterHeader(body);
    writer.I32(value);
    return SendWithoutWait(MJ_PLAYER_PRESENCE, body, text);
}

RequestResult CMJGameConnection::RequestSpare(std::string* text)
{
    return SendWithoutWait(MJ_SPARE_REQUEST, HeaderBody(sizeof(mjwire::ShortBody)), text);
}

// ---- the game object's bodies ----

RequestResult CMJGameConnection::RequestPass(const mjwire::PassBody& body, std::string* text)
{
    return SendWithoutWait(MJ_PASS, mjwire::BytesOf(body), text);
}

RequestResult CMJGameConnection::RequestChiAnnounce(const mjwire::ClaimBody& body, std::string* text)
{
    return SendWithoutWait(MJ_CHI_ANNOUNCE, mjwire::BytesOf(body), text);
}

RequestResult CMJGameConnection::RequestPengAnnounce(const mjwire::ClaimBody& body, std::string* text)
{
    return SendWithoutWait(MJ_PENG_ANNOUNCE, mjwire::BytesOf(body), text);
}

RequestResult CMJGameConnection::RequestHu(const mjwire::HuBody& body, std::string* text)
{
    const Exchange exchange = Send(MJ_HU, mjwire::BytesOf(body), 1, text);
    // The echo depends on the exchange having been answered, not on what the reply code says. The
    // return value of the send rule would not do, as it can be 1 without any answer.
    if (exchange.answered)
        RecordEcho(MJ_ECHO_HU, mjwire::BytesOf(body));
    return exchange.Result();
}

// One method serves three codes, so the code is checked first; a wrong one sends nothing, clears
// the text and returns a default result. The reply block is filled only after a successful
// exchange and otherwise keeps the caller's values. No echo is recorded here.
RequestResult CMJGameConnection::RequestGangExecute(
    int code, const mjwire::ClaimBody& body, mjwire::ReplyBlock& reply, std::string* text)
{
    if (!IsGangExecuteCode(code)) {
        WriteLog("CMJGameConnection::RequestGangExecute: %d is no gang execution, nothing sent", code);
        if (text)
            text->clear();
        return {};
    }
    const Exchange exchange = Send(code, mjwire::BytesOf(body), 1, text);
    const RequestResult result = exchange.Result();
    if (result.sent && result.Done())
        CopyReply(exchange, reply);
    return result;
}

RequestResult CMJGameConnection::RequestPengExecute(const mjwire::ClaimBody& body, std::string* text)
{
    const Exchange exchange = Send(MJ_PENG_EXECUTE, mjwire::BytesOf(body), 1, text);
    if (exchange.answered)
        RecordEcho(MJ_ECHO_PENG, mjwire::BytesOf(body));
    return exchange.Result();
}

RequestResult CMJGameConnection::RequestChiExecute(const mjwire::ClaimBody& body, std::string* text)
{
    const Exchange exchange = Send(MJ_CHI_EXECUTE, mjwire::BytesOf(body), 1, text);
    if (exchange.answered)
        RecordEcho(MJ_ECHO_CHI, mjwire::BytesOf(body));
    return exchange.Result();
}

RequestResult CMJGameConnection::RequestGangAnnounce(
    const mjwire::ClaimBody& body, mjwire::GangReplyBlock& reply, std::string* text)
{
    const Exchange exchange = Send(MJ_GANG_ANNOUNCE, mjwire::BytesOf(body), 1, text);
    const RequestResult result = exchange.Result();
    // Both tests are needed before the reply is read as tiles: the request went out and the reply
    // reports success.
    if (result.sent && result.Done())
        CopyReply(exchange, reply);
    return result;
}

// Of the three throw requests this one waits and records the echo. RequestThrowWait waits without
// recording, and RequestThrowNoWait does neither.
RequestResult CMJGameConnection::RequestThrowEcho(Body body, std::string* text)
{
    if (!IsSendableThrow("RequestThrowEcho", body))
        return {};
    const Exchange exchange = Send(MJ_THROW, body, 1, text);
    if (exchange.answered)
        RecordEcho(MJ_ECHO_THROW, body);
    return exchange.Result();
}

RequestResult CMJGameConnection::RequestThrowWait(Body body, std::string* text)
{
    if (!IsSendableThrow("RequestThrowWait", body))
        return {};
    return Send(MJ_THROW, body, 1, text).Result();
}

RequestResult CMJGameConnection::RequestThrowNoWait(Body body, std::string* text)
{
    if (!IsSendableThrow("RequestThrowNoWait", body))
        return {};
    return SendWithoutWait(MJ_THROW, body, text);
}

RequestResult CMJGameConnection::RequestCatch(
    const mjwire::CatchBody& body, mjwire::ReplyBlock& reply, std::string* text)
{
    const Exchange exchange = Send(MJ_CATCH, mjwire::BytesOf(body), 1, text);
    // Recorded before the reply is read, so an answered draw leaves its echo even when there was
    // no tile to give.
    if (exchange.answered)
        RecordEcho(MJ_ECHO_CATCH, mjwire::BytesOf(body));
    return ReadTileReply(exchange, reply);
}

RequestResult CMJGameConnection::RequestCatchNoWait(const mjwire::CatchBody& body, std::string* text)
{
    return SendWithoutWait(MJ_CATCH, mjwire::BytesOf(body), text);
}

RequestResult CMJGameConnection::RequestFlower(
    const mjwire::FlowerBody& body, mjwire::ReplyBlock& reply, std::string* text)
{
    const Exchange exchange = Send(MJ_FLOWER, mjwire::BytesOf(body), 1, text);
    if (exchange.answered)
        RecordEcho(MJ_ECHO_FLOWER, mjwire::BytesOf(body));
    return ReadTileReply(exchange, reply);
}

// Shared by drawing and flower replacement. An unanswered exchange leaves the block untouched, so
// the caller must look at the result before using its words.
RequestResult CMJGameConnection::ReadTileReply(const Exchange& exchange, mjwire::ReplyBlock& reply)
{
    const RequestResult result = exchange.Result();
    if (!exchange.answered)
        return result;
    // Tested before Done(), so this case returns without copying a reply over the mark. Only word
    // 1 changes; the other words keep what the caller put there.
    if (exchange.replyCode == MJ_REPLY_NO_TILE) {
        // No tile to draw: the caller's tile word says so.
        reply.nWords[1] = -1;
        return result;
    }
    if (result.Done())
        CopyReply(exchange, reply);
    return result;
}
