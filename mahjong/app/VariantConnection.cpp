/*
 * Builds the two quit messages as a header followed by their fields in wire order and sends them
 * through the inherited Send.
 */
#include "mahjong/app/VariantConnection.h"

#include "foundation/WireWriter.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "platform/base/GbkText.h"

RequestResult CVariantConnection::SendQuitRequest(std::string_view gbkReason)
{
    std::vector<std::uint8_t> body = HeaderBody(sizeof(mjwire::QuitAskBody));
    // Zero-filled because the whole field is sent: a short reason is followed by zeros, not stray
    // stack bytes.
    char reason[mjwire::kQuitReasonField] = {};
    platform::GbkCopyToField(reason, sizeof reason, gbkReason);
    CWireWriter writer = AfterHeader(body);
    writer.Bytes(reason, sizeof reason);
    return Send(MJ_QUIT_ASK, body, 0, nullptr).Result();
}

RequestResult CVariantConnection::SendQuitReply(std::int32_t requesterUserId, int agree)
{
    std::vector<std::uint8_t> body = HeaderBody(sizeof(mjwire::QuitAnswerBody));
    CWireWriter writer = AfterHeader(body);
    writer.I32(requesterUserId);
    // Every nonzero answer goes out as 1, the one value CVariantNotify::OnQuitAnswer takes as
    // agreement.
    writer.I32(agree != 0 ? 1 : 0);
    return Send(MJ_QUIT_ANSWER, body, 0, nullptr).Result();
}

int CVariantConnection::GetRequestTimeout(int code)
{
    return CMJGameConnection::GetRequestTimeout(code);
}

void CVariantConnection::GetResultText(std::string& text, int code)
{
    CMJGameConnection::GetResultText(text, code);
}
