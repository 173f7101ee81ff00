/*
 * Takes each server notice by its code to a handler here, to the game object or to the base
 * dispatcher. Dispatch first offers the notices that move the table to the game's held notices,
 * and one kept there comes back through Dispatch later. The handlers that read a body check it
 * before they change anything, and drop a bad one with a log line. They then store the record in
 * the table description and tell the chat, the seat labels, the panes and the game object.
 * Application, frame and panes are looked up afresh at each use, and a missing one just skips its
 * step.
 */
#include "mahjong/app/MJNotifyDispatcher.h"

#include "client/app/FrameMessages.h"
#include "client/app/GameFrameWnd.h"
#include "client/app/MainFramePanes.h"
#include "client/net/NotifyCodes.h"
#include "client/panes/AppHtmlCtrl.h"
#include "client/panes/GamePlayerView.h"
#include "client/records/SeatTables.h"
#include "client/ui/GameTableView.h"
#include "client/ui/SeatLabels.h"
#include "foundation/DailyLog.h"
#include "mahjong/app/MJGameApp.h"
#include "mahjong/app/MJGameFrameWnd.h"
#include "mahjong/desc/VariantTableDesc.h"
#include "mahjong/notices/ClaimNotices.h"
#include "mahjong/notices/HandNotices.h"
#include "mahjong/notices/HeldNotices.h"
#include "mahjong/protocol/MJNoticeBodies.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "mahjong/protocol/MJRequestBodies.h"
#include "mahjong/scene/VariantScene.h"
#include "mahjong/views/AdvertBetView.h"
#include "mahjong/views/AdvertHtmlCtrl.h"
#include "mahjong/views/MJGameChatView.h"
#include "mahjong/views/MJTablePane.h"
#include "platform/messages/Messages.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using Body = CNotifyDispatcher::Body;

// Answers 0, so that a handler can refuse a notice in one return statement. The handlers here
// answer 1 once the body is accepted, even when there is no pane to show it.
int Drop(std::int32_t code, const char* why, Body body)
{
    WriteLog("CMJNotifyDispatcher: notice %d of %zu bytes dropped: %s", static_cast<int>(code), body.size(), why);
    return 0;
}

CMJGameApp* App()
{
    return CMJGameApp::CurrentMJ();
}

CMJGameFrameWnd* Frame()
{
    CMJGameApp* app = App();
    // The cast gives null for a missing frame and for one that is not the mahjong frame, so
    // callers need a single test.
    return app != nullptr ? dynamic_cast<CMJGameFrameWnd*>(app->GetMainFrame()) : nullptr;
}

} // namespace

// Turns a member function into a plain function of the route table's signature, one per handler,
// so that all rows hold the same kind of pointer. The code is not passed on, since each of these
// handlers serves one row.
template <int (CMJNotifyDispatcher::*handler)(CNotifyDispatcher::Body)>
int CMJNotifyDispatcher::ToOwn(CMJNotifyDispatcher& self, std::int32_t, Body body)
{
    return (self.*handler)(body);
}

// The body goes to the game object unchecked by the dispatcher. The answer is 1 with or without a
// game.
template <void (CMJSceneBase::*notice)(std::span<const std::uint8_t>)>
int CMJNotifyDispatcher::ToGame(CMJNotifyDispatcher& self, std::int32_t, Body body)
{
    if (CMJSceneBase* game = self.Game())
        (game->*notice)(body);
    return 1;
}

// Three codes share OnGangPlaced, so it needs the code to tell them apart.
int CMJNotifyDispatcher::ToGameWithCode(CMJNotifyDispatcher& self, std::int32_t code, Body body)
{
    if (CMJSceneBase* game = self.Game())
        game->OnGangPlaced(code, body);
    return 1;
}

