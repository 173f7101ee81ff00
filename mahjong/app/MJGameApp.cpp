/*
 * Runs the mahjong side of the application around the shared framework class. Start-up takes the
 * display mode from the game object before the framework begins, and the window code then builds,
 * registers and shows the frame. Player count, layout words and display mode are pushed from here
 * to the objects that keep their own copies. When a request has failed, Resync fetches the table
 * state again and rebuilds the table, or gives up and closes the window.
 */
#include "mahjong/app/MJGameApp.h"

#include "client/app/ClientProgram.h"
#include "client/app/GameFrameWnd.h"
#include "client/app/SoundResources.h"
#include "client/net/GameConnection.h"
#include "client/net/NotifyDispatcher.h"
#include "client/ui/GameTableView.h"
#include "client/ui/SeatLabels.h"
#include "foundation/DailyLog.h"
#include "mahjong/app/MJGameFrameWnd.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/dialogs/GameSetDlg.h"
#include "mahjong/dialogs/PlayerDetailDlg.h"
#include "mahjong/display/DisplayChoice.h"
#include "mahjong/dialogs/QuitRequests.h"
#include "mahjong/scene/VariantScene.h"
#include "mahjong/views/WatchRequests.h"
#include "platform/messages/Messages.h"
#include "platform/messages/ModalWait.h"

#include <QPoint>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

CMJGameApp::CMJGameApp(std::string gameCode, int defaultPort, int clientMajor, int clientMinor)
    : CGameApp(std::move(gameCode), defaultPort, clientMajor, clientMinor)
{
}

CMJGameApp::~CMJGameApp()
{
    // The members die before the base class does, so the frame is taken out of the base here,
    // while its pointer is still good.
    ReleaseMainWindow();
}

CMJGameApp* CMJGameApp::CurrentMJ()
{
    return dynamic_cast<CMJGameApp*>(CGameApp::Current());
}

CAdvertBetView* CMJGameApp::GetAdvertView()
{
    auto* frame = dynamic_cast<CMJGameFrameWnd*>(GetMainFrame());
    return frame ? frame->GetAdvertView() : nullptr;
}

// The request ports are looked up once, at the time of the call. They are null when there is no
// connection yet or when it does not offer that interface.
PanePorts CMJGameApp::GetPanePorts()
{
    PanePorts ports;
    ports.objects = this;
    ports.settings = this;
    ports.results = this;
    ports.watch = dynamic_cast<WatchRequests*>(GetConnection());
    ports.quit = dynamic_cast<QuitRequests*>(GetConnection());
    return ports;
}

void CMJGameApp::ReleaseMainWindow()
{
    // The pop-up lives over the main window and goes with it.
    m_playerDetail.reset();
    // The framework's pointer is cleared before the frame is destroyed, or it would dangle. A
    // different frame registered in the meantime is left in place. Calling this twice does no
    // harm, since both owners are empty by then.
    if (m_frame && GetMainFrame() == m_frame.get())
        SetMainFrame(nullptr);
    m_frame.reset();
}

BOOL CMJGameApp::InitInstance(const std::string& commandLine)
{
    // The mode has to be in place before the framework starts, so that whatever start-up creates
    // already reads the right one. Without a game object the classic default remains.
    if (CVariantScene* game = GetGame())
        SetDisplayMode(game->GetDisplayMode());
    return CGameApp::InitInstance(commandLine);
}

// Two sources of truth: table kinds that run the game on the view's timer, and stand-alone play,
// use the framework's answer; the others ask the game object. Only a playing flag of exactly 1
// counts as running.
int CMJGameApp::IsGameRunning() const
{
    if (mjdisplay::TableKindFor(m_displayMode).RunsGameOnViewTimer() || IsStandAlone())
        return CGameApp::IsGameRunning();
    // GetGame is not const, hence the cast; only the flag is read through the pointer.
    const CVariantScene* game = const_cast<CMJGameApp*>(this)->GetGame();
    return game && game->PlayingFlag() == 1 ? 1 : 0;
}

int CMJGameApp::PlaySoundRes(int resourceId, int flags)
{
    if (m_silence != 0)
        return m_silence;
    return PlaySoundResourceEx(resourceId, static_cast<unsigned>(flags));
}

