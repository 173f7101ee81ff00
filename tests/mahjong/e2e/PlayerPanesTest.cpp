// The mahjong player list, chat pane and advert pane against the test hall
// and the test server: the watch permission a seated player gives and takes
// back (menu 1906, the request the server receives, the chat lines, the end
// of every permission with the hand), and the game's chat lines.
#include "client/app/FrameMessages.h"
#include "client/ui/ChatRichEdit.h"
#include "client/ui/ColumnListCtrl.h"
#include "client/ui/GameTableView.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "mahjong/app/MainFrame.h"
#include "mahjong/app/VariantApp.h"
#include "mahjong/dialogs/PlayerDetailDlg.h"
#include "mahjong/notices/ClaimNotices.h"
#include "mahjong/views/AdvertBetView.h"
#include "mahjong/views/MJGameChatView.h"
#include "mahjong/views/MJGamePlayerView.h"
#include "platform/base/WireReader.h"
#include "platform/messages/Messages.h"
#include "platform/ui/Menus.h"
#include "resources/DialogIds.h"
#include "rules/TableRecords.h"
#include "tests/client/e2e/PlayerListDriving.h"
#include "tests/client/e2e/support/ClientSession.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/SharedAssetTree.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace client_e2e;
using testing_support::Gbk;

namespace {

constexpr std::int32_t kLookerHere = 20001; // watches this player's chair
constexpr std::int32_t kLookerThere = 20002; // watches chair 2
// Sits in chair 1: the chat test sets nBanker to 1 and expects this user's name in the line.
constexpr std::int32_t kSeated = 10002;

// Builds expected texts as well as names: 20001 gives 玩家20001, which must match the name the
// hall's table carries for that user.
std::string NameOf(std::int32_t userId)
{
    return "玩家" + std::to_string(userId);
}

void AddLookers(test_hall::HallTable& table)
{
    // The chair argument is what separates the two: kLookerHere shares kChair with this client, so
    // only he may be given permission.
    table.lookers.push_back(test_hall::HallTable::MakePlayer(kLookerHere, table.nTableNo, kChair, true));
    table.lookers.push_back(test_hall::HallTable::MakePlayer(kLookerThere, table.nTableNo, 2, true));
}

class PlayerPanesTest : public testing::Test {
protected:
    // Starts a session, links the assets, runs the client and waits until its panes are filled.
    // The ASSERTs here only leave this function, so a caller has to test HasFatalFailure() before
    // it touches frame, players or chat.
    void Enter(bool lookOn = false, std::function<void(test_hall::HallTable&)> adjust = {})
    {
        SessionOptions options;
        options.lookOn = lookOn;
        // The lookers go in before adjust runs, so a test's own change sees the complete table and
        // can alter them too.
        options.adjustTable = [adjust](test_hall::HallTable& table) {
            AddLookers(table);
            if (adjust)
                adjust(table);
        };
        session = std::make_unique<ClientSession>(options);
        testing_support::LinkSharedAssetTree(MJ_ASSETS_FOLDER, session->ProgramFolder());
        app = std::make_unique<CVariantApp>();
        ASSERT_TRUE(app->InitInstance(session->CommandLine())) << Gbk(session->ClientLog());
        frame = dynamic_cast<CMainFrame*>(app->GetMainFrame());
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(PumpUntil([this] { return frame->TimerIdOf(CGameFrameWnd::kStatsTimer) != 0; }))
            << Gbk(session->ClientLog());
        // The count must be exact: two rows are the lookers of AddLookers, and a look-on session
        // has one row more than a seated one. A test that adds or removes table players has to
        // change these numbers. The visibility check comes first, so List() is not reached before
        // the frame shows.
        ASSERT_TRUE(PumpUntil([this, lookOn] { return frame->isVisible() && List().ItemCount() == (lookOn ? 7 : 6); }))
            << List().ItemCount();
        players = dynamic_cast<CMJGamePlayerView*>(frame->GetPlayerView());
        chat = dynamic_cast<CMJGameChatView*>(frame->GetChatView());
        ASSERT_NE(players, nullptr);
        ASSERT_NE(chat, nullptr);
    }
    void TearDown() override
    {
        // Runs by hand inside some tests and once more from the framework, so it must stand being
        // repeated: after the first run app is null and nothing is left to do. The application
        // exits and goes before the session whose hall and server it talks to. The raw view
        // pointers are not cleared and dangle until the next Enter.
        if (app)
            app->ExitInstance();
        app.reset();
        session.reset();
    }
    // Looks the view up afresh instead of using players, because Enter calls it while players is
    // not yet set.
    CColumnListCtrl& List() { return dynamic_cast<CMJGamePlayerView*>(frame->GetPlayerView())->List(); }
    MenuSeen MenuOf(std::int32_t userId)
    {
        const int row = List().FindItemByData(userId);
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value; a missing user is reported and the code runs on.
        EXPECT_GE(row, 0) << userId;
        return WatchMenu([&] { RightClick(List().viewport(), RowPoint(List(), row)); });
    }
    // The menu's item 1906 for that user's row, then the item chosen.
    void ChooseAllowLook(std::int32_t userId)
    {
        // The right click has to come first: the command below carries only the item's id, so the
        // chosen user can only come from the row just clicked. The menu it returns is not needed
        // here.
        MenuOf(userId);
        SendMessage(players->Handle(), platform::ui::WM_COMMAND, CMJGamePlayerView::kAllowLookItem, 0);
    }
    std::string ChatText() { return chat->ChatText().PlainText(); }
    // The chat pane's lines of a ready report and a watch answer, as the dispatcher reads them.
    void ShowReady(std::span<const std::uint8_t> body)
    {
        std::string why;
        // A record the reader rejects leaves the chat untouched, which the short-record check
        // relies on; the reason in why is dropped.
        if (const auto ready = mjnotice::ReadPlayerReady(body, why))
            chat->ShowGameStarted(*ready);
    }
    void ShowPermission(std::span<const std::uint8_t> body)
    {
        std::string why;
        if (const auto permission = mjnotice::ReadWatchPermission(body, why))
            chat->ShowWatchPermission(*permission);
    }

