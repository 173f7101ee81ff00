// A dropped connection: the server closes the connection of the mahjong
// program at chair 0 (started by its hall under Xvfb) in the middle of a
// hand; the program tells its player to come back and ends; its hall
// starts it again for the same chair, and it enters, rebuilds the running
// hand and reports that it is back. The client at chair 1 (in this
// process, with a hall of its own) reads both in its chat, and its table is
// the server's; dropped in its turn, it shows the words of a dropped line.
#include "client/net/GameRequestCodes.h"
#include "client/ui/ChatRichEdit.h"
#include "client/ui/ModelessMsgBox.h"
#include "mahjong/views/MJGameChatView.h"
#include "platform/base/GbkText.h"
#include "tests/mahjong/restore/RestoreRig.h"
#include "tests/mahjong/restore/XvfbDisplay.h"

using namespace client_e2e;
using namespace restore_test;
using testing_support::Gbk;

namespace {

constexpr int kDropped = 0; // the program's chair
constexpr int kWatching = 1; // the chair of the client in this process
constexpr DWORD kProgramMs = 45000; // a program under a loaded machine starts its browser slowly

class DroppedConnectionTest : public RestoreRig {
protected:
    // The program on the virtual display, with its own hall's endpoint.
    void LaunchProgram()
    {
        ScopedEnvironment environment;
        environment.Set("DISPLAY", display.Name());
        environment.Set("QT_QPA_PLATFORM", "xcb");
        environment.Set("XDG_RUNTIME_DIR", server->RuntimeFolder());
        ASSERT_TRUE(server->Hall().Launch(platform::Utf8ToGbk(program)));
    }
    std::string Chat()
    {
        auto* chat = dynamic_cast<CMJGameChatView*>(app->GetMainFrame()->GetChatView());
        return chat ? chat->ChatText().PlainText() : std::string();
    }
    bool OwnTurn()
    {
        CVariantScene& scene = app->Scene();
        return scene.PlayingFlag() != 0 && scene.Hand(mjscene::kOwnPosition, 0).bPresent != 0
            && scene.StateBlock().nClockTarget == 6;
    }

    XvfbDisplay display;
    std::string program;
};

TEST_F(DroppedConnectionTest, TheProgramDroppedMidHandEndsComesBackRebuildsTheHandAndTheOtherClientHearsIt)
{
    ASSERT_TRUE(display.Ok()) << display.Error();
    // Chairs 3 and 2 play first; the client here at chair 1 then holds the
    // turn for as long as the program needs to end and come back (its box's
    // 30 s and two starts of its browser, a minute and more on a loaded machine).
    TableGameSettings table = ServerTable({ 2, 3 }, 3);
    table.throwSeconds = 300;
    server = Session(UserAt(kDropped), kDropped, false, &table);
    program = server->InstallProgram(MAHJONG_CLIENT_PROGRAM);
    LaunchProgram();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(server->Hall().WaitForGameWindow(kProgramMs)) << Gbk(server->ClientLog());
    ServerRequest enter;
    ASSERT_TRUE(Server().WaitForRequest(GAME_ENTER, enter, kProgramMs));
    sessions.push_back(Session(UserAt(kWatching), kWatching, false, nullptr));
    StartClient(*sessions.back());
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(PumpUntil([&] { return OwnTurn(); }, 120000)) << "the turn never came to chair 1";
    EXPECT_GE(ClientView(app->Scene(), -1).chairs[3].discards.size(), 1U) << "the hand is under way";

    ASSERT_TRUE(Server().Game().CloseSeatedClient(kDropped));
    const std::string left = platform::GbkToUtf8("玩家10001离开了游戏!");
    EXPECT_TRUE(PumpUntil([&] { return platform::GbkToUtf8(Chat()).find(left) != std::string::npos; })) << Gbk(Chat());
    // The program's box counts its 30 s, then the program closes and reports it.
    ASSERT_TRUE(PumpUntil([&] { return !server->Hall().ExitReports().empty(); }, 50000)) << Gbk(server->ClientLog());
    EXPECT_EQ(server->Hall().ExitReports().front().report.nGameRanAtDisconnect, 1)
        << "a seated player's line dropped in a running hand";
    EXPECT_NE(server->ClientLog().find("the connection to the server is lost (game running: 1)"), std::string::npos)
        << Gbk(server->ClientLog());
    ASSERT_TRUE(server->Hall().WaitForClientGone(kWaitMs));
    EXPECT_EQ(Server().CountRequests(MJ_PLAYER_PRESENCE), 0);

    // Started again for the same chair: it enters the running hand and is back.
    LaunchProgram();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(PumpUntil([&] { return Server().CountRequests(GAME_ENTER) == 3; }, kProgramMs))
        << Gbk(server->ClientLog());
    ASSERT_TRUE(PumpUntil([&] { return Server().CountRequests(MJ_PLAYER_PRESENCE) == 1; }, kProgramMs))
        << "the rebuilt hand reports the player back";
    const std::string back = platform::GbkToUtf8("玩家10001重新回到了游戏!");
    EXPECT_TRUE(PumpUntil([&] { return platform::GbkToUtf8(Chat()).find(back) != std::string::npos; })) << Gbk(Chat());
    ASSERT_TRUE(OwnTurn()) << "the table waited for chair 1 all along";
    ExpectTableEqualsTheServers(kWatching, true);
    EXPECT_EQ(app->Scene().restores, 0) << "the client that stayed rebuilt nothing";

    // This client's own line dropped in its turn: the words that send it back.
    ASSERT_TRUE(Server().Game().CloseSeatedClient(kWatching));
    ASSERT_TRUE(PumpUntil([] { return OpenModelessBox() != nullptr; }));
    EXPECT_EQ(Gbk(OpenModelessBox()->Settings().message),
        Gbk("断线了！请尽快重入房间续玩。\r\n\r\n您的位置【测试房间_测试大厅】。"));

    // The program leaves as a player does.
    ASSERT_TRUE(server->Hall().SendLeaveRequest(UserAt(kDropped), kDropped));
    EXPECT_TRUE(server->Hall().WaitForClientGone(kWaitMs));
}

} // namespace
