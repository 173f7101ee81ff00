// The chat pane of the generic client against the test hall and the test
// game server: what it sends, what the server's notices show, the welcome
// line, faces from the hall's face folder and links opened outside.
#include "client/app/MainFramePanes.h"
#include "client/generic/GenericGameApp.h"
#include "client/net/GameRequestCodes.h"
#include "client/net/NotifyCodes.h"
#include "client/panes/FacePicker.h"
#include "client/ui/ChatRichEdit.h"
#include "client/ui/FaceBitmap.h"
#include "client/ui/SkinButton.h"
#include "platform/base/Process.h"
#include "platform/messages/Messages.h"
#include "platform/ui/UiText.h"
#include "tests/client/e2e/support/ClientSession.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHttpServer.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using namespace client_e2e;
using platform::ui::RichTextRun;
using testing_support::Gbk;

namespace {

std::string ReadIfThere(const std::string& path)
{
    return std::filesystem::exists(path) ? testing_support::ReadFile(path) : std::string();
}

class ChatPaneTest : public testing::Test {
protected:
    void SetUp() override { Enter(SessionOptions {}); }
    void Enter(const SessionOptions& options)
    {
        if (app)
            app->ExitInstance();
        app.reset();
        session.reset();
        session = std::make_unique<ClientSession>(options);
        app = std::make_unique<CGenericGameApp>();
        ASSERT_TRUE(app->InitInstance(session->CommandLine()));
        ASSERT_TRUE(PumpUntil([this] { return app->Frame()->TimerIdOf(CGameFrameWnd::kStatsTimer) != 0; }));
        pane = app->Frame()->ChatPane();
        pane->SetClock(clock);
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
        session.reset();
    }
    std::string Text() { return pane->ChatText().PlainText(); }
    void PressKey(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(pane->Input()->lineEdit(), &press);
    }
    void Type(const char* gbk) { pane->Input()->setEditText(platform::ui::ToQString(gbk)); }
    // Waits until the chat text ends with that line.
    bool ShowsLast(const std::string& line)
    {
        return PumpUntil([&] { return Text().ends_with(line); }, 5000);
    }
    // The runs of the text's last line.
    std::vector<RichTextRun> LastLineRuns()
    {
        std::vector<RichTextRun> runs = pane->ChatText().Runs();
        const int last = runs.empty() ? 0 : runs.back().line;
        std::erase_if(runs, [last](const RichTextRun& run) { return run.line != last; });
        return runs;
    }