// Dispatch, IsHeldByOpening and IsCarriedByTableImage all read this one table, so a new notice
// needs one row here and its two flags cannot drift from its route. Null means the code has no
// mahjong route.
const CMJNotifyDispatcher::CodeRoute* CMJNotifyDispatcher::FindRoute(std::int32_t code)
{
    using D = CMJNotifyDispatcher;
    using G = CMJSceneBase;
    // Two columns, two questions. Held: the hand's opening keeps the notice
    // until the deal has laid the table, every notice that moves it, the
    // hand's start and end and a looker-on's view taken away too. In the
    // image: a notice whose whole effect the table state holds (the tiles
    // and melds it lays, the turn and the claim window it opens or closes,
    // the hand it deals), which a table rebuilt from a later image
    // supersedes; the hand's result, a permission, marks and chat lines the
    // state does not carry.
    constexpr bool kHeld = true;
    constexpr bool kNotHeld = false;
    constexpr bool kInImage = true;
    constexpr bool kNotInImage = false;
    // Static, because callers get a pointer into the table that must stay valid after the return.
    static constexpr CodeRoute kRoutes[] = {
        { GAME_READY, &ToOwn<&D::OnPlayerReady>, kNotHeld, kNotInImage },
        { MJ_HAND_START, &ToOwn<&D::OnHandStart>, kHeld, kInImage },
        { MJ_HAND_END, &ToOwn<&D::OnHandEnd>, kHeld, kNotInImage },
        { MJ_WAIT_TABLE, &ToOwn<&D::OnWaitForTable>, kNotHeld, kNotInImage },
        { GAME_ADVERT_TEXT, &ToOwn<&D::OnAdvertText>, kNotHeld, kNotInImage },
        { MJ_KANPAI_ASK, &ToOwn<&D::OnLookOnAsked>, kNotHeld, kNotInImage },
        { MJ_KANPAI_PERMITTED, &ToOwn<&D::OnWatchPermission>, kHeld, kNotInImage },
        { MJ_TILE_THROWN, &ToOwn<&D::OnTileThrown>, kHeld, kInImage },
        { MJ_NET_BROKEN, &ToOwn<&D::OnNetBroken>, kNotHeld, kNotInImage },
        { MJ_HAND_REPLACED, &ToGame<&G::OnHandReplaced>, kHeld, kInImage },
        { MJ_TILE_CAUGHT, &ToGame<&G::OnTileCaught>, kHeld, kInImage },
        { MJ_CLAIM_CLOSED, &ToGame<&G::OnClaimClosed>, kHeld, kInImage },
        { MJ_PENG_ANNOUNCED, &ToGame<&G::OnPengAnnounced>, kHeld, kInImage },
        { MJ_CHI_ANNOUNCED, &ToGame<&G::OnChiAnnounced>, kHeld, kInImage },
        { MJ_GANG_ANNOUNCED, &ToGame<&G::OnGangAnnounced>, kHeld, kInImage },
        { MJ_PENG_PLACED, &ToGame<&G::OnPengPlaced>, kHeld, kInImage },
        { MJ_CHI_PLACED, &ToGame<&G::OnChiPlaced>, kHeld, kInImage },
        { MJ_GANG_PLACED_A, &ToGameWithCode, kHeld, kInImage },
        { MJ_GANG_PLACED_B, &ToGameWithCode, kHeld, kInImage },
        { MJ_GANG_PLACED_C, &ToGameWithCode, kHeld, kInImage },
        { MJ_FLOWER_REPLACED, &ToGame<&G::OnFlowerReplaced>, kHeld, kInImage },
        { MJ_PLAYER_PRESENCE, &ToGame<&G::OnPlayerPresence>, kNotHeld, kNotInImage },
    };
    // The first matching row wins, so a second row for the same code would have no effect.
    const auto found = std::find_if(
        std::begin(kRoutes), std::end(kRoutes), [code](const CodeRoute& row) { return row.code == code; });
    return found != std::end(kRoutes) ? found : nullptr;
}

int CMJNotifyDispatcher::Dispatch(std::int32_t code, Body body)
{
    // The game is looked up only for codes marked as held. With no game nothing can be kept, and
    // the notice is routed at once.
    if (CMJSceneBase* game = IsHeldByOpening(code) ? Game() : nullptr) {
        // A kept notice is replayed through Dispatch from the top, so Hold is asked about it
        // again. The callback holds this dispatcher's pointer and must not run after it is gone.
        const auto later = [this](std::int32_t heldCode, Body heldBody) { Dispatch(heldCode, heldBody); };
        if (game->HeldNotices().Hold(code, body, later))
            return 1;
    }
    // A row here takes the code away from the base: GAME_READY and GAME_ADVERT_TEXT end in this
    // class, while GAME_OVER has no row and goes to the base's Dispatch.
    if (const CodeRoute* row = FindRoute(code))
        return row->route(*this, code, body);
    return CNotifyDispatcher::Dispatch(code, body);
}

