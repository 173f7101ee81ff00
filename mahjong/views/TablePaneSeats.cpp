#include "mahjong/views/TablePaneSeats.h"

#include "client/records/PlayerRecord.h"
#include "client/ui/SeatLabels.h"
#include "mahjong/app/MJGameApp.h"
#include "mahjong/app/MJGameFrameWnd.h"
#include "mahjong/views/AdvertBetView.h"

#include <cstdio>
#include <cstring>

namespace {

CAdvertBetView* AdvertPane()
{
    CMJGameApp* app = CMJGameApp::CurrentMJ();
    auto* frame = app ? dynamic_cast<CMJGameFrameWnd*>(app->GetMainFrame()) : nullptr;
    return frame ? frame->GetAdvertView() : nullptr;
}

CSeatLabels* Labels()
{
    CMJGameApp* app = CMJGameApp::CurrentMJ();
    return app ? app->GetSeatLabels() : nullptr;
}

// The plate of the player's position shows that name.
void UpdatePlate(const PlayerRecord& player, const char* name)
{
    if (CSeatLabels* labels = Labels()) {
        const int position = labels->ChairToPosition(player.nChair);
        // A chair without a screen position has no plate.
        if (position >= 0 && position < CSeatLabels::kPositions) {
            SeatPlate& plate = labels->Plate(position);
            std::snprintf(plate.szName, sizeof plate.szName, "%s", name);
            labels->RedrawPlate(position);
        }
    }
}

} // namespace

namespace mjviews {

void ShowPlayerSat(const PlayerRecord& player)
{
    char name[sizeof player.szUserName + 1] = {};
    std::memcpy(name, player.szUserName, sizeof player.szUserName);
    UpdatePlate(player, name);
    if (CAdvertBetView* advert = AdvertPane())
        advert->AddPlayerRow(player);
}

void ShowPlayerLeft(const PlayerRecord& player)
{
    UpdatePlate(player, "");
    if (CAdvertBetView* advert = AdvertPane())
        advert->RemovePlayerRow(player);
}

void ShowSeatsReset()
{
    if (CSeatLabels* labels = Labels())
        labels->CopySeatInfo();
    if (CAdvertBetView* advert = AdvertPane())
        advert->RebuildRows();
}

} // namespace mjviews