    // Declared ahead of app, so that plain member destruction would also remove the application
    // before its session.
    std::unique_ptr<ClientSession> session;
    std::unique_ptr<CVariantApp> app;
    // This and the two views below are borrowed from the application, which owns the windows, and
    // are valid only between Enter and TearDown.
    CMainFrame* frame = nullptr;
    CMJGamePlayerView* players = nullptr;
    CMJGameChatView* chat = nullptr;
};

TEST_F(PlayerPanesTest, TheAllowLookItemIsOpenOnlyForALookerOnOfThisChairAndNamesHim)
{
    struct Case {
        bool lookOn;
        std::int32_t user;
        bool enabled;
        std::string text; // GBK
    };
    // Cases with the same lookOn stand together, because each change of it costs a new session. A
    // seated client's item names any looker-on, even one of another chair for whom it is greyed;
    // for seated players, and whenever this client looks on itself, the text has no name.
    const Case cases[] = {
        { false, kLookerHere, true, "允许" + NameOf(kLookerHere) + "看牌" },
        { false, kLookerThere, false, "允许" + NameOf(kLookerThere) + "看牌" },
        { false, kSeated, false, "允许看牌" },
        { false, kUser, false, "允许看牌" },
        { true, kLookerHere, false, "允许看牌" },
        { true, kSeated, false, "允许看牌" },
    };
    bool entered = false;
    bool enteredAsLooker = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.user) + (c.lookOn ? ", this client looks on" : ", this client is seated"));
        // With the six cases above this enters twice: at the first as a seated player and at the
        // fifth as a looker-on. The TearDown before the very first Enter finds nothing to end.
        if (!entered || enteredAsLooker != c.lookOn) {
            TearDown();
            Enter(c.lookOn);
            if (HasFatalFailure())
                return;
            entered = true;
            enteredAsLooker = c.lookOn;
        }
        const MenuSeen seen = MenuOf(c.user);
        ASSERT_TRUE(seen.shown);
        const MenuLine* item = seen.Find(CMJGamePlayerView::kAllowLookItem);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(!item->greyed, c.enabled);
        EXPECT_EQ(Gbk(item->text), Gbk(c.text));
    }
}

