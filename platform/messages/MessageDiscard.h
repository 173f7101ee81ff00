// Frees a message's blocks through the discarder registered for its number
// (SetMessageDiscarder in Messages.h); nothing when none is registered. The
// queues call it for posted messages they cannot deliver; a handler that
// takes a message it will not pass on (a relay whose target has gone) calls
// it too, so that blocks are freed in one place per message number.
#pragma once

#include "platform/base/Win32Types.h"

namespace platform {

void DiscardMessage(UINT message, WPARAM wParam, LPARAM lParam);

} // namespace platform
