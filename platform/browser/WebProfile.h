// The one browser profile of the process: off the record, so nothing the
// pages leave (cookies, cache, storage, history) reaches the disk, with
// plugins off, local content barred from remote addresses, unknown schemes
// never handed to the desktop, and the program's schemes refused if a
// navigation to one is not cancelled. Made on first use; it belongs to the
// application and goes with it.
#pragma once

class QWebEngineProfile;

namespace platform::browser {

QWebEngineProfile& SharedWebProfile();

} // namespace platform::browser