TEST_F(PlayerPanesTest, ChoosingTheItemTwiceAllowsThenForbidsTellingTheServerAndTheChatAndTheHandEndEndsIt)
{
    Enter();
    if (HasFatalFailure())
        return;
    // State 1 means a hand is playing; without it the item sends nothing, as the end of this test
    // shows.
    app->TableDesc().SetTableState(1);
    ChooseAllowLook(kLookerHere);
    ServerRequest request;
    ASSERT_TRUE(session->Server().WaitForRequest(MJ_KANPAI_PERMIT, request, kWaitMs));
    // The offsets checked below are the player at 0, his chair at 12, the looker-on at 16 and the
    // flag at 20, which is 1 to allow and 0 to forbid.
    ASSERT_EQ(request.data.size(), 40u);
    EXPECT_EQ(CWireReader::LoadI32(request.data.data()), kUser);
    EXPECT_EQ(CWireReader::LoadI32(request.data.data() + 12), kChair);
    EXPECT_EQ(CWireReader::LoadI32(request.data.data() + 16), kLookerHere);
    EXPECT_EQ(CWireReader::LoadI32(request.data.data() + 20), 1);
    // No answer is asked for, so the permission and the chat line checked next come from the
    // client's own action.
    EXPECT_EQ(request.wantResponse, 0);
    EXPECT_TRUE(players->IsWatchAllowed(kLookerHere));
    const std::string allowed = NameOf(kUser) + "允许" + NameOf(kLookerHere) + "看牌";
    EXPECT_NE(ChatText().find(allowed), std::string::npos) << Gbk(ChatText());
    EXPECT_EQ(Gbk(MenuOf(kLookerHere).Find(CMJGamePlayerView::kAllowLookItem)->text),
        Gbk("禁止" + NameOf(kLookerHere) + "看牌"));

    ChooseAllowLook(kLookerHere);
    ASSERT_TRUE(session->Server().WaitForRequest(MJ_KANPAI_PERMIT, request, kWaitMs));
    EXPECT_EQ(CWireReader::LoadI32(request.data.data() + 20), 0);
    EXPECT_FALSE(players->IsWatchAllowed(kLookerHere));
    EXPECT_NE(ChatText().find(NameOf(kUser) + "禁止" + NameOf(kLookerHere) + "看牌"), std::string::npos)
        << Gbk(ChatText());

    // Allowed again, then the hand ends: every permission goes with it.
    ChooseAllowLook(kLookerHere);
    ASSERT_TRUE(session->Server().WaitForRequest(MJ_KANPAI_PERMIT, request, kWaitMs));
    EXPECT_TRUE(players->IsWatchAllowed(kLookerHere));
    // A zeroed result with only the chair count set is enough to end the hand: it clears the
    // permissions and also the playing state.
    rules::GameResultRecord result {};
    result.nChairCount = 4;
    players->ApplyRoundResult(result);
    EXPECT_FALSE(players->IsWatchAllowed(kLookerHere));
    EXPECT_EQ(app->TableDesc().IsPlaying(), 0) << "no game is playing after the hand";
    EXPECT_EQ(Gbk(MenuOf(kLookerHere).Find(CMJGamePlayerView::kAllowLookItem)->text),
        Gbk("允许" + NameOf(kLookerHere) + "看牌"));
    ChooseAllowLook(kLookerHere);
    // The condition never holds, so this pumps messages for the full 200 ms and gives a wrongly
    // sent request time to arrive before the count.
    PumpUntil([] { return false; }, 200);
    // The three are allow, forbid and allow again; the fourth choice adds none.
    EXPECT_EQ(session->Server().CountRequests(MJ_KANPAI_PERMIT), 3) << "without a game playing the item sends nothing";
}

