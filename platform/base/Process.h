// Starting other programs and opening web addresses, never through a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Starts a program (GBK path) with an argument vector; the first argument
// is the program itself. Asking for a maximised window has no meaning here.
// True when the program was started.
bool StartProgram(const std::string& gbkPath, const std::vector<std::string>& gbkArgs, bool maximised = false);

// Opens an http or https address in the desktop's browser (xdg-open with an
// argument vector). Any other scheme, or an address that does not parse, is refused.
bool OpenWebAddress(std::string_view url);
bool IsOpenableWebAddress(std::string_view url);

} // namespace platform
