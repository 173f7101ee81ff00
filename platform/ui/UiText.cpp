/*
 * Converts text between GBK and QString in both directions by way of UTF-8, passing each length
 * explicitly so that no terminating zero is needed.
 */
#include "platform/ui/UiText.h"

#include "platform/base/GbkText.h"

namespace platform::ui {

QString ToQString(std::string_view gbk)
{
    const std::string utf8 = platform::GbkToUtf8(gbk);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return platform::Utf8ToGbk(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

} // namespace platform::ui
