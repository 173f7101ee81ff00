// The toolkit's own texts (the standard buttons' 是, 否, 确定, 取消, the
// context menus of edits) in Chinese, whatever the user's locale: everything
// this program shows is Chinese.
#pragma once

namespace platform::ui {

// Installs Qt's Simplified Chinese translations on the application object,
// which must exist; false (and the English texts) when the translation files
// are not installed.
bool InstallChineseQtTranslations();

} // namespace platform::ui
