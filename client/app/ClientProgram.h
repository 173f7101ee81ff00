// What every client program does around its application object: the Qt
// application the hall's command line runs in, and the main frame shown.
#pragma once

#include "client/app/LibraryExitGuard.h"
#include "client/hall/HallCommandLine.h"
#include "client/panes/AppHtmlCtrl.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/OpenGlIntegration.h"
#include "platform/ui/QtTranslations.h"

#include <QApplication>
#include <string>

class QWidget;

// The frame with the game's title, maximised and in front; un-maximised it
// lies inside the screen's free area. Without a window manager (a bare X
// server) maximising does nothing: the frame then takes that area itself.
void ShowMainFrame(QWidget& frame, const std::string& gbkTitle);

// The program as the hall starts it: one argument, the hall's command line.
// The application's start-up, its loop and its exit; 1 when the start fails.
template <class App> int RunHallClient(int argc, char** argv)
{
    // The pages' links of the program's schemes reach the browser controls.
    CAppHtmlCtrl::RegisterSchemes();
    platform::ui::DeclineOpenGlIntegration();
    QApplication qt(argc, argv);
    // The waiting dialog and the boxes come and go: only the frame's own end ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::ui::InstallFontSubstitutes();
    platform::ui::InstallChineseQtTranslations();
    App app;
    if (!app.InitInstance(JoinCommandLineArguments(argc, argv))) {
        app.ExitInstance();
        return 1;
    }
    GuardLibraryExit();
    const int code = QApplication::exec();
    app.ExitInstance();
    return code;
}
