// The schemes RegisterAppSchemes took, for the profile that refuses them.
#pragma once

#include <QByteArray>
#include <vector>

namespace platform::browser {

const std::vector<QByteArray>& RegisteredAppSchemes();

} // namespace platform::browser