bool CMJNotifyDispatcher::IsHeldByOpening(std::int32_t code)
{
    const CodeRoute* row = FindRoute(code);
    return row != nullptr && row->heldByOpening;
}

bool CMJNotifyDispatcher::IsCarriedByTableImage(std::int32_t code) const
{
    // A code without a row counts as not carried, so it is not taken for one that a later table
    // image supersedes.
    const CodeRoute* row = FindRoute(code);
    return row != nullptr && row->carriedByImage;
}

int CMJNotifyDispatcher::OnScoreUpdate(Body body)
{
    return CNotifyDispatcher::OnScoreUpdate(body);
}

// The changes arrive as signed numbers and the text names what is deducted, so both are negated: a
// silver change of -50 and a score change of -20 read 50两,20分. Silver comes first in the text
// though it is the last parameter. Widening to long long before the negation keeps the lowest
// 32-bit value from overflowing, and snprintf cuts a long name to fit the buffer.
std::string CMJNotifyDispatcher::GameOverText(
    const std::string& name, bool forced, std::int32_t scoreChange, std::int32_t silverChange)
{
    char text[256];
    if (forced)
        std::snprintf(text, sizeof text, "%s 已经强行退出，游戏结束。(扣除%lld两,%lld分)", name.c_str(),
            -static_cast<long long>(silverChange), -static_cast<long long>(scoreChange));
    else
        std::snprintf(text, sizeof text, "%s 已经离开，游戏结束。", name.c_str());
    return text;
}

int CMJNotifyDispatcher::OnGameOver(Body body)
{
    // Tested before the base sees the body, so a short notice has no effect at all.
    if (body.size() < kGameOverSize)
        return Drop(GAME_OVER, "too short", body);
    CNotifyDispatcher::OnGameOver(body);
    BringMainWindowToFront();
    const auto over = mjwire::ReadBlock<mjwire::GameOverBody>(body);
    // Only the value 1 counts as forced; anything else gives the plain text without a deduction.
    const bool forced = over.bForced == 1;
    ShowEndOfTable(
        GameOverText(SeatDisplayName(over.nChair), forced, over.nScoreChange, over.nSilverChange), kGameOverSeconds);
    return 1;
}

int CMJNotifyDispatcher::OnHandStart(Body body)
{
    // A record the table cannot be laid from changes nothing, not even the kept one.
    std::string why;
    const auto record = mjnotice::ReadHandStart(body, why);
    if (!record)
        return Drop(MJ_HAND_START, why.c_str(), body);
    CVariantTableDesc* desc = Desc();
    if (desc == nullptr)
        return Drop(MJ_HAND_START, "no start record", body);
    // The calls below are not given the record, so the description must hold the new start before
    // the chat, the labels and the game are told of it.
    desc->KeepStart(*record);
    if (CMJGameChatView* chat = Chat())
        chat->ShowRoundLine();
    if (CSeatLabels* labels = Labels())
        labels->RefreshAll();
    if (CMJSceneBase* game = Game())
        game->OnHandStart();
    RefreshRanking();
    return 1;
}

int CMJNotifyDispatcher::OnHandEnd(Body body)
{
    // Checked before the description, the panes or the table view see it.
    std::string why;
    const auto result = mjnotice::ReadHandEnd(body, why);
    if (!result)
        return Drop(MJ_HAND_END, why.c_str(), body);
    CVariantTableDesc* desc = Desc();
    if (desc == nullptr)
        return Drop(MJ_HAND_END, "no result record", body);
    // Must come first: ApplyRoundResult and the chat line both read the result back from the
    // description.
    desc->KeepResult(result->record, result->chairEntries);
    ApplyRoundResult();
    if (CMJGameChatView* chat = Chat())
        chat->ShowHandResult(desc->GetResult());
    // Fetched once and used on both sides of the game's step: the table view's OnGameOver runs
    // before the game object takes the result, the pane's hook after it.
    CMJTablePane* pane = TablePane();
    if (pane != nullptr)
        pane->PaneView().OnGameOver();
    if (CMJSceneBase* game = Game())
        game->OnHandEnd(*result);
    if (pane != nullptr)
        pane->OnHandEndHook();
    RefreshRanking();
    return 1;
}

int CMJNotifyDispatcher::OnPlayerReady(Body body)
{
    std::string why;
    const auto ready = mjnotice::ReadPlayerReady(body, why);
    if (!ready)
        return Drop(GAME_READY, why.c_str(), body);
    ShowPlayerReady(*ready);
    return 1;
}

