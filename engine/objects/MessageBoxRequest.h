// What the main object's message box is built from: the text, which buttons
// it has, the events they post and to whom, its size and the plane it is
// drawn on. Made by ShowTextBox for BuildMessageBox and gone right after.
#pragma once

#include "platform/base/Win32Types.h"

#include <cstdint>

// Flags: the box has buttons (确定); with both bits, 确定 and 取消.
inline constexpr std::int32_t MSGBOX_BUTTONS = 1;
inline constexpr std::int32_t MSGBOX_TWO_BUTTONS = 8;

struct MessageBoxRequest {
    static constexpr std::size_t kTextSize = 1024;

    std::int32_t flags = 0;
    char text[kTextSize] = {}; // mark-up, GBK, zero-terminated
    std::int32_t okEvent = 0;
    std::int32_t cancelEvent = 0;
    std::int32_t eventTarget = 0; // control id, 0: the game
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t planeId = 0;
    std::int32_t duration = 0; // ms
};
