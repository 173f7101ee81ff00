#include "platform/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform::ui {

bool InstallChineseQtTranslations()
{
    // Loaded once; it outlives every application object that uses it.
    static QTranslator translator;
    if (translator.isEmpty()) {
        const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
        if (!translator.load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            return false;
    }
    // Installed on the application once, however often it is asked.
    QCoreApplication::removeTranslator(&translator);
    return QCoreApplication::installTranslator(&translator);
}

} // namespace platform::ui
