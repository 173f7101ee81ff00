// The program's dialog templates, as the resource tables of the executable.
#pragma once

#include "platform/base/DialogTemplate.h"

namespace resources {

// The template of that id; nullptr when the program has none.
const platform::ui::DialogTemplate* FindDialogTemplate(int id);

} // namespace resources
