// Dialog templates: the layout of a dialog and its controls in dialog units,
// held as constant C++ tables (the program's resources). No toolkit here: it
// stands in the base layer so that the resource tables need nothing but this
// header, and it keeps the namespace of the dialogs made from it.
#pragma once

#include "platform/base/Win32Types.h"

#include <span>

namespace platform::ui {

// The command ids the system gives the standard buttons.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

enum class ControlKind {
    Static, // a text (or, with an owner, a drawn area)
    Button, // a push button; its id is the command it sends
    Icon, // a 32 x 32 icon picture; the size comes from the icon, not the template
    Edit, // a one-line text field
    RichEdit, // a read-only rich text (RichTextView)
    CheckBox, // a box the user ticks; its click sends no command
    GroupBox, // a titled frame around other controls
};

// Control style bits.
namespace ControlStyle {
inline constexpr DWORD AlignLeft = 0x0000;
inline constexpr DWORD AlignCenter = 0x0001;
inline constexpr DWORD AlignRight = 0x0002;
inline constexpr DWORD NoWrap = 0x0004; // a static that never breaks its text into lines
inline constexpr DWORD DefaultButton = 0x0010; // the button that Return presses
inline constexpr DWORD Hidden = 0x0100;
inline constexpr DWORD Disabled = 0x0200;
inline constexpr DWORD ReadOnly = 0x0800; // an edit the user cannot change
} // namespace ControlStyle

struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text; // GBK
    int x;
    int y;
    int cx;
    int cy;
    DWORD style = 0;
};

// Dialog style bits.
namespace DialogStyle {
inline constexpr DWORD Caption = 0x0001; // a title bar
inline constexpr DWORD SysMenu = 0x0002; // the window menu with its Close item
inline constexpr DWORD ModalFrame = 0x0004; // a fixed dialog frame
inline constexpr DWORD SystemModal = 0x0008; // stays above the other windows
inline constexpr DWORD SetForeground = 0x0010; // comes to the foreground when shown
inline constexpr DWORD CenterScreen = 0x0020; // centred on the screen when created
inline constexpr DWORD Disabled = 0x0040; // takes neither mouse nor keys
inline constexpr DWORD Visible = 0x0080; // shown as soon as it is created
} // namespace DialogStyle

struct DialogTemplate {
    int id;
    const char* caption; // GBK
    int cx; // client size in dialog units
    int cy;
    DWORD style;
    const char* fontFace; // GBK
    int fontPoints;
    std::span<const ControlTemplate> controls;

    const ControlTemplate* FindControl(int controlId) const
    {
        for (const ControlTemplate& control : controls)
            if (control.id == controlId)
                return &control;
        return nullptr;
    }
};

} // namespace platform::ui
