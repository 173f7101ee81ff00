/*
 * Carries a seat change to two places that do not depend on each other: the name plate at the
 * player's screen position and the advert pane's rows. Each is skipped when its pointer is null,
 * and a player who leaves is written as an empty name.
 */
#include "mahjong/views/TablePaneSeats.h"

#include "client/records/PlayerRecord.h"
#include "client/ui/SeatLabels.h"
#include "mahjong/views/AdvertBetView.h"

#include <cstdio>
#include <cstring>

namespace {

// The plate of the player's position shows that name.
void UpdatePlate(CSeatLabels* labels, const PlayerRecord& player, const char* name)
{
    if (labels != nullptr) {
        const int position = labels->ChairToPosition(player.nChair);
        // A chair without a screen position has no plate.
        if (position >= 0 && position < CSeatLabels::kPositions) {
            SeatPlate& plate = labels->Plate(position);
            // A longer name is cut to the plate's size and still ends in a zero.
            std::snprintf(plate.szName, sizeof plate.szName, "%s", name);
            labels->RedrawPlate(position);
        }
    }
}

} // namespace

namespace mjviews {

void ShowPlayerSat(const PlayerRecord& player, CSeatLabels* labels, CAdvertBetView* advert)
{
    // The whole field is copied with one zero byte more, so a name that fills it is still
    // terminated.
    char name[sizeof player.szUserName + 1] = {};
    std::memcpy(name, player.szUserName, sizeof player.szUserName);
    UpdatePlate(labels, player, name);
    if (advert != nullptr)
        advert->AddPlayerRow(player);
}

void ShowPlayerLeft(const PlayerRecord& player, CSeatLabels* labels, CAdvertBetView* advert)
{
    UpdatePlate(labels, player, "");
    if (advert != nullptr)
        advert->RemovePlayerRow(player);
}

void ShowSeatsReset(CSeatLabels* labels, CAdvertBetView* advert)
{
    if (labels != nullptr)
        labels->CopySeatInfo();
    if (advert != nullptr)
        advert->RebuildRows();
}

} // namespace mjviews