    platform::FakeTickClock clock { 100000 };
    std::unique_ptr<ClientSession> session;
    std::unique_ptr<CGenericGameApp> app;
    CGameChatView* pane = nullptr;
};

TEST_F(ChatPaneTest, TheTableEnteredShowsTheInputAndTheWelcomeLine)
{
    EXPECT_TRUE(pane->Input()->isVisible());
    EXPECT_EQ(Gbk(Text()), Gbk(" 欢迎来到测试房间\r\n 您的位置：测试大厅 第4桌\r\n"));
    const std::vector<RichTextRun> runs = pane->ChatText().Runs();
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(Gbk(runs[1].text), Gbk("测试房间"));
    EXPECT_EQ(runs[1].format.color, CGameChatView::kWelcomeColor);
    EXPECT_TRUE(runs[1].format.bold);
    // The pane lies under the player list, the input and the face button along its bottom.
    const QRect input = pane->Input()->geometry();
    const QRect face = pane->FaceButton()->geometry();
    EXPECT_EQ(input.bottom(), pane->height() - 1);
    EXPECT_EQ(face.left(), input.right() + 1);
    EXPECT_EQ(face.width(), input.height());
    EXPECT_FALSE(pane->FaceButton()->grab().isNull());
}

TEST_F(ChatPaneTest, ALineTypedGoesOutOnceIn2SecondsAndComesBackFromTheServer)
{
    Type("大家好");
    PressKey(Qt::Key_Return);
    ServerRequest sent;
    ASSERT_TRUE(session->Server().WaitForRequest(GAME_CHAT2, sent));
    ASSERT_GE(sent.data.size(), 48u + 7);
    EXPECT_EQ(Gbk(reinterpret_cast<const char*>(sent.data.data() + 48)), Gbk("大家好"));
    EXPECT_TRUE(pane->Input()->currentText().isEmpty());
    EXPECT_EQ(pane->Input()->count(), 1) << "the list keeps the line sent";
    // The server's echo is the player's own chat line.
    ASSERT_TRUE(ShowsLast(" 玩家10001说：大家好\r\n")) << Gbk(Text());
    EXPECT_EQ(LastLineRuns().back().format.color, CGameChatView::kChatColor);

    // Enter again within two seconds: nothing goes, the text stays.
    clock.Advance(1999);
    Type("再说一次");
    PressKey(Qt::Key_Enter);
    testing_support::PumpFor(300);
    EXPECT_EQ(session->Server().CountRequests(GAME_CHAT2), 1);
    EXPECT_EQ(Gbk(platform::ui::FromQString(pane->Input()->currentText())), Gbk("再说一次"));
    // A face within two seconds of a line is dropped too.
    SendMessage(pane->Handle(), WM_FACE_CHOSEN, 2, 0);
    testing_support::PumpFor(200);
    EXPECT_EQ(session->Server().CountRequests(GAME_CHAT), 0);

    clock.Advance(1);
    PressKey(Qt::Key_Return);
    EXPECT_TRUE(PumpUntil([this] { return session->Server().CountRequests(GAME_CHAT2) == 2; }, 5000));

    // A long line goes out cut at 61 bytes, never in the middle of a character.
    clock.Advance(CGameChatView::kSendIntervalMs);
    std::string longText = "a";
    for (int i = 0; i < 40; ++i)
        longText += "长";
    Type(longText.c_str());
    PressKey(Qt::Key_Return);
    ASSERT_TRUE(PumpUntil([this] { return session->Server().CountRequests(GAME_CHAT2) == 3; }, 5000));
    ASSERT_TRUE(ShowsLast("\r\n"));
    ASSERT_TRUE(session->Server().WaitForRequest(GAME_CHAT2, sent)); // the second
    ASSERT_TRUE(session->Server().WaitForRequest(GAME_CHAT2, sent)); // the long one
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(sent.data.data() + 48)), 61u);
}

TEST_F(ChatPaneTest, AFaceGoesOutAsItsTagAndShowsItsPicture)
{
    // The face button opens the picker over the hall's face folder, right
    // above the button and flush with its right edge.
    pane->FaceButton()->click();
    CFacePicker& picker = pane->FacePicker();
    ASSERT_TRUE(picker.isVisible());
    EXPECT_EQ(picker.FaceCount(), test_hall::HallFolderContents {}.nFaceCount);
    const QPoint buttonTopRight = pane->FaceButton()->mapToGlobal(QPoint(pane->FaceButton()->width(), 0));
    EXPECT_EQ(picker.geometry().right() + 1, buttonTopRight.x());
    EXPECT_EQ(picker.geometry().bottom() + 1, buttonTopRight.y());

    picker.FaceButton(1)->click();
    EXPECT_FALSE(picker.isVisible());
    ServerRequest sent;
    ASSERT_TRUE(session->Server().WaitForRequest(GAME_CHAT, sent));
    EXPECT_STREQ(reinterpret_cast<const char*>(sent.data.data() + 48), "<><z=2>");
    // Its own line at once, and once only, as a typed line is: the server
    // gives the face to the others. A line typed after it comes back from
    // the server, after anything the server sent before it.
    EXPECT_NE(Text().find(" 我说："), std::string::npos);
    clock.Advance(CGameChatView::kSendIntervalMs);
    Type("看");
    PressKey(Qt::Key_Return);
    ASSERT_TRUE(ShowsLast(" 玩家10001说：看\r\n")) << Gbk(Text());
    int pictures = 0;
    for (const RichTextRun& run : pane->ChatText().Runs())
        pictures += run.picture;
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(Text().find("玩家10001说："), Text().rfind("玩家10001说：")) << Gbk(Text());

    const std::filesystem::path folder(MJ_TEST_IMAGE_FOLDER);
    std::filesystem::create_directories(folder);
    pane->resize(260, 160);
    const QImage shot = pane->grab().toImage();
    ASSERT_TRUE(shot.save(QString::fromStdString((folder / "chat-pane-face.png").string()), "PNG"));
    // The face pictures are drawn: a pixel of the face's own colour is there.
    const QImage face = LoadBitmapFile(session->HallFiles().FaceFolder() + "2.bmp");
    ASSERT_FALSE(face.isNull());
    const QRgb faceColour = face.pixel(5, 5);
    bool found = false;
    for (int y = 0; y < shot.height() && !found; ++y)
        for (int x = 0; x < shot.width() && !found; ++x)
            found = (shot.pixel(x, y) & 0xFFFFFF) == (faceColour & 0xFFFFFF);
    EXPECT_TRUE(found);
}

