#include "platform/browser/AppSchemes.h"

#include "platform/browser/AppSchemeList.h"

#include <QCoreApplication>
#include <QWebEngineUrlScheme>

namespace platform::browser {

namespace {

std::vector<QByteArray>& Schemes()
{
    static std::vector<QByteArray> schemes;
    return schemes;
}

} // namespace

bool RegisterAppSchemes(std::initializer_list<std::string_view> names)
{
    if (QCoreApplication::instance() != nullptr)
        return false;
    for (const std::string_view name : names) {
        if (name.empty())
            return false;
    }
    for (const std::string_view name : names) {
        const QByteArray scheme = QByteArray(name.data(), static_cast<qsizetype>(name.size())).toLower();
        if (!QWebEngineUrlScheme::schemeByName(scheme).name().isEmpty())
            continue;
        // Any text may follow the colon, as in the program's own links.
        QWebEngineUrlScheme entry(scheme);
        entry.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(entry);
        Schemes().push_back(scheme);
    }
    return true;
}

const std::vector<QByteArray>& RegisteredAppSchemes()
{
    return Schemes();
}

} // namespace platform::browser
