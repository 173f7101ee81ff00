// The system's message box: a text, a caption, an icon and standard buttons.
#pragma once

#include "platform/base/DialogTemplate.h"
#include "platform/base/Win32Types.h"

#include <string>
#include <string_view>

class QWidget;

namespace platform::ui {

// Type bits (their values are the system's).
inline constexpr UINT MB_OK = 0x00;
inline constexpr UINT MB_OKCANCEL = 0x01;
inline constexpr UINT MB_YESNOCANCEL = 0x03;
inline constexpr UINT MB_YESNO = 0x04;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;

// Runs the box modally over the owner (none: centred on the screen) and returns
// the pressed button: IDOK, IDCANCEL, IDYES or IDNO. Closing the box counts as
// IDCANCEL where it has a Cancel button, as IDOK for a lone OK, else IDNO.
// An empty caption is the program's own (SetProgramCaption).
int MessageBox(QWidget* owner, std::string_view gbkText, std::string_view gbkCaption, UINT type);

// The caption of the boxes that name none: the program's title. Until it is
// set a box has an empty caption, never the toolkit's program name.
void SetProgramCaption(std::string gbkCaption);
const std::string& ProgramCaption();

} // namespace platform::ui
