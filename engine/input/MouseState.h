// The input manager's pointer and key state: 30 little-endian 32-bit words
// (120 bytes), copied whole as the data of input events.
#pragma once

#include "engine/core/DrawRecord.h"

#include <cstddef>

// State bits (word 4).
inline constexpr DWORD MOUSE_LEFT_HELD = 0x10;
inline constexpr DWORD MOUSE_RIGHT_HELD = 0x20;
inline constexpr DWORD MOUSE_MOVED = 0x1000; // the move has not yet reached a hovered control
inline constexpr DWORD MOUSE_HOVER_HOLD = 0x10000;
inline constexpr DWORD MOUSE_MIDDLE_HELD = 0x80000;
// Added to the key flags while a key repeats.
inline constexpr DWORD KEY_REPEATING = 0x10000000;

struct MouseState {
    LONG hoveredEntity = 0;
    LONG hitEntity = 0; // found under the pointer by the last hit test
    // The entity the left or middle button went down on; while it is set
    // and differs from the hovered entity, no event reaches a scene control.
    LONG pressedEntity = 0;
    LONG hoveredControl = 0;
    DWORD bits = 0;
    LONG x = 0; // logical screen coordinates
    LONG y = 0;
    LONG dx = 0;
    LONG dy = 0;
    LONG reserved = 0;
    DrawRecord enteredRecord; // the hovered entity's record as it was on entering
    DWORD keyFlags = 0;
    LONG keyDown = 0; // 0 after the key's release
    LONG keyUp = 0; // 0 after the key is pressed again
    LONG repeatCount = 0;
};

static_assert(sizeof(MouseState) == 120);
static_assert(offsetof(MouseState, hoveredControl) == 3 * 4 && offsetof(MouseState, x) == 5 * 4);
static_assert(offsetof(MouseState, dy) == 8 * 4 && offsetof(MouseState, enteredRecord) == 10 * 4);
static_assert(offsetof(MouseState, keyFlags) == 26 * 4 && offsetof(MouseState, repeatCount) == 29 * 4);
