#include "platform/ui/Fonts.h"

#include "platform/base/FontFaces.h"
#include "platform/ui/UiText.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <mutex>

namespace platform::ui {

namespace {

// In the order of preference; QFont falls through to the next one that is installed.
const QStringList& CjkStandIns()
{
    static const QStringList faces = [] {
        QStringList list;
        for (const char* family : CjkStandInFamilies())
            list << QString::fromUtf8(family);
        return list;
    }();
    return faces;
}

} // namespace

void InstallFontSubstitutes()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        for (const char* face : SystemFaceNames()) {
            const QString name = ToQString(face);
            if (QFont::substitutes(name).isEmpty())
                QFont::insertSubstitutions(name, CjkStandIns());
        }
    });
}

int ScreenDpiY()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? static_cast<int>(screen->logicalDotsPerInchY() + 0.5) : 96;
    return dpi > 0 ? dpi : 96;
}

QFont MakeFont(std::string_view gbkFace, int points, bool bold)
{
    InstallFontSubstitutes(); // a font asked for before the application installed them still finds its stand-in
    QFont font(ToQString(gbkFace));
    font.setPixelSize(std::max(1, (points * ScreenDpiY() + 36) / 72));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont GetMenuFont()
{
    return MakeFont("宋体", 9);
}

int GetMenuItemHeight()
{
    return std::max(19, QFontMetrics(GetMenuFont()).height() + 6);
}

} // namespace platform::ui
