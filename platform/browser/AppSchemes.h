// The program's own URL schemes. The engine hands a link of an unknown scheme
// straight to the desktop, past the page's before-navigate hook; a scheme
// registered here is an ordinary navigation the hook sees and may cancel.
// What is not cancelled is refused, never loaded.
#pragma once

#include <initializer_list>
#include <string_view>

namespace platform::browser {

// Must run before the QApplication is made (the engine reads the schemes
// once, at its start). False when it comes too late or a name is empty.
bool RegisterAppSchemes(std::initializer_list<std::string_view> schemes);

} // namespace platform::browser
