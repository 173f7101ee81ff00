// Starting other programs and opening web addresses, never through a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Starts a program (GBK path) with an argument vector; the first argument
// is the program itself (an empty vector passes just the program). A name
// without a folder is looked for on PATH. The arguments reach the program
// in UTF-8, as Linux programs read them. No shell is involved, so no
// argument is ever read as a command. The program gets none of this
// process's open files or sockets. Asking for a maximised window has no
// meaning here. True when the program was started.
bool StartProgram(const std::string& gbkPath, const std::vector<std::string>& gbkArgs, bool maximised = false);

// Opens an http or https address in the desktop's browser (xdg-open with an
// argument vector). Any other scheme, or an address that does not parse, is refused.
// The address is GBK text: it is handed over in UTF-8 with blanks and
// non-ASCII bytes percent-encoded. Blanks around it are dropped.
bool OpenWebAddress(std::string_view url);
// The same, waiting up to waitMs for the opener's verdict, so the caller can
// tell the user when nothing opened: true when the opener ended with status
// 0, or still runs when the wait is over (a browser it keeps in the
// foreground); false for a refused address, an opener that cannot start or
// one that ends with a failure (a desktop without a browser, say). For
// worker threads: it blocks for as long as the opener takes.
bool OpenWebAddressAndWait(std::string_view url, int waitMs);
// An http or https address with a host of letters, digits, '-', '.', '_' (or
// an IPv6 literal), an optional port 1-65535, no backslash before the path
// and no control characters.
bool IsOpenableWebAddress(std::string_view url);

// For tests: open addresses with another program (called with the address
// as its one argument); empty restores xdg-open. Answers the program that
// was set before (empty: xdg-open), for the caller to put back.
std::string SetWebOpenerForTesting(std::string gbkProgram);

} // namespace platform
