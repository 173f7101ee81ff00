// The watched player of the lookers-on run, in a process of its own beside
// the test's: the variant's application seated at chair 0 through a hall of
// its own, at the test's server. It agrees to every look-on request its
// pop-up shows, forbids a looker-on when the test leaves a file
// "forbid-<user id>" in the control folder, and ends at a file "quit"; it
// leaves "entered", "agreed" and "forbade-<user id>" there as it goes.
//   mahjong_watch_peer <control folder> <server port>
#include "client/app/GameFrameWnd.h"
#include "mahjong/app/VariantApp.h"
#include "mahjong/views/MJGamePlayerView.h"
#include "platform/ui/Dialog.h"
#include "resources/DialogIds.h"
#include "tests/client/e2e/support/ClientSession.h"
#include "tests/mahjong/restore/RestoreRig.h"
#include "tests/support/SharedAssetTree.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

constexpr int kGiveUpMs = 110000;

void Click(QWidget* widget)
{
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(widget, &release);
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qt(argc, argv);
    if (argc != 3)
        return 2;
    const std::string control = std::string(argv[1]) + "/";
    client_e2e::SessionOptions options;
    options.startServer = false;
    options.serverPort = std::atoi(argv[2]);
    options.userId = restore_test::UserAt(0);
    options.chair = 0;
    options.adjustTable = [](test_hall::HallTable& table) {
        restore_test::SameSeats(table, { { restore_test::kAskingLooker, 0 }, { restore_test::kOtherLooker, 0 } });
    };
    client_e2e::ClientSession session(options);
    testing_support::LinkSharedAssetTree(MJ_ASSETS_FOLDER, session.ProgramFolder());
    CVariantApp app;
    if (!app.InitInstance(session.CommandLine()))
        return 3;

    const auto exists = [&](const std::string& name) { return std::filesystem::exists(control + name); };
    const auto note = [&](const std::string& name) { std::ofstream(control + name) << "1\n"; };
    bool entered = false;
    std::set<const QWidget*> answered;
    std::set<std::int32_t> forbidden;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        CGameFrameWnd* frame = app.GetMainFrame();
        if (!entered && frame && frame->TimerIdOf(CGameFrameWnd::kStatsTimer) != 0) {
            entered = true;
            note("entered");
        }
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* popup = dynamic_cast<platform::ui::Dialog*>(widget);
            if (!popup || popup->IsDestroyed() || popup->Template().id != resources::IDD_LOOKON_REQUEST
                || !popup->isVisible() || answered.count(popup) != 0)
                continue;
            answered.insert(popup);
            Click(popup->Control(resources::IDC_LOOKON_AGREE));
            note("agreed");
        }
        auto* players = frame ? dynamic_cast<CMJGamePlayerView*>(frame->GetPlayerView()) : nullptr;
        for (const std::int32_t user : { restore_test::kAskingLooker, restore_test::kOtherLooker }) {
            const std::string name = std::to_string(user);
            if (players && forbidden.count(user) == 0 && exists("forbid-" + name)) {
                forbidden.insert(user);
                players->OnKanPaiPermit(user, 0);
                note("forbade-" + name);
            }
        }
        if (exists("quit"))
            QApplication::exit(0);
    });
    poll.start(20);
    QTimer::singleShot(kGiveUpMs, [] { QApplication::exit(4); });
    const int code = QApplication::exec();
    app.ExitInstance();
    return code;
}
