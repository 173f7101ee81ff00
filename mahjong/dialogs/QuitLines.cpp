/*
 * Formats quit requests and their answers as coloured chat mark-up, with the player names passed
 * through MarkupSafeName before they are put between the tags. AnswerQuitRequest looks up both
 * names by user id, appends the line to the chat and only then sends the reply, so the line
 * appears even when there is no connection to carry the answer.
 */
#include "mahjong/dialogs/QuitLines.h"

#include "client/app/GameApp.h"
#include "client/app/MainFramePanes.h"
#include "foundation/DailyLog.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/dialogs/QuitRequests.h"

#include <cstdio>

namespace quit_lines {

std::string RequestLine(const std::string& gbkName)
{
    const std::string name = CMJGameDesc::MarkupSafeName(gbkName);
    char line[256];
    std::snprintf(line, sizeof line, " <c=%d>%s请求退出 \r\n", static_cast<int>(kLineColor), name.c_str());
    return line;
}

std::string AnswerLine(const std::string& gbkAnswerer, int agree, const std::string& gbkRequester)
{
    const std::string answerer = CMJGameDesc::MarkupSafeName(gbkAnswerer);
    const std::string requester = CMJGameDesc::MarkupSafeName(gbkRequester);
    char line[320];
    std::snprintf(line, sizeof line, " <c=%d>%s%s%s的退出请求 \r\n", static_cast<int>(kLineColor), answerer.c_str(),
        agree ? kAgreed : kRefused, requester.c_str());
    return line;
}

} // namespace quit_lines

void AnswerQuitRequest(const CGameApp* app, QuitRequests* requests, std::int32_t requesterUserId, int agree)
{
    if (app == nullptr) {
        WriteLog("AnswerQuitRequest: no application, the answer to user %d is not sent", requesterUserId);
        return;
    }
    AppendChatText(
        quit_lines::AnswerLine(app->GetUserName(app->GetUserId()), agree, app->GetUserName(requesterUserId)));
    // Any nonzero agree is sent as 1, which matches AnswerLine, where any nonzero value picks the
    // word for agreement.
    if (requests != nullptr)
        requests->SendQuitReply(requesterUserId, agree != 0 ? 1 : 0);
    else
        WriteLog("AnswerQuitRequest: no game connection, the answer to user %d is not sent", requesterUserId);
}
