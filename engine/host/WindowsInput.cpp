/*
 * Translates Qt input into the numbers a Windows message carries, without keeping any state: each
 * function reads its arguments and constant tables and returns a value. A key goes through range
 * checks for digits, letters and function keys and through table lookups for the rest. The order
 * of those steps matters, because Qt gives the same key value to a keypad key and a main one, and
 * the keypad modifier alone tells them apart.
 */
#include "engine/host/WindowsInput.h"

#include <QKeyEvent>

namespace {

struct KeyRow {
    int qtKey;
    LONG virtualKey;
};

// Keys whose virtual-key code is not their own character code.
constexpr KeyRow kKeys[] = {
    { Qt::Key_Backspace, 0x08 },
    { Qt::Key_Tab, 0x09 },
    { Qt::Key_Backtab, 0x09 },
    { Qt::Key_Clear, 0x0C },
    { Qt::Key_Return, 0x0D },
    { Qt::Key_Enter, 0x0D },
    { Qt::Key_Shift, 0x10 },
    { Qt::Key_Control, 0x11 },
    { Qt::Key_Alt, 0x12 },
    { Qt::Key_Pause, 0x13 },
    { Qt::Key_CapsLock, 0x14 },
    { Qt::Key_Escape, 0x1B },
    { Qt::Key_Space, 0x20 },
    { Qt::Key_PageUp, 0x21 },
    { Qt::Key_PageDown, 0x22 },
    { Qt::Key_End, 0x23 },
    { Qt::Key_Home, 0x24 },
    { Qt::Key_Left, 0x25 },
    { Qt::Key_Up, 0x26 },
    { Qt::Key_Right, 0x27 },
    { Qt::Key_Down, 0x28 },
    { Qt::Key_Select, 0x29 },
    { Qt::Key_Print, 0x2C },
    { Qt::Key_Insert, 0x2D },
    { Qt::Key_Delete, 0x2E },
    { Qt::Key_Help, 0x2F },
    { Qt::Key_Meta, 0x5B },
    { Qt::Key_Menu, 0x5D },
    { Qt::Key_NumLock, 0x90 },
    { Qt::Key_ScrollLock, 0x91 },
    { Qt::Key_Semicolon, 0xBA },
    { Qt::Key_Colon, 0xBA },
    { Qt::Key_Equal, 0xBB },
    { Qt::Key_Plus, 0xBB },
    { Qt::Key_Comma, 0xBC },
    { Qt::Key_Less, 0xBC },
    { Qt::Key_Minus, 0xBD },
    { Qt::Key_Underscore, 0xBD },
    { Qt::Key_Period, 0xBE },
    { Qt::Key_Greater, 0xBE },
    { Qt::Key_Slash, 0xBF },
    { Qt::Key_Question, 0xBF },
    { Qt::Key_QuoteLeft, 0xC0 },
    { Qt::Key_AsciiTilde, 0xC0 },
    { Qt::Key_BracketLeft, 0xDB },
    { Qt::Key_BraceLeft, 0xDB },
    { Qt::Key_Backslash, 0xDC },
    { Qt::Key_Bar, 0xDC },
    { Qt::Key_BracketRight, 0xDD },
    { Qt::Key_BraceRight, 0xDD },
    { Qt::Key_Apostrophe, 0xDE },
    { Qt::Key_QuoteDbl, 0xDE },
};

// The keypad's keys of their own.
constexpr KeyRow kKeypadKeys[] = {
    { Qt::Key_Asterisk, 0x6A },
    { Qt::Key_Plus, 0x6B },
    { Qt::Key_Minus, 0x6D },
    { Qt::Key_Period, 0x6E },
    { Qt::Key_Slash, 0x6F },
};

// The shifted digits of a US keyboard, which share the digit's key.
constexpr KeyRow kShiftedDigits[] = {
    { Qt::Key_ParenRight, '0' },
    { Qt::Key_Exclam, '1' },
    { Qt::Key_At, '2' },
    { Qt::Key_NumberSign, '3' },
    { Qt::Key_Dollar, '4' },
    { Qt::Key_Percent, '5' },
    { Qt::Key_AsciiCircum, '6' },
    { Qt::Key_Ampersand, '7' },
    { Qt::Key_Asterisk, '8' },
    { Qt::Key_ParenLeft, '9' },
};

// Scans the rows in order and answers the first match. No row holds code 0, so 0 can mean "not
// found" and callers can test the result directly.
template <std::size_t N> LONG Lookup(const KeyRow (&rows)[N], int key)
{
    for (const KeyRow& row : rows) {
        if (row.qtKey == key)
            return row.virtualKey;
    }
    return 0;
}

} // namespace

// The bits add up: the left button held with Shift gives 0x0001 | 0x0004 = 0x0005.
DWORD MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    DWORD flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

LONG VirtualKeyOf(const QKeyEvent& event)
{
    const int key = event.key();
    const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
    // Must come before the plain digit test below, which would take a keypad 5 as '5' (0x35)
    // instead of 0x65.
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return 0x60 + (key - Qt::Key_0);
    // A keypad key missing from this table, such as Enter, falls through to the general lookups.
    // Minus is 0x6D here but 0xBD without the keypad modifier.
    if (keypad) {
        if (const LONG code = Lookup(kKeypadKeys, key))
            return code;
    }
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key; // their virtual keys are the characters' codes
    // F1 to F24 are consecutive on both sides: F5 gives 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    if (const LONG code = Lookup(kKeys, key))
        return code;
    // Last resort, and its 0 is the answer for an unknown key. An asterisk off the keypad ends
    // here as '8'.
    return Lookup(kShiftedDigits, key);
}

DWORD KeyMessageFlags(const QKeyEvent& event, bool keyUp)
{
    // X11 key codes are the PC scan codes + 8.
    const quint32 native = event.nativeScanCode();
    // The test keeps the unsigned subtraction from wrapping; a code of 8 or less gives scan code
    // 0. Native code 38 gives 30 (0x1E), and its release returns 0xC01E.
    DWORD flags = native > 8 ? (native - 8) & 0xFF : 0;
    if (event.isAutoRepeat() || keyUp)
        flags |= 0x4000; // the key was down before
    if (keyUp)
        flags |= 0x8000;
    return flags;
}
