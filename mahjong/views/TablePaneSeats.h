// What both table panes do when the seats change: the seat plate of the
// player's screen position takes the name (or loses it), and the advert
// pane's results rows follow the seated players.
#pragma once

struct PlayerRecord;

namespace mjviews {

void ShowPlayerSat(const PlayerRecord& player);
void ShowPlayerLeft(const PlayerRecord& player);
// The plates copy the seats again and the results rows are rebuilt.
void ShowSeatsReset();

} // namespace mjviews