TEST_F(ChatPaneTest, TheServersNoticesShowTheirLines)
{
    CGameTestServer& server = session->Server();
    // A chat line from somebody neither seated nor looking on shows nothing.
    server.PushNotice(GAME_CHAT, NoticeWords(48, { { 0, 55555 } }, 48, "谁在说话"));
    // A seated player's link is only text.
    server.PushNotice(GAME_CHAT, NoticeWords(48, { { 0, 10002 } }, 48, "<l=http://x,e=lp>go"));
    ASSERT_TRUE(ShowsLast(" 玩家10002说：go\r\n")) << Gbk(Text());
    EXPECT_EQ(Text().find("谁在说话"), std::string::npos);
    EXPECT_EQ(pane->ChatText().LinkCount(), 0u);
    for (const RichTextRun& run : pane->ChatText().Runs())
        EXPECT_FALSE(run.format.link) << run.text;

    // Kind 8 from oneself is "我"; kind 2 stands as it comes; other kinds show nothing.
    server.PushNotice(GAME_CHAT_NOTICE, NoticeWords(36, { { 0, 10001 }, { 8, 8 } }, 36, "自言自语\r\n"));
    ASSERT_TRUE(ShowsLast(" 我说：自言自语\r\n"));
    server.PushNotice(GAME_CHAT_NOTICE, NoticeWords(36, { { 0, 0 }, { 8, 5 } }, 36, "不显示\r\n"));
    server.PushNotice(GAME_CHAT_NOTICE, NoticeWords(36, { { 0, 0 }, { 8, 2 } }, 36, "<c=255>系统消息\r\n"));
    ASSERT_TRUE(ShowsLast("系统消息\r\n"));
    EXPECT_EQ(LastLineRuns().back().format.color, 255u);
    EXPECT_EQ(Text().find("不显示"), std::string::npos);
    // A call names both players.
    server.PushNotice(GAME_CALL_PLAYER, NoticeWords(20, { { 0, 10003 }, { 16, 10001 } }));
    ASSERT_TRUE(ShowsLast(" 玩家10003呼叫 玩家10001\r\n"));
    EXPECT_EQ(LastLineRuns().back().format.color, CGameChatView::kCalledColor);
    // Bodies too short to hold what they should are dropped.
    const std::string whole = Text();
    server.PushNotice(GAME_CHAT, NoticeWords(47, { { 0, 10002 } }));
    server.PushNotice(GAME_CHAT_NOTICE, NoticeWords(35, { { 0, 10001 }, { 8, 8 } }));
    server.PushNotice(GAME_CALL_PLAYER, NoticeWords(19, { { 0, 10003 } }));
    server.PushNotice(GAME_CHAT_NOTICE, NoticeWords(36, { { 0, 0 }, { 8, 2 } }, 36, "之后\r\n"));
    ASSERT_TRUE(ShowsLast("之后\r\n"));
    EXPECT_EQ(Gbk(Text()), Gbk(whole + "之后\r\n"));
}

