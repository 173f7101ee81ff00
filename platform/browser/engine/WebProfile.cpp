#include "platform/browser/engine/WebProfile.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>

namespace platform::browser::engine {

namespace {

// The program's schemes are requests to the program, never documents.
class RefusingSchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

} // namespace

QWebEngineProfile& MakeWebProfile(const std::vector<QByteArray>& appSchemes)
{
    // A profile without a storage name is off the record.
    auto* profile = new QWebEngineProfile(QCoreApplication::instance());
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    QWebEngineSettings* settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    // Nothing shows a page's icon, so none is fetched.
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    // An unknown scheme would go to the desktop's handler past every check.
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    auto* handler = new RefusingSchemeHandler(profile);
    for (const QByteArray& scheme : appSchemes)
        profile->installUrlSchemeHandler(scheme, handler);
    return *profile;
}

} // namespace platform::browser::engine
