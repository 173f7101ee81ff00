/*
 * Gathers URL schemes, lowercased and without duplicates, in one process-wide list that later
 * calls add to and the engine's side reads.
 */
#include "platform/browser/AppSchemes.h"

#include "platform/browser/AppSchemeList.h"

#include <QCoreApplication>
#include <algorithm>

namespace platform::browser {

namespace {

std::vector<QByteArray>& Schemes()
{
    // Built on first use, so a call during static initialization finds it ready.
    static std::vector<QByteArray> schemes;
    return schemes;
}

} // namespace

bool RegisterAppSchemes(std::initializer_list<std::string_view> names)
{
    if (QCoreApplication::instance() != nullptr)
        return false;
    // Every name is checked before one is added, so a refused call leaves the list as it was.
    for (const std::string_view name : names) {
        if (name.empty())
            return false;
    }
    for (const std::string_view name : names) {
        const QByteArray scheme = QByteArray(name.data(), static_cast<qsizetype>(name.size())).toLower();
        // The engine takes them when it starts, on the first page shown.
        if (std::find(Schemes().begin(), Schemes().end(), scheme) == Schemes().end())
            Schemes().push_back(scheme);
    }
    return true;
}

const std::vector<QByteArray>& RegisteredAppSchemes()
{
    return Schemes();
}

} // namespace platform::browser
