// The schemes RegisterAppSchemes took, for the engine when it starts.
#pragma once

#include <QByteArray>
#include <vector>

namespace platform::browser {

const std::vector<QByteArray>& RegisteredAppSchemes();

} // namespace platform::browser