void CMJGameApp::SetGameSet(const GameSetValues& values)
{
    m_silence = values.nSilence;
    m_rejectKanPaiAsk = values.nRejectKanPaiAsk;
    m_quickCatch = values.nQuickCatch;
    m_language = values.nLanguage;
}

// The seat labels, the game's seat map and the table description each hold a count of their own,
// so all three must be told together or they would lay out different tables. An object that does
// not exist is skipped and has to be told later.
void CMJGameApp::SetPlayerCount(int count)
{
    if (CSeatLabels* labels = GetSeatLabels())
        labels->SetPlayerCount(count);
    if (CVariantScene* game = GetGame())
        game->SeatMap().SetPlayerCount(count);
    if (CMJGameDesc* desc = GetTableDesc())
        desc->SetPlayerCount(count);
}

void CMJGameApp::SetLayoutWordA(int value)
{
    if (CSeatLabels* labels = GetSeatLabels())
        labels->SetLayoutWordA(value);
    if (CVariantScene* game = GetGame())
        game->SeatMap().SetLayoutWordA(value);
    if (CMJGameDesc* desc = GetTableDesc())
        desc->SetLayoutWordA(value);
}

void CMJGameApp::SetLayoutWordB(int value)
{
    if (CSeatLabels* labels = GetSeatLabels())
        labels->SetLayoutWordB(value);
    if (CVariantScene* game = GetGame())
        game->SeatMap().SetLayoutWordB(value);
    if (CMJGameDesc* desc = GetTableDesc())
        desc->SetLayoutWordB(value);
}

void CMJGameApp::SetDisplayMode(int mode)
{
    if (CSeatLabels* labels = GetSeatLabels()) {
        labels->SetDisplayMode(mode);
        // Whether the name plates are painted on the view depends on the table kind, so it is
        // derived again with each mode change.
        labels->SetPaintsOnView(mjdisplay::TableKindFor(mode).PaintsSeatPlatesOnView());
    }
    if (CMJGameDesc* desc = GetTableDesc())
        desc->SetDisplayMode(mode);
    // Read later by IsGameRunning and RebuildTable to choose the table kind.
    m_displayMode = mode;
}

int CMJGameApp::GetTableViewWidth() const
{
    CGameFrameWnd* frame = GetMainFrame();
    return frame ? frame->GetTableViewWidth() : 0;
}

int CMJGameApp::GetTableViewHeight() const
{
    CGameFrameWnd* frame = GetMainFrame();
    return frame ? frame->GetTableViewHeight() : 0;
}

// Blocks until the table is rebuilt or three tries have failed. A pause follows each failed try,
// the third included, so the pauses alone take 3 x 3000 ms = 9 s before the message appears.
// Stand-alone play has no server state to fetch.
void CMJGameApp::Resync()
{
    if (IsStandAlone())
        return;
    CGameConnection* connection = GetConnection();
    for (int attempt = 0; attempt < kResyncTries; ++attempt) {
        // The reply is written over the kept image before it can be checked:
        // an image that does not hold together counts as a failed try, and the
        // kept one goes back, so the table and its image stay as they were.
        const std::span<std::uint8_t> image = GetGameStartRecord();
        const std::vector<std::uint8_t> kept(image.begin(), image.end());
        if (connection && connection->Resync()) {
            // Without a game object nothing can judge the image, so a successful reply is accepted
            // as it is.
            if (GetGame() == nullptr || GetGame()->IsTableImageSound()) {
                WriteLog("the table was resynchronised (attempt %d)", attempt + 1);
                RebuildTable();
                // What the wait held, and any notice that came before the
                // state did, is already on the rebuilt table.
                if (CNotifyDispatcher* dispatcher = GetNotifyDispatcher())
                    dispatcher->SupersedeNoticesBefore(connection->ImageArrival());
                return;
            }
            std::copy(kept.begin(), kept.end(), image.begin());
        }
        ResyncPause(kResyncPauseMs);
    }
    WriteLog("the table could not be resynchronised: the main window closes");
    int countdown = kResyncBoxSeconds;
    ShowTimedMessage("您的网络出现了异常，请重新登录大厅。", "确定", "取消", &countdown, 65);
    const HWND window = GetMainWindowHandle();
    // The window may have gone while the message was up, so the handle is tested again. The
    // connection is closed first and is already down when the posted WM_CLOSE is handled.
    if (window != 0 && IsWindow(window)) {
        CloseConnection();
        PostMessage(window, WM_CLOSE, 0, 0);
    }
}

