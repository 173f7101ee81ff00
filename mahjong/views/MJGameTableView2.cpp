/*
 * Joins the engine's host view to the game object. The game, the seat plates and the results pane
 * are looked up through the ports on each use instead of being kept, so a port or object that is
 * not there leaves that part of the work undone. Seat changes run through the mjviews functions.
 * The pointer handlers either call the base class, which feeds the engine, or ignore the event.
 */
#include "mahjong/views/MJGameTableView2.h"

#include "client/app/FrameMessages.h"
#include "client/records/PlayerRecord.h"
#include "client/ui/SeatLabels.h"
#include "foundation/DailyLog.h"
#include "mahjong/scene/VariantScene.h"
#include "mahjong/views/ResultsPaneSource.h"
#include "mahjong/views/TableObjects.h"
#include "mahjong/views/TablePaneSeats.h"
#include "platform/ui/DrawContext.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <cstdio>
#include <cstring>

CMJGameTableView2::CMJGameTableView2(QWidget* parent, const platform::TickClock& clock)
    : CKxGameTableView(parent, clock)
{
    // The engine's screen and the game's resources are made at the initial
    // update; the game's layout runs when the game starts.
    SetEarlyInit(1);
}

UINT CMJGameTableView2::StartGameTimer()
{
    return RunGameTimer(kGameTimerId, kGameTimerPeriodMs);
}

void CMJGameTableView2::TakeGame(CVariantScene* game, const std::function<void()>& installScripts)
{
    // This has to come before the attach, which starts the engine's systems: the scripts must be
    // installed by then.
    installScripts();
    // A result of 0 is a refusal: it is logged and the table is not shown. A null game that is not
    // refused has no table to show either.
    if (AttachEngine(game) == 0)
        WriteLog("CMJGameFrameWnd::OnCreateClient: the game object refused the table view");
    else if (game != nullptr)
        game->ShowWholeTable();
}

void CMJGameTableView2::RestartGameTimer()
{
    // Only a running timer: its next tick a full second from now.
    if (GameTimerId() != 0)
        RunGameTimer(kGameTimerId, kGameTimerPeriodMs);
}

void CMJGameTableView2::OnPlayerSat(const PlayerRecord& player)
{
    mjviews::ShowPlayerSat(player, GetSeatLabels(), GetAdvertView());
}

void CMJGameTableView2::OnPlayerLeft(const PlayerRecord& player)
{
    mjviews::ShowPlayerLeft(player, GetSeatLabels(), GetAdvertView());
}

void CMJGameTableView2::OnSeatsReset()
{
    mjviews::ShowSeatsReset(GetSeatLabels(), GetAdvertView());
}

void CMJGameTableView2::OnGameOver()
{
    StopGameTimer();
}

void CMJGameTableView2::DrawBackground(platform::ui::DrawContext& dc, const RECT& rect)
{
    PaintBackground(dc, rect);
}

void CMJGameTableView2::OnHandEndHook() { }

CVariantScene* CMJGameTableView2::GetGame() const
{
    return Ports().objects != nullptr ? Ports().objects->GetGame() : nullptr;
}

CSeatLabels* CMJGameTableView2::GetSeatLabels() const
{
    return Ports().objects != nullptr ? Ports().objects->GetSeatLabels() : nullptr;
}

CAdvertBetView* CMJGameTableView2::GetAdvertView() const
{
    return Ports().results != nullptr ? Ports().results->GetAdvertView() : nullptr;
}

void CMJGameTableView2::RelayoutScene()
{
    if (CVariantScene* game = GetGame())
        game->Relayout(0);
}

void CMJGameTableView2::OnSkinApplied()
{
    if (CSeatLabels* labels = GetSeatLabels())
        labels->LoadDealerMark();
}

// QWidget's own handler would hand the second press of a double click on to mousePressEvent, and
// the engine would see two presses.
void CMJGameTableView2::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The window's own: the engine sees the first press and both releases.
    event->ignore();
}

void CMJGameTableView2::mousePressEvent(QMouseEvent* event)
{
    // Returning before the base call keeps the button from the engine, and the ignored event goes
    // on to the parent widget.
    if (event->button() == Qt::MiddleButton) {
        event->ignore();
        return;
    }
    CKxGameTableView::mousePressEvent(event);
}

void CMJGameTableView2::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        event->ignore();
        return;
    }
    CKxGameTableView::mouseReleaseEvent(event);
}

void CMJGameTableView2::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}