TEST_F(PlayerPanesTest, APermissionGoesOnlyForALookerOnWatchingThisChairAndNeverFromALookerOn)
{
    for (const bool lookOn : { false, true }) {
        SCOPED_TRACE(lookOn ? "this client looks on" : "this client is seated");
        Enter(lookOn);
        if (HasFatalFailure())
            return;
        // As the look-on pop-up sends its answers.
        for (const std::int32_t user : { kLookerThere, kSeated, 0 })
            SendMessage(players->Handle(), WM_MJ_KANPAI_PERMIT, static_cast<WPARAM>(user), 1);
        // Sent only when this client looks on, since from a seated one this same user would be a
        // valid choice.
        if (lookOn)
            SendMessage(players->Handle(), WM_MJ_KANPAI_PERMIT, static_cast<WPARAM>(kLookerHere), 1);
        PumpUntil([] { return false; }, 200);
        EXPECT_EQ(session->Server().CountRequests(MJ_KANPAI_PERMIT), 0);
        // Both the allowing and the forbidding line contain this word, so its absence rules out
        // either.
        EXPECT_EQ(ChatText().find("看牌"), std::string::npos) << Gbk(ChatText());
        // Ends this round's client before the next Enter replaces the session under it.
        TearDown();
    }
}

TEST_F(PlayerPanesTest, TheChatPaneWritesAPlayerStartedAndTheHandsOpeningAndResultLines)
{
    Enter();
    if (HasFatalFailure())
        return;
    std::uint8_t ready[16] = {};
    const std::int32_t user = kSeated;
    std::memcpy(ready, &user, 4);
    ShowReady(ready);
    EXPECT_NE(ChatText().find(" " + NameOf(kSeated)), std::string::npos) << Gbk(ChatText());
    EXPECT_NE(ChatText().find("已经开始"), std::string::npos);
    const std::size_t before = ChatText().size();
    // Three bytes cannot hold even the four-byte user id at the front of the record.
    ShowReady(std::span<const std::uint8_t>(ready, 3));
    EXPECT_EQ(ChatText().size(), before) << "a short record writes nothing";

    // A reference into the application's own table image, not a copy: the values written here are
    // what the chat pane reads for its lines.
    auto& image = *reinterpret_cast<rules::TableSnapshotRecord*>(app->TableDesc().GetTableImage().data());
    image.header.nBoutCount = 5;
    // Chair 1 is where kSeated sits, hence his name after 庄 in the opening line.
    image.header.nBanker = 1;
    chat->ShowRoundLine();
    EXPECT_NE(ChatText().find("【第5局】庄：" + NameOf(kSeated)), std::string::npos) << Gbk(ChatText());
    chat->ShowHandResult(app->TableDesc().GetResult());
    EXPECT_NE(ChatText().find("【第5局】胡："), std::string::npos) << Gbk(ChatText());

    // Entering a table where a hand runs: the welcome line, then the hand's opening line.
    image.header.nBoutCount = 6;
    // Searching from the text's present length keeps lines written earlier from matching.
    const std::size_t entered = ChatText().size();
    SendMessage(chat->Handle(), WM_TABLE_ENTERED, 0, 0);
    EXPECT_EQ(ChatText().find("【第6局】", entered), std::string::npos) << "no hand playing, no opening line";
    app->TableDesc().SetTableState(1);
    const std::size_t again = ChatText().size();
    SendMessage(chat->Handle(), WM_TABLE_ENTERED, 0, 0);
    const std::size_t welcome = ChatText().find("欢迎来到", again);
    ASSERT_NE(welcome, std::string::npos) << Gbk(ChatText());
    EXPECT_GT(ChatText().find("【第6局】庄：", again), welcome) << Gbk(ChatText());
}

