// What both table panes do when the seats change: the seat plate of the
// player's screen position takes the name (or loses it), and the advert
// pane's results rows follow the seated players. The pane hands its own
// plates and the results pane it was given; either may be null.
#pragma once

class CAdvertBetView;
class CSeatLabels;
struct PlayerRecord;

namespace mjviews {

void ShowPlayerSat(const PlayerRecord& player, CSeatLabels* labels, CAdvertBetView* advert);
void ShowPlayerLeft(const PlayerRecord& player, CSeatLabels* labels, CAdvertBetView* advert);
// The plates copy the seats again and the results rows are rebuilt.
void ShowSeatsReset(CSeatLabels* labels, CAdvertBetView* advert);

} // namespace mjviews
