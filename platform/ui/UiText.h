// GBK text at the toolkit's edge: every string the program holds is GBK,
// every string a widget holds is Unicode.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform::ui {

QString ToQString(std::string_view gbk);
// A character outside GBK becomes '?'.
std::string FromQString(const QString& text);

} // namespace platform::ui
