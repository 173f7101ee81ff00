// The server's word that the network broke, at a seated client entered at
// the test server's table through the test hall: the exit report reaches
// the hall, the modal box says why, and the window goes down with the
// application's loop, with no leave request.
#include "client/net/GameRequestCodes.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "tests/mahjong/play/PlaySession.h"
#include "tests/support/GbkPrint.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace client_e2e;

namespace {

class NetBrokenTest : public play_test::PlaySessionTest { };

} // namespace

TEST_F(NetBrokenTest, TheExitReportReachesTheHallTheBoxSaysWhyAndTheWindowGoes)
{
    Start();
    const HWND window = app->GetMainWindowHandle();
    ASSERT_TRUE(app->GetMainFrame()->isVisible());
    const int leavesBefore = Server().CountRequests(GAME_LEAVE);

    // The box is modal: answered once it is up, with what the hall had by then.
    std::string text;
    bool reportedBeforeTheBox = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        answer.stop();
        text = box->text().toStdString();
        reportedBeforeTheBox = !session->Hall().ExitReports().empty();
        const auto buttons = box->findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 1) << "a plain box with its one button";
        buttons.front()->click();
    });
    answer.start(20);
    ASSERT_EQ(Server().PushNotice(MJ_NET_BROKEN, {}), 1);

    // The box, then the window's end and the application loop's, all inside the loop.
    bool quit = false;
    RunLoopUntilQuit(kWaitMs, &quit);
    EXPECT_TRUE(quit) << "the application's loop ends";
    EXPECT_EQ(text, testing_support::Utf8(u8"网络连接中断，请重新登录大厅"));
    EXPECT_TRUE(reportedBeforeTheBox) << "the hall hears of the exit first";
    ASSERT_TRUE(PumpUntil([&] { return !session->Hall().ExitReports().empty(); }));
    EXPECT_EQ(session->Hall().ExitReports().front().report.nMainWindow, window);
    EXPECT_EQ(session->Hall().ExitReports().front().report.nUserId, kUser);
    EXPECT_FALSE(app->GetMainFrame()->isVisible()) << "the window is down";
    EXPECT_EQ(Server().CountRequests(GAME_LEAVE), leavesBefore) << "no leave flow";
    EXPECT_EQ(session->Hall().ExitReports().size(), 1u);
}
