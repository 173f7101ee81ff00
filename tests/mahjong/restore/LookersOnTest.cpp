// Lookers-on: one joins a running hand and sees it rebuilt, hidden, without
// a presence report; he asks to watch, the watched player (in a process of
// his own) agrees through his pop-up, the server sends the hand and it shows
// face up; the player's forbid of another looker-on leaves it so, his forbid
// of this one hides it. At each step the table is the server's.
#include "client/ui/ChatRichEdit.h"
#include "mahjong/views/MJGameChatView.h"
#include "platform/base/GbkText.h"
#include "tests/mahjong/restore/RestoreRig.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

using namespace client_e2e;
using namespace restore_test;
using testing_support::Gbk;

namespace {

constexpr DWORD kPeerMs = 45000;

class LookersOnTest : public RestoreRig {
protected:
    void StartPeer()
    {
        std::string program = MJ_WATCH_PEER;
        std::string folder = control.Path();
        std::string port = std::to_string(Server().Port());
        char* argv[] = { program.data(), folder.data(), port.data(), nullptr };
        ASSERT_EQ(::posix_spawn(&peer, program.c_str(), nullptr, nullptr, argv, environ), 0);
    }
    bool PeerNoted(const std::string& name) const { return std::filesystem::exists(control.Path() + "/" + name); }
    void TellPeer(const std::string& name) const { std::ofstream(control.Path() + "/" + name) << "1\n"; }
    // The peer's exit status, or -1 when it had to be ended.
    int EndPeer()
    {
        if (peer <= 0)
            return -1;
        TellPeer("quit");
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (::waitpid(peer, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(peer, SIGKILL);
                ::waitpid(peer, &status, 0);
                peer = -1;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        peer = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void TearDown() override
    {
        EndPeer();
        RestoreRig::TearDown();
    }
    // The watched player holds his turn: he caught and has not thrown.
    bool WatchedPlayersTurn()
    {
        bool waiting = false;
        Server().Game().Inspect([&](CServerTable& table) {
            int tiles[64];
            waiting = table.GetCurrentChair() == 0 && table.GetHandTiles(0, tiles, 64) == 14;
        });
        return waiting;
    }
    std::string Chat()
    {
        auto* chat = dynamic_cast<CMJGameChatView*>(app->GetMainFrame()->GetChatView());
        return chat ? platform::GbkToUtf8(chat->ChatText().PlainText()) : std::string();
    }
    std::size_t ShownIds() { return ClientView(app->Scene(), -1).ownHand.size(); }

    testing_support::TempDir control;
    pid_t peer = -1;
};

TEST_F(LookersOnTest, ALookerOnJoiningMidHandIsShownTheHandWhenAllowedAndLosesItOnlyWhenHeIsForbidden)
{
    // Chair 1 deals and throws; the watched player at chair 0 catches and holds his turn.
    const TableGameSettings table = ServerTable({ 1, 2, 3 }, 1);
    server = Session(kAskingLooker, 0, true, &table, { { kAskingLooker, 0 }, { kOtherLooker, 0 } });
    StartPeer();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(PumpUntil([&] { return PeerNoted("entered"); }, kPeerMs)) << "the watched player never entered";
    ASSERT_TRUE(PumpUntil([&] { return WatchedPlayersTurn(); }, 120000)) << "the hand never came to chair 0";

    StartClient(*server);
    if (HasFatalFailure())
        return;
    CVariantScene& scene = app->Scene();
    ASSERT_TRUE(PumpUntil([&] { return scene.PlayingFlag() != 0; })) << "the running hand is not shown";
    EXPECT_EQ(app->Scene().restores, 1);
    ExpectTableEqualsTheServers(0, false);
    EXPECT_EQ(ShownIds(), 0U) << "the watched hand is hidden";
    EXPECT_EQ(Server().CountRequests(MJ_PLAYER_PRESENCE), 0) << "a looker-on reports no presence";

    scene.AskToWatch();
    ServerRequest ask;
    ASSERT_TRUE(Server().WaitForRequest(MJ_KANPAI_ASK, ask, kWaitMs)) << "the request reaches the server";
    ASSERT_TRUE(PumpUntil([&] { return ShownIds() == 14; }, kPeerMs)) << "the hand never came";
    EXPECT_TRUE(PeerNoted("agreed"));
    ExpectTableEqualsTheServers(0, true);

    TellPeer("forbid-" + std::to_string(kOtherLooker));
    const std::string otherForbidden = platform::GbkToUtf8("禁止玩家" + std::to_string(kOtherLooker) + "看牌");
    ASSERT_TRUE(PumpUntil([&] { return Chat().find(otherForbidden) != std::string::npos; })) << Chat();
    EXPECT_EQ(ShownIds(), 14U) << "another looker-on's forbid leaves this one's view";

    TellPeer("forbid-" + std::to_string(kAskingLooker));
    ASSERT_TRUE(PumpUntil([&] { return ShownIds() == 0; })) << "his own forbid hides it";
    ExpectTableEqualsTheServers(0, false);
    EXPECT_EQ(EndPeer(), 0);
}

} // namespace
