// The executable's string table: texts addressed by a 16-bit resource id,
// as the engine's script values load them from an id.
#pragma once

#include "platform/base/Win32Types.h"

namespace resources {

// Ids of the strings the program keeps in its string table.
inline constexpr UINT IDS_MAINFRAME = 128;

// The GBK text of a string id, or null when the table has no such string.
const char* FindResourceString(UINT id);

} // namespace resources
