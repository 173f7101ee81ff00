// The engine's host hooks as the host view installs them: the console's
// "/endgame" ends the application's loop through its main window.
#include "HostTestSupport.h"
#include "client/app/GameApp.h"
#include "client/app/GameFrameWnd.h"
#include "engine/core/EngineHostHooks.h"

#include <QTimer>
#include <gtest/gtest.h>

using host_testing::HostRig;

namespace {

TEST(HostHooks, EndGameQuitsTheApplicationThroughItsMainWindow)
{
    CGameApp app("hosttest", 21393, 4, 0);
    CGameFrameWnd frame(app);
    app.SetMainFrame(&frame);
    HostRig rig;
    rig.Start();

    // Without the quit the loop ends by the guard's code instead.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(5000);
    EXPECT_EQ(rig.game.DoConsoleCommand("/endgame"), 1);
    EXPECT_EQ(QCoreApplication::exec(), 0) << "WM_QUIT reached the application's loop";
}

TEST(HostHooks, WithoutAMainWindowTheQuitGoesNowhere)
{
    CGameApp app("hosttest", 21393, 4, 0);
    HostRig rig;
    rig.Start();
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(200);
    EXPECT_EQ(rig.game.DoConsoleCommand("/endgame"), 1);
    EXPECT_EQ(QCoreApplication::exec(), 99) << "nothing was posted";
}

} // namespace
