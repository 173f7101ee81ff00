// The generic client's player list against the test hall and the test game
// server: the rows the table brings, comings, goings and scores kept on the
// right rows, the greeting, the hall's details, the context menu with the
// call, and the look-on request pop-up.
#include "client/generic/GenericGameApp.h"
#include "client/net/GameRequestCodes.h"
#include "client/net/NotifyCodes.h"
#include "client/panes/GamePlayerView.h"
#include "client/panes/LookOnRequestWnd.h"
#include "client/records/ServerUserRecord.h"
#include "client/ui/ChatRichEdit.h"
#include "client/ui/ColumnListCtrl.h"
#include "client/ui/HyperLink.h"
#include "client/ui/IconMenuItem.h"
#include "platform/base/GbkText.h"
#include "platform/messages/Messages.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiText.h"
#include "resources/DialogIds.h"
#include "resources/MenuIds.h"
#include "rules/TableRecords.h"
#include "tests/client/e2e/PlayerListDriving.h"
#include "tests/client/e2e/support/ClientSession.h"
#include "tests/support/AudioRecorder.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/SoundFixtures.h"
#include "tools/make-assets/AssetMaker.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

using namespace client_e2e;
using platform::ui::ActivePopupMenu;
using platform::ui::MF_BYPOSITION;
using platform::ui::MF_GRAYED;
using testing_support::AudioEvent;
using testing_support::Gbk;