TEST_F(ChatPaneTest, EachTableLineHasItsTextAndColour)
{
    PlayerRecord looker = *app->FindPlayer(10002);
    looker.nTableNo = 6;
    const struct {
        const char* name;
        std::function<void()> call;
        const char* line;
        COLORREF colour;
    } cases[] = {
        { "looker-on joined", [&] { pane->LookerJoined(looker); }, " 玩家10002进入旁观 \r\n",
            CGameChatView::kLookerColor },
        { "looker-on left", [&] { pane->LookerLeft(looker); }, " 玩家10002退出旁观 \r\n", CGameChatView::kLookerColor },
        { "player sat", [&] { pane->PlayerSat(looker); }, " 玩家10002进入第7桌 \r\n", CGameChatView::kTableColor },
        { "player left", [&] { pane->PlayerLeft(looker); }, " 玩家10002离开第7桌 \r\n", CGameChatView::kTableColor },
        { "seats assigned", [&] { pane->RandomTable(); }, " 您已经被随机分配到第4桌\r\n", 255 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        EXPECT_TRUE(Text().ends_with(c.line)) << Gbk(Text());
        EXPECT_EQ(LastLineRuns().back().format.color, c.colour);
    }
    // Other parts' mark-up, and the clear message.
    AppendChatText("<s=240>别处的文字\r\n");
    EXPECT_TRUE(Text().ends_with("别处的文字\r\n"));
    SendMessage(pane->Handle(), WM_CHAT_CLEAR, 0, 0);
    EXPECT_EQ(Text(), "");
    // The player list puts a name into the input.
    const std::string name = "玩家10003,";
    SendMessage(pane->Handle(), WM_CHAT_SET_INPUT, reinterpret_cast<WPARAM>(&name), 0);
    EXPECT_EQ(Gbk(platform::ui::FromQString(pane->Input()->currentText())), Gbk(name));
}

TEST_F(ChatPaneTest, ALinkOpensItsTargetOrItsShownTextOutside)
{
    const std::string opened = session->ProgramFolder() + "opened.txt";
    const std::string opener = session->ProgramFolder() + "opener.sh";
    testing_support::WriteFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + opened + "\"\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const testing_support::ScopedWebOpener webOpener(opener);

    // A system text may carry links: one with a signed target, one address found in the text.
    pane->AppendSystemText("<notify><l=http://127.0.0.1/shop,e=lp>商城<> 或 http://127.0.0.1/plain.htm \r\n");
    EXPECT_FALSE(pane->ChatText().LinksEnabled()) << "links are off again afterwards";
    pane->resize(400, 200);
    pane->show();
    CChatRichEdit& text = pane->ChatText();
    const auto click = [&text](int position) {
        const QPoint at = text.CharacterRect(position).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, text.viewport()->mapToGlobal(at), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(text.viewport(), &press);
    };
    const auto positionOf = [&text](const std::string& gbk) {
        const QString whole = text.toPlainText();
        return static_cast<int>(whole.indexOf(platform::ui::ToQString(gbk))) + 1;
    };
    click(positionOf("商城"));
    ASSERT_TRUE(PumpUntil([&] { return ReadIfThere(opened).find('\n') != std::string::npos; }, 5000));
    click(positionOf("http://127.0.0.1/plain.htm"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            const std::string lines = ReadIfThere(opened);
            return std::count(lines.begin(), lines.end(), '\n') == 2;
        },
        5000));
    EXPECT_EQ(ReadIfThere(opened), "http://127.0.0.1/shop?uid=10001&sign=test-signature\nhttp://127.0.0.1/plain.htm\n");
}

TEST_F(ChatPaneTest, TheNoticeFileFetchedOnEnteringShowsWithItsLinks)
{
    testing_support::TestHttpServer web;
    web.Serve("//notify/game/1001.txt", "<notify><l=http://127.0.0.1/event,e=ul>活动<>\r\n");
    SessionOptions options;
    options.noticeInterval = 3600; // the periodic download does not come within the test
    options.noticeHost = web.HostAndPort();
    Enter(options);
    ASSERT_TRUE(ShowsLast("活动\r\n")) << Gbk(Text());
    const std::vector<RichTextRun> runs = LastLineRuns();
    ASSERT_FALSE(runs.empty());
    EXPECT_TRUE(runs.back().format.link);
    EXPECT_TRUE(runs.back().format.underline);
    EXPECT_EQ(pane->ChatText().GetLinkTarget("活动", nullptr), "http://127.0.0.1/event");
}

} // namespace