TEST_F(PlayerPanesTest, NamesInTheGamesLinesCannotMakeALink)
{
    // A name in the form of the chat's link markup, with a plain character after it that stays to
    // be looked for.
    const std::string linking = "<l=http://x,e=lp>坏";
    Enter(false, [&](test_hall::HallTable& table) {
        for (PlayerRecord& player : table.players)
            if (player.nUserId == kSeated)
                std::snprintf(player.szUserName, sizeof player.szUserName, "%s", linking.c_str());
    });
    if (HasFatalFailure())
        return;
    std::uint8_t ready[mjnotice::PlayerReady::kSize] = {};
    const std::int32_t user = kSeated;
    std::memcpy(ready, &user, 4);
    ShowReady(ready);
    std::uint8_t permission[mjnotice::WatchPermission::kSize] = {};
    std::memcpy(permission, &user, 4);
    // The same user stands as both the player at 0 and the looker-on at 16, so the name enters the
    // permission line in both places.
    std::memcpy(permission + 16, &user, 4);
    ShowPermission(permission);
    // Shows that the name really was written; without this, a count of zero links could come from
    // an empty pane.
    EXPECT_NE(ChatText().find("坏"), std::string::npos) << Gbk(ChatText());
    EXPECT_EQ(chat->ChatText().LinkCount(), 0u);
}

TEST_F(PlayerPanesTest, TheHallsDetailsFillThePopUpLeftOfThePlayerListAndRefreshAsksAgain)
{
    Enter();
    if (HasFatalFailure())
        return;
    // Takes a row of the list, not a user id, hence the lookup. The window appears only once the
    // hall has answered, so the test pumps for it.
    players->ShowPlayerInfo(List().FindItemByData(kSeated));
    ASSERT_TRUE(PumpUntil([this] { return app->PlayerDetail() != nullptr && app->PlayerDetail()->isVisible(); }))
        << Gbk(session->ClientLog());
    CPlayerDetailDlg& dialog = *app->PlayerDetail();
    EXPECT_EQ(Gbk(dialog.ControlText(resources::IDC_DETAIL_NAME)), Gbk(NameOf(kSeated)));
    const QWidget& list = dynamic_cast<QWidget&>(*frame->GetPlayerView());
    // QRect::right() is the last pixel inside, so one is added to get the outer edge: left 100 and
    // width 200 give 299, and the edge is 300.
    EXPECT_EQ(dialog.geometry().right() + 1, list.mapToGlobal(QPoint(0, 0)).x() - CMJGameApp::kDetailGap);
    EXPECT_EQ(dialog.geometry().top(), frame->GetTableView()->mapToGlobal(QPoint(0, 0)).y());

    // A looker-on's details name the player he watches; the same window shows them.
    players->ShowPlayerInfo(List().FindItemByData(kLookerThere));
    // The window is already visible from the first player, so the wait is for the changed name.
    ASSERT_TRUE(PumpUntil([&] { return dialog.ControlText(resources::IDC_DETAIL_NAME) == NameOf(kLookerThere); }));
    EXPECT_EQ(app->PlayerDetail(), &dialog);
    EXPECT_EQ(Gbk(dialog.ControlText(resources::IDC_DETAIL_WATCHING)), Gbk(app->Seats().GetSeatName(2)));

    dialog.SendCommand(resources::IDC_DETAIL_CLOSE);
    EXPECT_FALSE(dialog.isVisible());
    // Closing only hid the window, so it still takes commands.
    dialog.SendCommand(resources::IDC_DETAIL_REFRESH);
    ASSERT_TRUE(PumpUntil([&] { return dialog.isVisible(); })) << "the hall's answer shows it again";
}

} // namespace
