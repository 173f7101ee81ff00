// The process-wide game-over flag: set by the game-over notice and never
// cleared; while it is set, closing the result panel no longer offers the
// start button.
#pragma once

namespace mjnotice {

bool IsGameOver();
void SetGameOver();
// For a test's own process: the flag cleared again.
void ClearGameOverForTest();

} // namespace mjnotice
