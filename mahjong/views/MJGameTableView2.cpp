#include "mahjong/views/MJGameTableView2.h"

#include "client/app/FrameMessages.h"
#include "client/records/PlayerRecord.h"
#include "client/ui/SeatLabels.h"
#include "mahjong/app/MJGameApp.h"
#include "mahjong/app/MJGameFrameWnd.h"
#include "mahjong/game/VariantScene.h"
#include "mahjong/views/AdvertBetView.h"
#include "platform/ui/DrawContext.h"

#include <QPainter>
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
    : CGameTableView(kTemplateId, parent, clock)
{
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

LRESULT CMJGameTableView2::WindowProc(UINT, WPARAM, LPARAM)
{
    return 0;
}

void CMJGameTableView2::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    platform::ui::DrawContext dc(painter);
    DrawBackground(dc, RECT { 0, 0, width(), height() });
    PaintBlits(painter);
}
