#include "mahjong/views/MJGameTableView2.h"

#include "client/app/FrameMessages.h"
#include "client/records/PlayerRecord.h"
#include "client/ui/SeatLabels.h"
#include "mahjong/app/MJGameApp.h"
#include "mahjong/app/MJGameFrameWnd.h"
#include "mahjong/game/VariantScene.h"
#include "mahjong/views/AdvertBetView.h"
#include "platform/ui/DrawContext.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <cstdio>
#include <cstring>

namespace {

CAdvertBetView* AdvertPane()
{
    CMJGameApp* app = CMJGameApp::CurrentMJ();
    auto* frame = app ? dynamic_cast<CMJGameFrameWnd*>(app->GetMainFrame()) : nullptr;
    return frame ? frame->GetAdvertView() : nullptr;
}

} // namespace

CMJGameTableView2::CMJGameTableView2(QWidget* parent, const platform::TickClock& clock)
    : CKxGameTableView(parent, clock)
{
    // The engine's screen and the game's resources are made at the initial
    // update; the game's layout runs when the game starts.
    SetEarlyInit(1);
}

UINT CMJGameTableView2::StartGameTimer()
{
    StopGameTimer();
    const UINT id = Timers().Set(kGameTimerId, kGameTimerPeriodMs);
    SetGameTimerId(id);
    return id;
}

void CMJGameTableView2::RestartGameTimer()
{
    if (GameTimerId() == 0)
        return;
    Timers().Kill(GameTimerId());
    SetGameTimerId(Timers().Set(kGameTimerId, kGameTimerPeriodMs));
}

void CMJGameTableView2::UpdatePlate(const PlayerRecord& player, const char* name)
{
    if (CSeatLabels* labels = GetSeatLabels()) {
        const int position = labels->ChairToPosition(player.nChair);
        // A chair without a screen position has no plate.
        if (position >= 0 && position < CSeatLabels::kPositions) {
            SeatPlate& plate = labels->Plate(position);
            std::snprintf(plate.szName, sizeof plate.szName, "%s", name);
            labels->RedrawPlate(position);
        }
    }
}

void CMJGameTableView2::OnPlayerSat(const PlayerRecord& player)
{
    char name[sizeof player.szUserName + 1] = {};
    std::memcpy(name, player.szUserName, sizeof player.szUserName);
    UpdatePlate(player, name);
    if (CAdvertBetView* advert = AdvertPane())
        advert->AddPlayerRow(player);
}

void CMJGameTableView2::OnPlayerLeft(const PlayerRecord& player)
{
    UpdatePlate(player, "");
    if (CAdvertBetView* advert = AdvertPane())
        advert->RemovePlayerRow(player);
}

void CMJGameTableView2::OnSeatsReset()
{
    if (CSeatLabels* labels = GetSeatLabels())
        labels->CopySeatInfo();
    if (CAdvertBetView* advert = AdvertPane())
        advert->RebuildRows();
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
    CMJGameApp* app = CMJGameApp::CurrentMJ();
    return app ? app->GetGame() : nullptr;
}

CSeatLabels* CMJGameTableView2::GetSeatLabels() const
{
    CMJGameApp* app = CMJGameApp::CurrentMJ();
    return app ? app->GetSeatLabels() : nullptr;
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

void CMJGameTableView2::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The window's own: the engine sees the first press and both releases.
    event->ignore();
}

void CMJGameTableView2::mousePressEvent(QMouseEvent* event)
{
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