namespace {

// Starts the generic client against the test hall and game server and checks its player list from
// outside: by cells, portraits, menus, chat text and what arrives at the servers. Enter brings up
// session, resources, app and pane in that order; the tests then push notices or send mouse and
// key events. What crosses the connection arrives later, so a test waits with PumpUntil before it
// reads the outcome. Rows are mostly found by user id through RowOf, because their numbers shift
// as players come and go. The last test drives the look-on pop-up by a fake clock instead of real
// time.
constexpr std::int32_t kLooker = 20001;

// Builds a zeroed body and copies each 32-bit word to its byte offset, in the host's byte order.
// Each offset plus 4 must stay within size, as nothing checks it. For example, { 28, kTable } in a
// body of 32 fills the last four bytes.
std::vector<std::uint8_t> Words(std::size_t size, std::initializer_list<std::pair<std::size_t, std::int32_t>> words)
{
    std::vector<std::uint8_t> body(size, 0);
    for (const auto& [offset, word] : words)
        std::memcpy(body.data() + offset, &word, 4);
    return body;
}

// The scores notice: a count, then 52-byte items (user at 16, score at 24, silver at 28).
std::vector<std::uint8_t> ScoresNotice(std::initializer_list<std::array<std::int32_t, 3>> items)
{
    // Two items give 4 + 2 * 52 = 108 bytes with a 2 in the first word; fields not set below stay
    // zero.
    std::vector<std::uint8_t> body = Words(4 + 52 * items.size(), { { 0, static_cast<std::int32_t>(items.size()) } });
    // Items start right after the count: the first at 4, the second at 56, so the second one's
    // score lies at 56 + 24 = 80.
    std::size_t at = 4;
    for (const auto& [user, score, silver] : items) {
        std::memcpy(body.data() + at + 16, &user, 4);
        std::memcpy(body.data() + at + 24, &score, 4);
        std::memcpy(body.data() + at + 28, &silver, 4);
        at += 52;
    }
    return body;
}

// sendEvent delivers at once, so the handler has run when this returns. The buttons argument is
// what is still held after the event: the left button for a press, none for a release.
void SendMouse(QWidget* to, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, to->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

// The events go to the viewport, because an item view takes its mouse input there and RowPoint
// gives viewport coordinates.
void ClickRow(CColumnListCtrl& list, int row)
{
    const QPoint at = RowPoint(list, row);
    SendMouse(list.viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(list.viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// Follows the sequence Qt delivers for a real double click: press, release, double-click in place
// of the second press, release. The row therefore gets its single click first as well.
void DoubleClickRow(CColumnListCtrl& list, int row)
{
    ClickRow(list, row);
    const QPoint at = RowPoint(list, row);
    SendMouse(list.viewport(), QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    SendMouse(list.viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// The event goes to the list itself and its point names no row, so the menu has to be chosen by
// the selection.
void MenuKey(QWidget* list)
{
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), list->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(list, &event);
}

// Whether the audio layer was asked to play that resource (started, or dropped behind another).
bool WasPlayed(testing_support::AudioRecorder& recorder, int resourceId)
{
    // Searched for as a part of the event's label, so a folder in front of the file name does no
    // harm.
    const std::string file = std::to_string(resourceId) + ".wav";
    return PumpUntil(
        [&] {
            // End events are passed over, so that only a request to play counts.
            for (const AudioEvent& event : recorder.Events())
                if (event.kind != AudioEvent::kEnded && event.label.find(file) != std::string::npos)
                    return true;
            return false;
        },
        3000);
}

// One client run for each test. Enter has to succeed before the helpers below are used, since they
// go through app and pane.
class PlayerListTest : public testing::Test {
protected:
    void Enter(SessionOptions options = {})
    {
        session = std::make_unique<ClientSession>(options);
        const std::string folder = session->ProgramFolder();
        std::filesystem::create_directories(folder + "res/sound");
        // Writes short tones under the file names the sounds are asked for by; WasPlayed later
        // looks for the same names.
        for (int id :
            { CGamePlayerView::kCallSound, CGamePlayerView::kLookOnRequestSound, CLookOnRequestWnd::kAnswerSound })
            testing_support::WriteFile(
                folder + "res/sound/" + std::to_string(id) + ".wav", testing_support::ToneWave(40));
        AssetMakerReport report;
        std::string error;
        // The pictures must be in the program folder before the app starts; the tests read icon
        // 151 and bitmap 162 from this set.
        for (const char* resources : { "res/bitmap", "res/icon" })
            ASSERT_TRUE(
                MakeAssets(std::filesystem::path(MJ_ASSETS_FOLDER) / resources, folder + resources, report, error))
                << error;
        app = std::make_unique<CGenericGameApp>();
        ASSERT_TRUE(app->InitInstance(session->CommandLine())) << Gbk(session->ClientLog());
        ASSERT_TRUE(PumpUntil([this] { return app->Frame()->TimerIdOf(CGameFrameWnd::kStatsTimer) != 0; }))
            << Gbk(session->ClientLog());
        // Row positions and the frame's geometry are used later, so the frame has to be on screen
        // first.
        ASSERT_TRUE(PumpUntil([this] { return app->Frame()->isVisible(); }));
        pane = app->Frame()->PlayerList();
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        // The client goes first, while the servers it is connected to still exist.
        app.reset();
        session.reset();
    }
    CColumnListCtrl& List() { return pane->List(); }
    // Negative when the user has no row; the tests wait on that to see a row go.
    int RowOf(std::int32_t userId) { return List().FindItemByData(userId); }
    // The column is found by its title, because a silver room orders the columns differently.
    std::string Cell(int row, const char* gbkTitle) { return List().GetItemText(row, List().FindColumn(gbkTitle)); }
    std::vector<std::string> Titles()
    {
        std::vector<std::string> titles;
        for (int c = 0; c < List().ColumnCount(); ++c)
            titles.push_back(List().ColumnTitle(c));
        return titles;
    }
    // Converted from Qt's text so that it compares directly with the names in the player records.
    std::string ChatInput() { return platform::ui::FromQString(app->Frame()->ChatPane()->Input()->currentText()); }
    MenuSeen MenuOnRow(int row, bool chooseLast = false)
    {
        // WatchMenu queues its look at the menu before it sends this click, so the look happens
        // while the open menu is being tracked. On return the items are noted and the menu has
        // been left or its last item chosen.
        return WatchMenu([&] { RightClick(List().viewport(), RowPoint(List(), row)); }, chooseLast);
    }

    std::unique_ptr<ClientSession> session;
    std::unique_ptr<CGenericGameApp> app;
    // Borrowed from the app's frame, not owned; it must not be used once TearDown has released the
    // app.
    CGamePlayerView* pane = nullptr;
};

// Lookers-on of the hall's table: one watching chair 2 and one without a name.
void AddLookers(test_hall::HallTable& table)
{
    // The arguments are user, table, chair and whether he looks on, so this one watches the player
    // at chair 2.
    table.lookers.push_back(test_hall::HallTable::MakePlayer(kLooker, table.nTableNo, 2, true));
    PlayerRecord nameless = test_hall::HallTable::MakePlayer(kLooker + 1, table.nTableNo, 1, true);
    // The user id stays valid and only the name is emptied, so a missing row for him can come only
    // from the missing name.
    std::memset(nameless.szUserName, 0, sizeof nameless.szUserName);
    table.lookers.push_back(nameless);
}

TEST_F(PlayerListTest, TheTableListsSeatsThenLookersOnAndAClickGreetsADoubleClickAsksTheHall)
{
    SessionOptions options;
    // Set before Enter, because the session is built from the options there.
    options.adjustTable = AddLookers;
    Enter(options);

    EXPECT_EQ(Titles(), (std::vector<std::string> { "用户名", "级别", "积分", "银子", "旁观对象" }))
        << Gbk(List().ColumnTitle(1));
    ASSERT_EQ(List().ItemCount(), 5) << "four seats and the named looker-on";
    const int side = app->IsSmallScreen() ? 16 : 32;
    QImage noPortrait(QString::fromStdString(session->ProgramFolder() + "res/icon/151.ico"), "ICO");
    ASSERT_FALSE(noPortrait.isNull());
    // The expected picture takes two steps on a small screen, first to 32 and then to 16 pixels.
    // Smooth scaling straight to 16 could give other pixels, and the comparison below is exact.
    noPortrait = noPortrait.convertToFormat(QImage::Format_ARGB32)
                     .scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (side != 32)
        noPortrait = noPortrait.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // QImage equality needs the same format on both sides, so both are brought to this one.
    noPortrait = noPortrait.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Row and chair number agree here only because the table has just arrived and nobody has left
    // or sat again.
    for (int row = 0; row < 4; ++row) {
        const PlayerRecord* seat = app->Seats().Seat(row);
        EXPECT_EQ(List().GetItemData(row), seat->nUserId);
        EXPECT_EQ(Gbk(Cell(row, "用户名")), Gbk(seat->szUserName));
        EXPECT_EQ(Gbk(Cell(row, "级别")), Gbk(seat->szLevelName));
        EXPECT_EQ(Cell(row, "积分"), std::to_string(seat->nScore));
        EXPECT_EQ(Cell(row, "银子"), std::to_string(seat->nSilver));
        EXPECT_TRUE(List().HasItemImage(row)) << "a seated player has his portrait";
        // The hall has no portrait pictures: every seat shows the program's icon 151.
        EXPECT_EQ(List().ItemImage(row, side).convertToFormat(QImage::Format_ARGB32_Premultiplied), noPortrait) << row;
        // Only the user's own row is bold.
        EXPECT_EQ(List().ItemFont(row).bold(), seat->nUserId == kUser) << row;
        EXPECT_EQ(Cell(row, "旁观对象"), "");
    }
    EXPECT_EQ(List().GetItemData(4), kLooker);
    EXPECT_FALSE(List().HasItemImage(4)) << "no portrait for a looker-on";
    // The looker-on watches chair 2, so his row names the player sitting there.
    EXPECT_EQ(Gbk(Cell(4, "旁观对象")), Gbk(app->Seats().Seat(2)->szUserName));

    ClickRow(List(), 1);
    EXPECT_EQ(Gbk(ChatInput()), Gbk(std::string(app->Seats().Seat(1)->szUserName) + ","));

    DoubleClickRow(List(), 2);
    EXPECT_EQ(pane->ContextRow(), 2);
    // The hall gets other messages too, so all are searched for the one that asks about row 2's
    // user and carries the frame's handle.
    EXPECT_TRUE(PumpUntil([&] {
        for (const test_hall::ReceivedMessage& message : session->Hall().Messages())
            if (message.message == WM_HALL_PLAYER_INFO && message.lParam == kUser + 2
                && message.wParam == app->Frame()->Handle())
                return true;
        return false;
    }));
}

TEST_F(PlayerListTest, AUserWhoSitsAgainMovesToTheEndAndScoresAndResultsStillReachHisOwnRow)
{
    SessionOptions options;
    options.adjustTable = AddLookers;
    Enter(options);
    ASSERT_EQ(RowOf(kUser + 1), 1);

    // He leaves chair 1 and sits there again: his row is the last.
    ASSERT_EQ(
        session->Server().PushNotice(GAME_PLAYER_LEFT, Words(32, { { 0, kUser + 1 }, { 4, 1 }, { 28, kTable } })), 1);
    // His old row must be gone before he sits again, or the next wait for his row would be met at
    // once by the old one.
    ASSERT_TRUE(PumpUntil([this] { return RowOf(kUser + 1) < 0; }));
    ServerUserRecord again;
    ToServerUserRecord(again, test_hall::HallTable::MakePlayer(kUser + 1, kTable, 1, false));
    ASSERT_EQ(session->Server().PushNotice(GAME_PLAYER_SAT, again.ToBytes()), 1);
    ASSERT_TRUE(PumpUntil([this] { return RowOf(kUser + 1) >= 0; }));
    // Of five rows, 1 is removed: user kUser + 2 moves from 2 to 1, the looker-on from 4 to 3, and
    // the returning player is added as 4, behind the looker-on.
    EXPECT_EQ(RowOf(kUser + 1), List().ItemCount() - 1);
    EXPECT_EQ(RowOf(kUser + 2), 1);

    // The scores of the two players go to their own rows, not to the rows of their item numbers.
    ASSERT_EQ(
        session->Server().PushNotice(GAME_SCORES, ScoresNotice({ { kUser + 1, 555, 7001 }, { kUser + 2, 666, 7002 } })),
        1);
    // Waits for the second item of the notice, so that the first item can be read without a wait
    // of its own.
    ASSERT_TRUE(PumpUntil([&] { return Cell(RowOf(kUser + 2), "积分") == "666"; }));
    EXPECT_EQ(Cell(RowOf(kUser + 1), "积分"), "555");
    EXPECT_EQ(Cell(RowOf(kUser + 1), "银子"), "7001");
    EXPECT_EQ(Cell(0, "积分"), std::to_string(app->FindPlayer(kUser)->nScore)) << "the own row is untouched";

    // The hand's result by chair: chair 1's row is found by its user, and a
    // chair count beyond the seats stops at the eighth.
    rules::GameResultRecord result {};
    result.nChairCount = 99;
    // The new score is 500 - 20 = 480 and the new silver 7000 + 300 = 7300. The old values differ
    // on purpose from the 555 and 7001 now in the row: adding to those would give 535 and 7301, so
    // the checks show that the record's own old values count.
    result.nOldScores[1] = 500;
    result.nScoreDeltas[1] = -20;
    result.nOldDeposits[1] = 7000;
    result.nDepositDeltas[1] = 300;
    result.nNewLevels[1] = 3;
    std::strcpy(result.szLevelNames[1], "高手");
    pane->ApplyRoundResult(result);
    const int row = RowOf(kUser + 1);
    EXPECT_EQ(Cell(row, "积分"), "480");
    EXPECT_EQ(Cell(row, "银子"), "7300");
    EXPECT_EQ(Gbk(Cell(row, "级别")), Gbk("高手"));
    // The player's record has to follow the row, since the menu and other readers take their
    // values from it.
    EXPECT_EQ(app->FindPlayer(kUser + 1)->nScore, 480);
    EXPECT_EQ(app->FindPlayer(kUser + 1)->nLevelCode, 3);
    // A looker-on holds no chair in the result, so his score stays as it was.
    EXPECT_EQ(Cell(RowOf(kLooker), "积分"), std::to_string(app->FindPlayer(kLooker)->nScore));

    // A looker-on who leaves loses his row and his record.
    ASSERT_EQ(session->Server().PushNotice(GAME_LOOKER_LEFT, Words(16, { { 0, kLooker } })), 1);
    ASSERT_TRUE(PumpUntil([this] { return RowOf(kLooker) < 0; }));
    EXPECT_EQ(app->FindPlayer(kLooker), nullptr);
}

TEST_F(PlayerListTest, ASilverRoomPutsSilverFirstInTheColumnsAndInTheMenu)
{
    SessionOptions options;
    options.roomFlags = RoomBlock::kRoomFlagSilver;
    Enter(options);
    EXPECT_EQ(Titles(), (std::vector<std::string> { "用户名", "银子", "级别", "积分", "旁观对象" }))
        << Gbk(List().ColumnTitle(1));

    const MenuSeen menu = MenuOnRow(1);
    ASSERT_TRUE(menu.shown);
    using namespace resources;
    // The zeros are the dividing lines between the groups. Silver stands before level and score,
    // in the same order as the columns.
    EXPECT_EQ(menu.Ids(),
        (std::vector<UINT> { ID_PLAYER_HELLO, 0, ID_PLAYER_DETAILS, 0, ID_PLAYER_SILVER, ID_PLAYER_LEVEL,
            ID_PLAYER_SCORE, 0, ID_PLAYER_ALLOW_LOOK, 0, ID_PLAYER_CALL }));
    const PlayerRecord* player = app->FindPlayer(kUser + 1);
    EXPECT_EQ(Gbk(menu.Find(ID_PLAYER_HELLO)->text), Gbk(app->Seats().GetUserDisplayName(kUser + 1)));
    EXPECT_EQ(Gbk(menu.Find(ID_PLAYER_SILVER)->text), Gbk("银子：" + std::to_string(player->nSilver) + "两"));
    EXPECT_EQ(Gbk(menu.Find(ID_PLAYER_LEVEL)->text), Gbk("级别：" + std::string(player->szLevelName)));
    EXPECT_EQ(Gbk(menu.Find(ID_PLAYER_SCORE)->text), Gbk("积分：" + std::to_string(player->nScore) + "分"));
    EXPECT_FALSE(menu.Find(ID_PLAYER_CALL)->greyed);
    // The pane still knows whose menu it was after the menu has closed.
    EXPECT_EQ(pane->ContextUserId(), kUser + 1);
}

TEST_F(PlayerListTest, TheCallIsGreyedForTheOwnRowAndLookersOnAndReachesTheServerForAnother)
{
    SessionOptions options;
    options.adjustTable = AddLookers;
    Enter(options);
    testing_support::AudioRecorder recorder;
    using resources::ID_PLAYER_CALL;

    const MenuSeen own = MenuOnRow(0);
    ASSERT_TRUE(own.shown);
    EXPECT_TRUE(own.Find(ID_PLAYER_CALL)->greyed) << "the own row";
    // Found by id, since the looker-on's row number depends on how many rows stand before his.
    const MenuSeen looker = MenuOnRow(RowOf(kLooker));
    ASSERT_TRUE(looker.shown);
    EXPECT_TRUE(looker.Find(ID_PLAYER_CALL)->greyed) << "a looker-on's row";

    // The header is no row; the menu key with no row selected has nothing to show.
    EXPECT_FALSE(WatchMenu([&] { RightClick(List().header(), QPoint(10, 5)); }).shown);
    // The right clicks above may have left a row selected, which would give the menu key something
    // to show.
    List().DeselectAll();
    EXPECT_FALSE(WatchMenu([&] { MenuKey(&List()); }).shown);
    // With a row selected the menu key shows that row's menu.
    List().SetItemSelected(2, true);
    const MenuSeen keyed = WatchMenu([&] { MenuKey(&List()); });
    ASSERT_TRUE(keyed.shown);
    EXPECT_EQ(Gbk(keyed.Find(resources::ID_PLAYER_HELLO)->text), Gbk(app->Seats().GetUserDisplayName(kUser + 2)));

    // Calling the player at chair 1: the request, the sound and the chat line.
    const MenuSeen call = MenuOnRow(1, true);
    // The call is the menu's last item, so choosing the last one places the call. The items were
    // noted before the choice, so the grey state is that of the open menu.
    ASSERT_TRUE(call.shown);
    EXPECT_FALSE(call.Find(ID_PLAYER_CALL)->greyed);
    ServerRequest request;
    ASSERT_TRUE(session->Server().WaitForRequest(GAME_CALL_PLAYER, request));
    // The two words read below lie at 16 and 20, the user and his chair, so at least 16 + 8 = 24
    // bytes are needed before copying.
    ASSERT_GE(request.data.size(), 24u);
    std::int32_t called[2] = {};
    std::memcpy(called, request.data.data() + 16, sizeof called);
    EXPECT_EQ(called[0], kUser + 1);
    EXPECT_EQ(called[1], 1);
    EXPECT_TRUE(WasPlayed(recorder, CGamePlayerView::kCallSound));
    // The caller writes its own line, once: a line the server sends everyone,
    // sent after the call, shows that nothing of the call came back before it.
    ASSERT_EQ(app->GetConnection()->SendChat2("after the call"), 1);
    ASSERT_TRUE(PumpUntil([&] {
        return app->Frame()->ChatPane()->ChatText().PlainText().find("after the call") != std::string::npos;
    }));
    const std::string chat = app->Frame()->ChatPane()->ChatText().PlainText();
    const std::string line = "呼叫 " + app->Seats().GetSeatName(1);
    const std::size_t first = chat.find(line);
    EXPECT_NE(first, std::string::npos) << Gbk(chat);
    // The search resumes one character after the first hit. If there was none, npos + 1 wraps to 0
    // and the whole text is searched again without a hit, so only the check above fails.
    EXPECT_EQ(chat.find(line, first + 1), std::string::npos) << "the call is shown twice: " << Gbk(chat);
}

TEST_F(PlayerListTest, ALookerOnCallsNobody)
{
    SessionOptions options;
    options.lookOn = true;
    Enter(options);
    // Row 1 is a seated player whom another player could call, so the grey item comes from the
    // user's own part as a looker-on.
    const MenuSeen menu = MenuOnRow(1);
    ASSERT_TRUE(menu.shown);
    EXPECT_TRUE(menu.Find(resources::ID_PLAYER_CALL)->greyed);
}

// A look-on request pop-up that says when it is gone.
class WatchedRequest : public CLookOnRequestWnd {
public:
    // The flag is kept by reference and written in the destructor, so it must outlive the pop-up.
    WatchedRequest(HWND owner, const platform::TickClock& clock, bool& gone)
        : CLookOnRequestWnd(owner, clock)
        , m_gone(gone)
    {
    }
    ~WatchedRequest() override { m_gone = true; }

private:
    bool& m_gone;
};

// Stands in as the pop-up's owner and keeps each permit message as a pair of wParam and lParam;
// other messages are answered with 0 and not kept.
class RecordingOwner : public platform::MessageTarget {
public:
    std::vector<std::pair<WPARAM, LPARAM>> answers;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MJ_KANPAI_PERMIT)
            answers.emplace_back(wParam, lParam);
        return 0;
    }
};

// Moves the fake clock on by one slide period and then fires what has come due; in the other order
// the new period would not count until the next call. The window may be deleted during the tick,
// so a caller that goes on must check for that first.
void Tick(platform::ui::Dialog* window, platform::FakeTickClock& clock)
{
    clock.Advance(CPopupWnd::kSlidePeriodMs);
    window->Timers().FireDue();
}

void Click(QWidget* widget)
{
    const QPoint at(2, 2);
    SendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// Gives a null image when the control is no label, so a comparison fails instead of reading
// through a null pointer. The fixed format lets pictures of different origin be compared.
QImage Shown(platform::ui::Dialog* window, int id)
{
    const auto* label = qobject_cast<QLabel*>(window->Control(id));
    return label ? label->pixmap().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

TEST_F(PlayerListTest, TheLookOnRequestRisesAtTheMainWindowsCornerAndAnswersOnce)
{
    SessionOptions options;
    options.adjustTable = AddLookers;
    Enter(options);
    testing_support::AudioRecorder recorder;
    platform::FakeTickClock clock { 1000 };

    // Through the pane: its sound, then the rise to the frame's bottom right corner.
    pane->SetPopupClock(clock);
    // The fake clock is handed over before the pop-up is made, so that its slide runs on the
    // test's ticks.
    pane->ShowLookOnRequest(kLooker);
    EXPECT_TRUE(WasPlayed(recorder, CGamePlayerView::kLookOnRequestSound));
    // The pane does not hand out its pop-up, so it is looked for among the top-level windows by
    // its template; one already destroyed but not yet deleted is passed over.
    platform::ui::Dialog* raised = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<platform::ui::Dialog*>(widget);
            dialog && dialog->Template().id == resources::IDD_LOOKON_REQUEST && !dialog->IsDestroyed())
            raised = dialog;
    ASSERT_NE(raised, nullptr);
    for (int tick = 0; tick < 40; ++tick)
        Tick(raised, clock);
    const QRect frame = app->Frame()->frameGeometry();
    // The pop-up is 160 by 80 and keeps 10 pixels from both edges. For a frame from 0 with a width
    // of 1000, the left side is 1000 - 170 = 830 and the right side ends at 990.
    EXPECT_EQ(
        raised->geometry(), QRect(frame.left() + frame.width() - 170, frame.top() + frame.height() - 10 - 80, 160, 80));
    EXPECT_EQ(Gbk(raised->ControlText(resources::IDC_LOOKON_NAME)), Gbk(app->GetUserName(kLooker)));
    auto* name = dynamic_cast<CHyperLink*>(raised->Control(resources::IDC_LOOKON_NAME));
    ASSERT_NE(name, nullptr);
    // The name uses the link control but must not look like a link: no link cursor, and its own
    // colour under the mouse.
    EXPECT_FALSE(name->HasLinkCursor());
    EXPECT_EQ(name->HoverColor(), CLookOnRequestWnd::kNameColor);
    raised->DestroyWindow();

    // Without a portrait file the default portrait shows; with one, the requester's own.
    RecordingOwner owner;
    bool gone = false;
    // There is no delete for this object: the pop-up frees itself once it has sunk, and gone
    // reports it.
    auto* request = new WatchedRequest(owner.Handle(), clock, gone);
    ASSERT_FALSE(request->DefaultPortrait().isNull()) << "bitmap 162 is there";
    request->SetUserId(kLooker);
    // A short hold, counted on the fake clock, lets the pop-up go within the ticks allowed below.
    request->SetHoldSeconds(2);
    ASSERT_TRUE(request->Show(CLookOnRequestWnd::kTemplateId, nullptr));
    EXPECT_EQ(Shown(request->Window(), resources::IDC_LOOKON_PORTRAIT),
        request->DefaultPortrait().convertToFormat(QImage::Format_RGB32));
    // Nobody answers: it holds, sinks and goes, and nothing is sent.
    for (int tick = 0; tick < 500 && !gone; ++tick)
        Tick(request->Window(), clock);
    // The flag also ends the loop above: once it is set, request points to a deleted object and
    // must not be used for another tick.
    EXPECT_TRUE(gone);
    // A posted answer would still be waiting in the queue, so the queue is emptied before checking
    // that none came.
    platform::PumpMessages();
    EXPECT_TRUE(owner.answers.empty());

    // The file is named by the portrait id, not the user id: id 7 would give 7_0.bmp.
    const std::string portraitFile
        = app->GetPortraitDir() + std::to_string(app->Seats().GetPortraitId(kLooker)) + "_0.bmp";
    QImage portrait(32, 32, QImage::Format_RGB32);
    portrait.fill(QColor(200, 30, 40));
    // The path is GBK text while QString::fromStdString expects UTF-8, hence the conversion.
    ASSERT_TRUE(portrait.save(QString::fromStdString(platform::GbkToUtf8(portraitFile)), "BMP"));
    // The flag still holds true from the first pop-up; without the reset the closing loop would
    // not run at all.
    gone = false;
    request = new WatchedRequest(owner.Handle(), clock, gone);
    request->SetUserId(kLooker);
    ASSERT_TRUE(request->Show(CLookOnRequestWnd::kTemplateId, nullptr));
    EXPECT_EQ(Shown(request->Window(), resources::IDC_LOOKON_PORTRAIT), portrait);

    // "同意" during the rise: it sinks from the height reached; "拒绝" after it sends nothing more.
    for (int tick = 0; tick < 6; ++tick)
        Tick(request->Window(), clock);
    // Taken in the middle of the rise, as the height to compare with after the answer.
    const int reached = request->Window()->height();
    Click(request->Window()->Control(resources::IDC_LOOKON_AGREE));
    EXPECT_TRUE(WasPlayed(recorder, CLookOnRequestWnd::kAnswerSound));
    // The window is still there while it sinks, so a second click can reach it; the answer already
    // given has to stand.
    Click(request->Window()->Control(resources::IDC_LOOKON_REFUSE));
    Tick(request->Window(), clock);
    // A single tick after the answer must already make the window lower, so it neither finishes
    // the rise nor holds first.
    EXPECT_LT(request->Window()->height(), reached);
    for (int tick = 0; tick < 500 && !gone; ++tick)
        Tick(request->Window(), clock);
    EXPECT_TRUE(gone);
    PumpUntil([&] { return !owner.answers.empty(); }, 1000);
    // One more round of messages lets a second answer arrive, if any was sent, before the count is
    // checked.
    platform::PumpMessages();
    ASSERT_EQ(owner.answers.size(), 1u);
    // The user who asked is in wParam, and lParam 1 means agreed.
    EXPECT_EQ(owner.answers[0], std::make_pair(WPARAM(kLooker), LPARAM(1)));
}

} // namespace
