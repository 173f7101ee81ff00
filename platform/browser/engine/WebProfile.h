// The one browser profile of the process: off the record, so nothing the
// pages leave (cookies, cache, storage, history) reaches the disk, with
// plugins off, local content barred from remote addresses, unknown schemes
// never handed to the desktop, and the program's schemes refused if a
// navigation to one is not cancelled. It belongs to the application and goes
// with it.
#pragma once

#include <QByteArray>
#include <vector>

class QWebEngineProfile;

namespace platform::browser::engine {

QWebEngineProfile& MakeWebProfile(const std::vector<QByteArray>& appSchemes);

} // namespace platform::browser::engine
