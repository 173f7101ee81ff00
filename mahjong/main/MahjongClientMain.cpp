// The mahjong client as the hall starts it: one argument, the hall's command line.
#include "client/hall/HallCommandLine.h"
#include "mahjong/app/VariantApp.h"
#include "platform/ui/Fonts.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    // The waiting dialog and the boxes come and go: only the frame's own end ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::ui::InstallFontSubstitutes();
    CVariantApp app;
    if (!app.InitInstance(JoinCommandLineArguments(argc, argv))) {
        app.ExitInstance();
        return 1;
    }
    const int code = QApplication::exec();
    app.ExitInstance();
    return code;
}
