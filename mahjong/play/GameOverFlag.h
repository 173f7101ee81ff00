// The process-wide game-over flag: the game-over notice sets it and nothing
// clears it; while it is set, closing the result panel no longer offers the
// start button.
#pragma once

namespace mjplay {

bool IsGameOver();
void SetGameOver();

} // namespace mjplay

namespace mjplay {

// A test's next game starts fresh.
void ClearGameOverForTesting();

} // namespace mjplay
