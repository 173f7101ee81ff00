// Ids of the program's wave sounds (resources of type "sound") and the play
// flags their callers pass, each named by what it is rather than by the one
// place that happens to play it.
#pragma once

namespace resources {

// The countdown voices: the first id plus the seconds left (0 to 5).
// Mandarin counts from 29000, the dialect from 29015.
inline constexpr int IDW_COUNTDOWN_MANDARIN = 29000;
inline constexpr int IDW_COUNTDOWN_DIALECT = 29015;

// The framework's and the dialogs' sounds.
inline constexpr int IDW_CLICK = 29010; // a button pressed, a request answered, a link followed
inline constexpr int IDW_HOVER = 29011; // the pointer enters a button
inline constexpr int IDW_ALERT = 29012; // the own player called; a follower matched the banker
inline constexpr int IDW_CALL_PLAYER = 29013; // the own player calls another
inline constexpr int IDW_MESSAGE_BOX = 29014; // a timed message box opens
inline constexpr int IDW_REQUEST = 29015; // a look-on or quit request arrives or is made

// The table's sounds.
inline constexpr int IDW_TILE_PICK = 29100; // a hand tile raised, lowered, dragged or hovered
inline constexpr int IDW_DICE = 29101; // the dice roll
inline constexpr int IDW_HAND_LAID = 29102; // a whole hand laid down, turned or covered
inline constexpr int IDW_TILE_DOWN = 29103; // a tile set on the table: a throw, a deal step, flowers
inline constexpr int IDW_DISCARD = 29104; // an unclaimed tile goes to its discards
inline constexpr int IDW_DRAWN_HAND = 29106; // the hand ends without a winner
inline constexpr int IDW_WIN = 29107; // the winner's particle burst
inline constexpr int IDW_SORT = 29108; // the own hand's sort animation

// The play flags (the sound player's SND_ words): 0 plays to the end before
// the caller goes on, 1 plays asynchronously, 4 names a resource in memory,
// 16 leaves a sound still playing uninterrupted.
inline constexpr unsigned kSoundPlayToEnd = 0;
inline constexpr unsigned kSoundAsync = 1;
inline constexpr unsigned kSoundAsyncResource = 5;
inline constexpr unsigned kSoundAsyncNoCut = 17;

} // namespace resources
