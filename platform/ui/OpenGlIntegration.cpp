/*
 * Sets an environment variable ahead of Qt's start unless the environment already has one, even
 * empty.
 */
#include "platform/ui/OpenGlIntegration.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform::ui {

void DeclineOpenGlIntegration()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", QByteArray("none"));
}

} // namespace platform::ui