// The view ends the old game first, even when there is no game object to draw from; only then does
// the table kind put the new state on it. Labels and view may be null here.
void CMJGameApp::RebuildTable()
{
    CGameTableView* view = GetTableView();
    if (view != nullptr)
        view->OnGameOver();
    CVariantScene* game = GetGame();
    if (game == nullptr)
        return;
    mjdisplay::TableKindFor(m_displayMode).RebuildTable(*game, GetSeatLabels(), view);
}

void CMJGameApp::ResyncPause(DWORD ms)
{
    platform::ModalSleep(ms);
}

int CMJGameApp::CreateMainWindow()
{
    ShowWaitText("正在创建游戏窗口......");
    return CreateFrameWindow(std::make_unique<CMJGameFrameWnd>(*this));
}

// Takes ownership of the frame and replaces an earlier one. The order matters: the frame is
// registered as main frame before OnCreate, so code running during creation can find it, and the
// handle is registered only once the window exists.
int CMJGameApp::CreateFrameWindow(std::unique_ptr<CGameFrameWnd> frame)
{
    ReleaseMainWindow();
    m_frame = std::move(frame);
    SetMainFrame(m_frame.get());
    // A result of -1 means that creation failed. The half-made frame is released again, so no
    // later call finds it as the main frame.
    if (m_frame->OnCreate() == -1) {
        WriteLog("CMJGameApp::CreateMainWindow: the main window could not be created");
        ReleaseMainWindow();
        return 0;
    }
    RegisterGameWindow(m_frame->Handle());
    // On top of every window and back at once: shown in front.
    ShowMainFrame(*m_frame, GetGameTitle());
    if (auto* frame = dynamic_cast<CMJGameFrameWnd*>(m_frame.get()))
        frame->OnInitialUpdate();
    return 1;
}

// Fills the caller's record with the watched name, cut to the field's size, and shows it. The
// pop-up is made once and reused, so a later call only moves and refills it.
void CMJGameApp::ShowPlayerDetail(PlayerRecord& record)
{
    // For a looker-on the pop-up names the player he watches.
    if (record.nLookOn != 0)
        std::snprintf(record.szWatching, sizeof record.szWatching, "%s", Seats().GetSeatName(record.nChair).c_str());
    CGameFrameWnd* frame = GetMainFrame();
    if (m_playerDetail == nullptr) {
        // A window of its own, which the application owns (a child would be the frame's to delete).
        m_playerDetail = std::make_unique<CPlayerDetailDlg>(this);
        m_playerDetail->CreateModeless();
    }
    // Its right edge 5 pixels left of the player list, its top level with the table view's.
    auto* players = frame ? dynamic_cast<QWidget*>(frame->GetPlayerView()) : nullptr;
    auto* table = frame ? frame->GetTableView() : nullptr;
    if (players != nullptr && table != nullptr) {
        const QPoint right = players->mapToGlobal(QPoint(0, 0));
        const QPoint top = table->mapToGlobal(QPoint(0, 0));
        // With the player list starting at x = 800 and a pop-up 200 wide, x becomes 800 - 5 - 200
        // = 595. If either pane is missing, the pop-up stays where it was.
        m_playerDetail->move(right.x() - kDetailGap - m_playerDetail->width(), top.y());
    }
    m_playerDetail->Fill(record);
    m_playerDetail->update();
    m_playerDetail->show();
    m_playerDetail->raise();
}

void CMJGameApp::ShowSettings()
{
    // The dialog works on a copy, so cancelling leaves the settings as they were.
    GameSetValues values = GetGameSet();
    if (!RunGameSetDialog(values))
        return;
    SetGameSet(values);
    // The language may have changed the voice folders.
    if (CSeatLabels* labels = GetSeatLabels())
        labels->PickVoices();
}

// The values are written back only on OK; after any other ending the caller's copy is unchanged.
bool CMJGameApp::RunGameSetDialog(GameSetValues& values)
{
    CGameSetDlg dialog(values, GetMainFrame());
    if (dialog.RunModal() != platform::ui::IDOK)
        return false;
    values = dialog.Values();
    return true;
}