void CMJNotifyDispatcher::ShowPlayerReady(const mjnotice::PlayerReady& ready)
{
    if (CMJGameChatView* chat = Chat())
        chat->ShowGameStarted(ready);
    if (CSeatLabels* labels = Labels())
        labels->HighlightChair(ready.nChair);
}

int CMJNotifyDispatcher::OnTileThrown(Body body)
{
    // A bad throw leaves the clock's timer as it was too.
    std::string why;
    const auto notice = mjnotice::ReadTileThrown(body, why);
    if (!notice)
        return Drop(MJ_TILE_THROWN, why.c_str(), body);
    // The timer restarts before the game object takes the throw, so anything the game does to the
    // clock comes after the restart and stands.
    if (CMJTablePane* pane = TablePane())
        pane->RestartGameTimer();
    if (CMJSceneBase* game = Game())
        game->OnTileThrown(*notice);
    return 1;
}

int CMJNotifyDispatcher::OnLookOnAsked(Body body)
{
    // The looker-on's request as he sent it, read as far as his user id.
    if (body.size() < mjwire::ThroughWord(offsetof(RequestHeader, nUserId)))
        return Drop(MJ_KANPAI_ASK, "too short", body);
    const std::int32_t userId = mjwire::ReadBlock<RequestHeader>(body).nUserId;
    // Two separate refusals: the setting that turns down all lookers-on, and this user being
    // unwelcome. Either one answers 1 without showing anything, since the notice itself was well
    // formed.
    if (RejectsLookOn() != 0 || IsUnwelcome(userId) != 0)
        return 1;
    ShowLookOnRequest(userId);
    return 1;
}

int CMJNotifyDispatcher::OnWatchPermission(Body body)
{
    std::string why;
    const auto permission = mjnotice::ReadWatchPermission(body, why);
    if (!permission)
        return Drop(MJ_KANPAI_PERMITTED, why.c_str(), body);
    if (CMJSceneBase* game = Game())
        game->OnWatchPermission(*permission);
    if (CMJGameChatView* chat = Chat())
        chat->ShowWatchPermission(*permission);
    return 1;
}

// The body is not read: the notice's arrival is enough to end the program.
int CMJNotifyDispatcher::OnNetBroken(Body)
{
    ReportExitAndEnd();
    return 1;
}

int CMJNotifyDispatcher::OnWaitForTable(Body)
{
    // The waiting message is not for a running game; the notice then counts as handled with
    // nothing shown.
    if (Host().IsGameRunning() != 0)
        return 1;
    // ShowWaitForTable is reached through CMJScene, not the base type that Game answers, so a
    // scene of another kind ignores the notice.
    if (auto* game = dynamic_cast<CMJScene*>(Game()))
        game->ShowWaitForTable();
    return 1;
}

int CMJNotifyDispatcher::OnAdvertText(Body body)
{
    // The sizes are unsigned, so the subtraction below would wrap round on a shorter body. A body
    // of exactly kAdvertTextOffset bytes passes and gives an empty text.
    if (body.size() < kAdvertTextOffset)
        return Drop(GAME_ADVERT_TEXT, "too short", body);
    const Body rest = body.subspan(kAdvertTextOffset, std::min(body.size() - kAdvertTextOffset, kAdvertTextBytes));
    // The text ends at the first zero byte, or at the end of the range when there is none, so no
    // terminator is needed: the bytes a, b, 0, c give "ab".
    const auto end = std::find(rest.begin(), rest.end(), std::uint8_t { 0 });
    const std::string text(rest.begin(), end);
    PostAdvertText(text);
    return 1;
}

// ---- What the handlers reach ----

CMJSceneBase* CMJNotifyDispatcher::Game()
{
    return App() != nullptr ? App()->GetGame() : nullptr;
}

CVariantTableDesc* CMJNotifyDispatcher::Desc()
{
    // A description of another kind gives null, and OnHandStart and OnHandEnd then drop their
    // notices.
    return App() != nullptr ? dynamic_cast<CVariantTableDesc*>(App()->GetTableDesc()) : nullptr;
}

CSeatLabels* CMJNotifyDispatcher::Labels()
{
    return App() != nullptr ? App()->GetSeatLabels() : nullptr;
}

CMJTablePane* CMJNotifyDispatcher::TablePane()
{
    CMJGameFrameWnd* frame = Frame();
    return frame != nullptr ? frame->TablePane() : nullptr;
}

