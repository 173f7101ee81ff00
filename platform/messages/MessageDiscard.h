// Internal: handing an undeliverable posted message to its discarder.
#pragma once

#include "platform/base/Win32Types.h"

namespace platform {

void DiscardMessage(UINT message, WPARAM wParam, LPARAM lParam);

} // namespace platform
