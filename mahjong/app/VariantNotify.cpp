/*
 * Takes the two quit codes itself and leaves every other code to the mahjong dispatcher. Both quit
 * handlers check the body's size before reading it, pass over the player's own message and write a
 * chat line naming the other player. A result of 0 means the notice was dropped, 1 that it was
 * taken. The ready and game-over handlers let the base class work first and then change the scene.
 */
#include "mahjong/app/VariantNotify.h"

#include "client/app/GameApp.h"
#include "client/app/GameFrameWnd.h"
#include "client/app/MainFramePanes.h"
#include "engine/input/ImageButton.h"
#include "foundation/DailyLog.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "mahjong/dialogs/ExitReplyWnd.h"
#include "mahjong/dialogs/QuitLines.h"
#include "mahjong/notices/ClaimNotices.h"
#include "mahjong/notices/GameOverFlag.h"
#include "mahjong/scene/VariantScene.h"
#include "mahjong/views/MJGamePlayerView.h"
#include "platform/base/GbkText.h"

int CVariantNotify::Dispatch(std::int32_t code, Body body)
{
    switch (code) {
    case MJ_QUIT_ASK:
        return OnQuitAsk(body);
    case MJ_QUIT_ANSWER:
        return OnQuitAnswer(body);
    default:
        return CMJNotifyDispatcher::Dispatch(code, body);
    }
}

int CVariantNotify::OnQuitAsk(Body body)
{
    // Must come before ReadBlock, which reads the whole block; a longer body passes.
    if (body.size() < kQuitAskSize) {
        WriteLog("CVariantNotify::OnQuitAsk: a quit request of %zu bytes (%zu needed) is dropped", body.size(),
            kQuitAskSize);
        return 0;
    }
    const auto ask = mjwire::ReadBlock<mjwire::QuitAskBody>(body);
    const std::int32_t requester = ask.header.nUserId;
    // The reason ends at its field's end even when the sender left no zero.
    const std::string reason = platform::GbkFromField(ask.szReason, kQuitReasonField);
    CGameApp* app = CGameApp::Current();
    // The own request comes back as well: its line was written when it was sent.
    if (app && requester == app->GetUserId())
        return 1;
    CGameFrameWnd* frame = app ? app->GetMainFrame() : nullptr;
    // The pop-up needs both the frame and a player view of the mahjong kind. When either is
    // missing the request still gets its chat line below.
    if (auto* players = frame ? dynamic_cast<CMJGamePlayerView*>(frame->GetPlayerView()) : nullptr)
        ShowQuitRequest(*players, requester, reason);
    if (app)
        AppendChatText(quit_lines::RequestLine(app->GetUserName(requester)));
    return 1;
}

int CVariantNotify::OnQuitAnswer(Body body)
{
    // The size needed ends with nAgree, the last field used here.
    if (body.size() < kQuitAnswerSize) {
        WriteLog("CVariantNotify::OnQuitAnswer: a quit answer of %zu bytes (%zu needed) is dropped", body.size(),
            kQuitAnswerSize);
        return 0;
    }
    const auto answer = mjwire::ReadBlock<mjwire::QuitAnswerBody>(body);
    const std::int32_t answerer = answer.header.nUserId;
    const std::int32_t requester = answer.nAskerId;
    const std::int32_t agreed = answer.nAgree;
    CGameApp* app = CGameApp::Current();
    if (!app)
        return 1;
    // The own answer's line was written when it was given.
    if (answerer == app->GetUserId())
        return 1;
    const CSeatTables& seats = app->Seats();
    // The answerer's chair is looked up first and then confirmed, so an answer from a user without
    // a seat leaves no line in the chat.
    if (!seats.IsSeatedAt(answerer, seats.GetChairOfUser(answerer))) {
        WriteLog("CVariantNotify::OnQuitAnswer: an answer of user %d, who is not at the table, is dropped", answerer);
        return 0;
    }
    // Only exactly 1 counts as agreement; 0, 2 or a negative value gives the refusal line.
    AppendChatText(quit_lines::AnswerLine(app->GetUserName(answerer), agreed == 1, app->GetUserName(requester)));
    return 1;
}

void CVariantNotify::ShowPlayerReady(const mjnotice::PlayerReady& ready)
{
    CMJNotifyDispatcher::ShowPlayerReady(ready);
    // The cast gives null when there is no game object or it is another kind of scene; the base
    // class's work then stands alone.
    if (auto* game = dynamic_cast<CVariantScene*>(Game()))
        game->ShowReadyMark(ready.nChair);
}

int CVariantNotify::OnGameOver(Body body)
{
    // When the base class does not take the notice, the game-over flag stays as it was and the
    // start button is not touched.
    if (CMJNotifyDispatcher::OnGameOver(body) == 0)
        return 0;
    mjnotice::SetGameOver();
    if (auto* game = dynamic_cast<CVariantScene*>(Game()))
        if (CImageButton* start = game->Button(mjscene::VB_START))
            game->ShowImageButton(*start, 0);
    return 1;
}