CMJGameChatView* CMJNotifyDispatcher::Chat()
{
    CMJGameFrameWnd* frame = Frame();
    // The frame answers null when the blank pane stands in for the chat, and the cast passes that
    // on, so callers skip their chat line.
    return frame != nullptr ? dynamic_cast<CMJGameChatView*>(frame->GetChatView()) : nullptr;
}

std::string CMJNotifyDispatcher::SeatDisplayName(int chair)
{
    return Host().GetSeatTables().GetSeatDisplayName(chair);
}

int CMJNotifyDispatcher::RejectsLookOn()
{
    // Without an application the answer is 0, not refusing; ShowLookOnRequest then finds no frame
    // and shows nothing.
    return App() != nullptr ? App()->GetRejectKanPaiAsk() : 0;
}

int CMJNotifyDispatcher::IsUnwelcome(std::int32_t userId)
{
    return Host().GetSeatTables().IsUnwelcome(userId);
}

void CMJNotifyDispatcher::ShowLookOnRequest(std::int32_t userId)
{
    CMJGameFrameWnd* frame = Frame();
    if (auto* players = frame ? dynamic_cast<CGamePlayerView*>(frame->GetPlayerView()) : nullptr)
        players->ShowLookOnRequest(userId);
}

void CMJNotifyDispatcher::ApplyRoundResult()
{
    CMJGameFrameWnd* frame = Frame();
    CVariantTableDesc* desc = Desc();
    // Takes the result from the description, so it must run after KeepResult.
    if (auto* players = frame ? dynamic_cast<CGamePlayerView*>(frame->GetPlayerView()) : nullptr; players && desc)
        players->ApplyRoundResult(desc->GetResult());
}

void CMJNotifyDispatcher::RefreshRanking()
{
    CMJGameApp* app = App();
    CMJGameFrameWnd* frame = Frame();
    // An empty advert text means that none has been kept by PostAdvertText, so there is no ranking
    // to refresh.
    if (app == nullptr || app->AdvertText().empty() || frame == nullptr)
        return;
    // The refresh is a click on the page element with this text, so the string must stay the same
    // as the page's wording.
    if (CAdvertBetView* advert = frame->GetAdvertView(); advert != nullptr && advert->Browser() != nullptr)
        advert->Browser()->ClickElementByText("刷新排名");
}

void CMJNotifyDispatcher::PostAdvertText(const std::string& text)
{
    CMJGameApp* app = App();
    if (app == nullptr)
        return;
    // Kept before the pane is looked for, so the text is there for RefreshRanking even if the pane
    // is missing now.
    app->AdvertText() = text;
    CMJGameFrameWnd* frame = Frame();
    CAdvertBetView* advert = frame ? frame->GetAdvertView() : nullptr;
    if (advert == nullptr)
        return;
    // The message is handled after this call returns, so it carries its own heap copy. A
    // successful post hands the copy to the receiver, which must delete it; after a failed one the
    // unique_ptr frees it.
    auto copy = std::make_unique<std::string>(text);
    if (PostMessage(advert->Handle(), WM_ADVERT_TEXT, reinterpret_cast<WPARAM>(copy.get()), 0))
        copy.release();
}

void CMJNotifyDispatcher::BringMainWindowToFront()
{
    if (CMJGameFrameWnd* frame = Frame()) {
        // raise only changes the stacking order; activateWindow asks for the keyboard focus as
        // well.
        frame->raise();
        frame->activateWindow();
    }
}

void CMJNotifyDispatcher::ReportExitAndEnd()
{
    CMJGameApp* app = App();
    CMJGameFrameWnd* frame = Frame();
    if (app == nullptr)
        return;
    // The hall is told first, while the communication thread has not been stopped and before the
    // message box waits for the user. Without a frame the report carries an empty handle.
    app->ReportExitToHall(frame != nullptr ? frame->Handle() : HWND {});
    platform::ui::MessageBox(frame, "网络连接中断，请重新登录大厅", app->GetGameTitle(), platform::ui::MB_OK);
    // Stopped only after the message box is closed, so notices may still arrive while it is open.
    app->StopCommThread();
    if (frame != nullptr)
        frame->hide();
    // Only posts the request to quit: the message loop ends after this handler has returned.
    // Without an application the method returns early and does not get here.
    PostQuitMessage(0);
}
