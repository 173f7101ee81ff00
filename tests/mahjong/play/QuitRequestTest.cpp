// The quit request and its answer in the entered client: the dialog the
// close decision opens (its buttons by the room and the requests sent, the
// reason's limit and lines, the request sent and counted), the pop-up that
// shows another player's request (portrait, name, reason, one answer), the
// chat lines, and quit notices too short to read.
#include "client/app/FrameMessages.h"
#include "client/app/GameFrameWnd.h"
#include "client/hall/HallRecordTypes.h"
#include "client/net/GameRequestCodes.h"
#include "client/panes/GameChatView.h"
#include "client/ui/ChatRichEdit.h"
#include "client/ui/HyperLink.h"
#include "client/ui/PopupWnd.h"
#include "client/ui/ScreenUnits.h"
#include "client/ui/ModelessMsgBox.h"
#include "client/ui/TimedBoxBase.h"
#include "client/ui/TimedMsgBox.h"
#include "foundation/WireWriter.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "mahjong/app/MJNotifyDispatcher.h"
#include "mahjong/app/MainFrame.h"
#include "mahjong/dialogs/ExitReplyWnd.h"
#include "mahjong/dialogs/ExitRequestDlg.h"
#include "mahjong/dialogs/QuitLines.h"
#include "platform/base/GbkText.h"
#include "platform/base/WireReader.h"
#include "platform/ui/UiText.h"
#include "tests/mahjong/play/PlaySession.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/MouseClick.h"
#include "tests/support/TempDir.h"
#include "tools/test-server/BotSeats.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <future>
#include <string>

using namespace client_e2e;
using namespace play_test;
using testing_support::Gbk;

namespace {

// The user ids of two other players, whose names the expected chat lines look up. kAsker usually
// makes the request and kOther answers it; where a test swaps them, the line that must stay out
// cannot be mistaken for the one it waits for.
constexpr std::int32_t kAsker = 10002;
constexpr std::int32_t kOther = 10003;

// Sends the press and the release straight to the widget with sendEvent, so both have been handled
// when the call returns and no window needs the keyboard focus.
void Type(QWidget* to, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &release);
}

void TypeText(QWidget* to, const QString& text)
{
    // Only ASCII letters get a key code, counted from Key_A: 'c' becomes 'C', 2 past 'A', so
    // Key_C. A digit, a space or a Chinese character goes with key 0 and is carried by the event's
    // text alone.
    for (const QChar c : text)
        Type(to, c.isLetter() && c.unicode() < 128 ? Qt::Key_A + (c.toUpper().unicode() - 'A') : 0, QString(c));
}

// A click of the left button on the control, as the player gives it.
void Click(QWidget* widget)
{
    testing_support::SendLeftClick(*widget, QPoint(2, 2));
}

// The open dialog of that template, or null.
platform::ui::Dialog* OpenDialog(int templateId)
{
    // The template id alone does not make a match: a hidden dialog or one already destroyed may
    // still be among the top-level widgets. Callers poll this, so null simply means not yet, or no
    // longer.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<platform::ui::Dialog*>(widget);
            dialog && dialog->Template().id == templateId && dialog->isVisible() && !dialog->IsDestroyed())
            return dialog;
    return nullptr;
}

// Left, top, width and height are converted one by one, and the right and bottom edges are sums of
// converted values. Converting x + cx in one step could round to a different pixel and fail the
// exact comparison with ControlRect.
RECT PixelsOf(const CExitRequestDlg::Place& place)
{
    const int x = PointsToPixelsX(place.x);
    const int y = PointsToPixelsY(place.y);
    return RECT { x, y, x + PointsToPixelsX(place.cx), y + PointsToPixelsY(place.cy) };
}

// The picture a label control shows, or a null image if the control is no label. It is brought to
// RGB32 because the tests compare whole images, and both sides should have the same pixel format.
QImage Shown(platform::ui::Dialog* window, int id)
{
    const auto* label = qobject_cast<QLabel*>(window->Control(id));
    return label ? label->pixmap().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// Each test starts with the client already at the table. The helpers reach the client from two
// sides: Image changes its own copy of the table directly, while QuitAsk and QuitAnswer build
// notice bodies for the test server to push.
class QuitRequestTest : public PlaySessionTest {
protected:
    // gtest skips the test body if Start fails fatally here, so the tests may use app and session
    // without checking them.
    void SetUp() override { Start(); }

    // The client's table snapshot, viewed in place: a write changes what the client reads next,
    // and the server learns nothing of it. The tests use bAllFlag4000 to bar forcing and
    // nVariantWords[chair] as the number of quit requests that chair has sent.
    rules::TableSnapshotRecord& Image()
    {
        return *reinterpret_cast<rules::TableSnapshotRecord*>(app->TableDesc().GetTableImage().data());
    }
    // The path is made of GBK bytes, so it has to go through GbkToUtf8 before Qt can use it. A
    // test writes this file before it pushes the request whose pop-up shows the portrait.
    std::string PortraitFile(std::int32_t user)
    {
        return app->GetPortraitDir() + std::to_string(app->Seats().GetPortraitId(user)) + "_0.bmp";
    }
    std::string ChatText()
    {
        auto* chat = dynamic_cast<CGameChatView*>(app->GetMainFrame()->GetChatView());
        return chat ? chat->ChatText().PlainText() : std::string();
    }
    // Runs the dialog modally; the check runs inside its loop and ends it.
    int RunDialog(const std::function<void(CExitRequestDlg&)>& inside)
    {
        // RunModal blocks, so the check is queued first and runs once the dialog's loop turns.
        // With the dialog as its context the timer cannot fire after the dialog is gone. An ASSERT
        // inside the check leaves only the check; the cancel after it then ends the loop, so a
        // failed check does not hang the test. The result is the id of the button that ended the
        // dialog.
        CExitRequestDlg dialog(*app, app->GetTableDesc(), app->GetPanePorts().quit, app->GetMainFrame());
        QTimer::singleShot(0, &dialog, [&] {
            inside(dialog);
            if (dialog.isVisible())
                dialog.PressButton(platform::ui::IDCANCEL);
        });
        return dialog.RunModal();
    }
    // The body of a quit request: the asker's id at offset 0, twelve zero bytes, then the reason
    // from offset 16. The default 80 bytes leave a field of 64 for the reason.
    std::vector<std::uint8_t> QuitAsk(std::int32_t user, const std::string& reason, std::size_t size = 80)
    {
        std::vector<std::uint8_t> body(size, 0);
        CWireWriter writer(body.data(), body.size());
        writer.I32(user);
        writer.Zeros(12);
        // The reason is cut to what is left after the first 16 bytes: 64 bytes in a body of 80, 63
        // in one of 79. A reason that fills the field has no terminating zero. The inner min keeps
        // the unsigned subtraction from wrapping when the body is shorter than 16.
        writer.Bytes(reason.data(), std::min(reason.size(), body.size() - std::min<std::size_t>(16, body.size())));
        return body;
    }
    // The body of an answer: six 32-bit words, with the answerer at offset 0, the asker at 16 and
    // the agreement (1 or 0) at 20.
    std::vector<std::uint8_t> QuitAnswer(
        std::int32_t answerer, std::int32_t asker, std::int32_t agreed, std::size_t size)
    {
        // All six words are written into at least 24 bytes, and only then is the body cut to the
        // size asked for. A size of 23 thus gives an answer that is right except for the missing
        // last byte of the agreement word.
        std::vector<std::uint8_t> body(std::max<std::size_t>(size, 24), 0);
        CWireWriter writer(body.data(), body.size());
        for (const std::int32_t word : { answerer, 0, kTable, 1, asker, agreed })
            writer.I32(word);
        body.resize(size);
        return body;
    }
};

TEST_F(QuitRequestTest, TheDialogsButtonsFollowForcingAndTheRequestsSent)
{
    struct Case {
        const char* name;
        std::int32_t forceBarred;
        std::int32_t sent;
        const char* askCaption;
        bool askEnabled;
    };
    // The number in the caption is 2 less the requests sent, and never below 0: one sent gives 1,
    // and five sent still gives 0. The ask button is enabled only while that number is above 0;
    // barring the forced quit does not change it.
    const Case cases[] = {
        { "none sent", 0, 0, "请求退出(2)", true },
        { "one sent", 0, 1, "请求退出(1)", true },
        { "two sent", 0, 2, "请求退出(0)", false },
        { "forcing barred", 1, 0, "请求退出(2)", true },
        { "forcing barred, two sent", 1, 2, "请求退出(0)", false },
        { "more than the server should count", 0, 5, "请求退出(0)", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values must be in the snapshot before RunDialog builds the dialog, whose buttons
        // and caption depend on them. The loop sets both each time, so no case inherits from the
        // one before.
        Image().header.bAllFlag4000 = c.forceBarred;
        Image().nVariantWords[kChair] = c.sent;
        // Stays -1 if the check never reaches the barred branch, which tells that apart from a
        // dialog that OK closed (0).
        int stillOpenAfterOk = -1;
        const int result = RunDialog([&](CExitRequestDlg& dialog) {
            EXPECT_EQ(Gbk(dialog.Caption()), Gbk("请求退出"));
            EXPECT_EQ(Gbk(dialog.ControlText(resources::IDC_QUIT_ASK)), Gbk(c.askCaption));
            EXPECT_EQ(dialog.IsControlEnabled(resources::IDC_QUIT_ASK), c.askEnabled);
            EXPECT_TRUE(dialog.IsControlShown(platform::ui::IDCANCEL));
            EXPECT_EQ(dialog.IsControlShown(platform::ui::IDOK), c.forceBarred == 0);
            if (c.forceBarred) {
                EXPECT_EQ(dialog.ControlRect(resources::IDC_QUIT_ASK), PixelsOf(CExitRequestDlg::kAskAlone));
                EXPECT_EQ(dialog.ControlRect(platform::ui::IDCANCEL), PixelsOf(CExitRequestDlg::kContinueAlone));
                // Nothing forces the quit: OK and Return do nothing.
                dialog.PressButton(platform::ui::IDOK);
                // The command is also sent without going through the button, since a hidden button
                // alone would not show that the dialog itself refuses OK.
                dialog.SendCommand(platform::ui::IDOK);
                stillOpenAfterOk = dialog.isVisible() ? 1 : 0;
            } else {
                EXPECT_EQ(dialog.ControlRect(resources::IDC_QUIT_ASK), PixelsOf(CExitRequestDlg::kAsk));
                EXPECT_EQ(dialog.ControlRect(platform::ui::IDOK), PixelsOf(CExitRequestDlg::kForce));
                EXPECT_EQ(dialog.ControlRect(platform::ui::IDCANCEL), PixelsOf(CExitRequestDlg::kContinue));
                EXPECT_EQ(Gbk(dialog.ControlText(platform::ui::IDOK)), Gbk("强行退出"));
                EXPECT_EQ(Gbk(dialog.ControlText(platform::ui::IDCANCEL)), Gbk("继续游戏"));
                dialog.PressButton(platform::ui::IDOK);
            }
        });
        if (c.forceBarred) {
            EXPECT_EQ(stillOpenAfterOk, 1);
            // IDCANCEL comes from RunDialog, which cancels a dialog the check left open; OK had no
            // effect on the result.
            EXPECT_EQ(result, platform::ui::IDCANCEL);
        } else {
            EXPECT_EQ(result, platform::ui::IDOK) << "OK forces the quit";
        }
    }
    // Neither forcing the quit nor continuing the game may send a quit request, in any of the
    // cases above.
    EXPECT_EQ(Server().CountRequests(MJ_QUIT_ASK), 0);
}

TEST_F(QuitRequestTest, TheReasonTakesAtMost60BytesAndReturnBreaksItsLine)
{
    // The limit counts bytes, not characters, and the Chinese character used here takes two. After
    // 59 letters it would make 61 and is refused whole, not cut in half; after 58 it makes exactly
    // 60 and is taken.
    RunDialog([&](CExitRequestDlg& dialog) {
        QPlainTextEdit* edit = dialog.ReasonEdit();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        TypeText(edit, "ab");
        // Return must reach the edit as a line break and not act as the dialog's default button.
        // In the reason the break reads as CR LF, so the text typed here comes out as six bytes.
        Type(edit, Qt::Key_Return, "\r");
        EXPECT_TRUE(dialog.isVisible()) << "Return does not press a button";
        TypeText(edit, "cd");
        EXPECT_EQ(dialog.Reason(), "ab\r\ncd");
        edit->clear();
        TypeText(edit, QString(70, QChar('x')));
        EXPECT_EQ(dialog.Reason(), std::string(60, 'x'));
        edit->clear();
        TypeText(edit, QString(59, QChar('y')));
        TypeText(edit, platform::ui::ToQString("家"));
        EXPECT_EQ(dialog.Reason(), std::string(59, 'y')) << "a character that would pass the limit is refused";
        edit->clear();
        TypeText(edit, QString(58, QChar('z')));
        TypeText(edit, platform::ui::ToQString("家"));
        EXPECT_EQ(dialog.Reason(), std::string(58, 'z') + "家");
    });
}

TEST_F(QuitRequestTest, TypingStartsInTheReasonSoASpaceNeverPressesAButton)
{
    RunDialog([&](CExitRequestDlg& dialog) {
        // The keys below go to whichever control has the focus, not to the edit by name. If a
        // button had it, the space would press that button.
        EXPECT_EQ(dialog.focusWidget(), dialog.ReasonEdit());
        Type(dialog.focusWidget(), Qt::Key_Space, " ");
        TypeText(dialog.focusWidget(), "ok");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.Reason(), " ok");
    });
    // The condition is never true, so this pumps events for the full 200 ms and gives a request
    // sent by mistake time to reach the server before the count is read.
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(Server().CountRequests(MJ_QUIT_ASK), 0) << "no request was asked by the space";
}

TEST_F(QuitRequestTest, AskingSendsTheReasonCountsTheRequestWritesTheLineAndPlaysOn)
{
    // ConfirmClose is called directly here, so the test sees the decision's own return value
    // without a window message in between.
    CMainFrame* frame = dynamic_cast<CMainFrame*>(app->GetMainFrame());
    ASSERT_NE(frame, nullptr);
    const std::string reason = "家里有事";
    for (int ask = 0; ask < 2; ++ask) {
        SCOPED_TRACE(ask);
        // The close decision opens the dialog while the chair may still ask.
        QTimer::singleShot(0, frame, [&] {
            // Queued before ConfirmClose, which does not return until its dialog is answered. The
            // wait covers the case that the timer fires before the dialog is visible.
            ASSERT_TRUE(PumpUntil([] { return OpenDialog(resources::IDD_QUIT_REQUEST) != nullptr; }, 5000));
            auto* dialog = dynamic_cast<CExitRequestDlg*>(OpenDialog(resources::IDD_QUIT_REQUEST));
            ASSERT_NE(dialog, nullptr);
            TypeText(dialog->ReasonEdit(), platform::ui::ToQString(reason));
            dialog->PressButton(resources::IDC_QUIT_ASK);
        });
        EXPECT_EQ(frame->ConfirmClose(), 0) << "asking keeps the player at the table";
        ServerRequest request;
        ASSERT_TRUE(Server().WaitForRequest(MJ_QUIT_ASK, request));
        // The request has the same layout as the body QuitAsk builds: the sender's id first and
        // the reason in a 64-byte field at offset 16.
        EXPECT_EQ(WordAt(request.data, 0), kUser);
        EXPECT_EQ(platform::GbkFromField(reinterpret_cast<const char*>(request.data.data()) + 16, 64), reason);
        // The client counts its request itself, without a notice from the server: 1 after the
        // first pass and 2 after the second. The next dialog's caption depends on this count.
        EXPECT_EQ(app->TableDesc().GetQuitRequestCount(kChair), ask + 1);
    }
    const std::string line = app->GetUserName(kUser) + "请求退出";
    const std::string chat = ChatText();
    EXPECT_NE(chat.find(line), std::string::npos) << Gbk(chat);
    // The second search starts one byte after the first hit, so it succeeds only if the line is
    // there twice.
    EXPECT_NE(chat.find(line, chat.find(line) + 1), std::string::npos) << "a line for each request";

    // Two requests: the dialog, should it open, offers none.
    RunDialog([&](CExitRequestDlg& dialog) {
        EXPECT_EQ(Gbk(dialog.ControlText(resources::IDC_QUIT_ASK)), Gbk("请求退出(0)"));
        EXPECT_FALSE(dialog.IsControlEnabled(resources::IDC_QUIT_ASK));
        // The command goes past the disabled button, so the dialog's own handler has to keep the
        // limit of two.
        dialog.SendCommand(resources::IDC_QUIT_ASK);
        EXPECT_TRUE(dialog.isVisible()) << "a third request is not sent";
    });
    EXPECT_EQ(Server().CountRequests(MJ_QUIT_ASK), 2);

    // The server's counts replace the own ones at a resync.
    ASSERT_TRUE(app->GetConnection()->Resync());
    // The count was 2 before the resynchronisation as well, but now it comes from the server's
    // snapshot. A lower number would let the player ask again.
    EXPECT_EQ(app->TableDesc().GetQuitRequestCount(kChair), 2) << "the server counted both";
}

TEST_F(QuitRequestTest, ClosingTheWindowDuringAGameOpensTheDialogAndForcingTheQuitLeaves)
{
    // On a close the client asks the server whether a game is running, and the dialog opens only
    // if it is. No hand is dealt in this fixture, so the server is told to say yes.
    Server().SetGameRunning(true);
    const HWND window = app->GetMainFrame()->Handle();
    bool shown = false;
    // The dialog runs its own loop inside the close: a timer that only looks
    // (it pumps nothing itself) answers from within that loop.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (platform::ui::Dialog* dialog = OpenDialog(resources::IDD_QUIT_REQUEST)) {
            shown = true;
            // Stopped before the press, so a later tick cannot press a button in the same dialog
            // again while it closes.
            answer.stop();
            dialog->PressButton(platform::ui::IDOK);
        }
    });
    answer.start(20);
    // Posted, not sent: the close is then handled inside the PumpUntil below, where the timer can
    // answer the dialog.
    PostMessage(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return Server().CountRequests(GAME_LEAVE) >= 1; }));
    EXPECT_TRUE(shown);
    EXPECT_EQ(Server().CountRequests(GAME_QUERY_RUNNING), 1);
    EXPECT_EQ(Server().CountRequests(MJ_QUIT_ASK), 0);
    EXPECT_TRUE(session->Hall().WaitForExitReport(kWaitMs).has_value());
}

TEST_F(QuitRequestTest, AnotherPlayersRequestRisesWithHisNameAndReasonAndIsAnsweredOnce)
{
    // The file exists but is no bitmap, so this covers a portrait that fails to decode and not one
    // that is missing. It must be there before the request makes the pop-up load it.
    testing_support::WriteFile(PortraitFile(kAsker), "BM not a bitmap");
    // 64 bytes without a terminating zero: read within the field, shown cut to 63.
    const std::string reason = std::string(62, 'r') + "ab";
    ASSERT_EQ(Server().PushNotice(MJ_QUIT_ASK, QuitAsk(kAsker, reason)), 1);
    ASSERT_TRUE(PumpUntil([] { return OpenDialog(resources::IDD_QUIT_REPLY) != nullptr; }));
    platform::ui::Dialog* popup = OpenDialog(resources::IDD_QUIT_REPLY);
    EXPECT_EQ(Gbk(popup->ControlText(resources::IDC_QUIT_NAME)), Gbk(app->GetUserName(kAsker)));
    auto* shown = qobject_cast<QPlainTextEdit*>(popup->Control(resources::IDC_QUIT_REASON_SHOWN));
    ASSERT_NE(shown, nullptr);
    // 62 letters r plus "ab" make 64 bytes. The pop-up keeps 63 of them, so the text ends in "a"
    // and the "b" is dropped.
    EXPECT_EQ(shown->toPlainText().toStdString(), reason.substr(0, 63));
    EXPECT_FALSE(shown->isEnabled());
    auto* name = dynamic_cast<CHyperLink*>(popup->Control(resources::IDC_QUIT_NAME));
    ASSERT_NE(name, nullptr);
    // The name uses the same control class as the two answers but is not there to be clicked, so
    // it must not show the link cursor.
    EXPECT_FALSE(name->HasLinkCursor());
    auto* agree = dynamic_cast<CHyperLink*>(popup->Control(resources::IDC_QUIT_AGREE));
    ASSERT_NE(agree, nullptr);
    EXPECT_EQ(agree->LinkColor(), popup_parts::kAnswerLinkColor);
    EXPECT_EQ(agree->HoverColor(), popup_parts::kAnswerHoverColor);
    // His portrait file does not decode: the default portrait.
    const QImage fallback = popup_parts::LoadDefaultPortrait("test").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(fallback.isNull()) << "bitmap 162 is there";
    EXPECT_EQ(Shown(popup, resources::IDC_QUIT_PORTRAIT), fallback);
    const QRect frame = app->GetMainFrame()->frameGeometry();
    EXPECT_EQ(popup->width(), PointsToPixelsX(CExitReplyWnd::kWidthPoints));
    // The pop-up stands at the right of the frame: the frame's right edge less the pop-up's width
    // and its margin, each converted to pixels by itself.
    EXPECT_EQ(popup->x(),
        frame.left() + frame.width() - PointsToPixelsX(CExitReplyWnd::kWidthPoints)
            - PointsToPixelsX(CExitReplyWnd::kMarginPoints));
    EXPECT_NE(ChatText().find(app->GetUserName(kAsker) + "请求退出"), std::string::npos) << Gbk(ChatText());

    // Only the first click may count; the refusal and the second agreement must be ignored. The
    // controls are fetched again for each click, so the pop-up has to outlive its answer.
    Click(popup->Control(resources::IDC_QUIT_AGREE));
    Click(popup->Control(resources::IDC_QUIT_REFUSE));
    Click(popup->Control(resources::IDC_QUIT_AGREE));
    ServerRequest answer;
    ASSERT_TRUE(Server().WaitForRequest(MJ_QUIT_ANSWER, answer));
    // The request the client sends is longer than the 24 bytes of an answer notice, but the
    // answerer, the asker and the agreement stand at the same offsets, 0, 16 and 20.
    EXPECT_EQ(answer.data.size(), 40u);
    EXPECT_EQ(WordAt(answer.data, 0), kUser);
    EXPECT_EQ(WordAt(answer.data, 16), kAsker);
    EXPECT_EQ(WordAt(answer.data, 20), 1);
    // Leaves 300 ms for a second answer to arrive; without the pause the count of 1 could be read
    // too early.
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(Server().CountRequests(MJ_QUIT_ANSWER), 1) << "one answer per request";
    const std::string line = app->GetUserName(kUser) + "答应" + app->GetUserName(kAsker) + "的退出请求";
    EXPECT_NE(ChatText().find(line), std::string::npos) << Gbk(ChatText());
    EXPECT_EQ(ChatText().find(app->GetUserName(kUser) + "拒绝"), std::string::npos);
}

TEST_F(QuitRequestTest, ARequestersOwnPortraitShowsWhenItsFileDecodes)
{
    // A BMP keeps every RGB pixel as it is, so the image the label shows can be compared exactly
    // with the one saved here.
    QImage own(32, 32, QImage::Format_RGB32);
    own.fill(QColor(30, 160, 40));
    ASSERT_TRUE(own.save(QString::fromStdString(platform::GbkToUtf8(PortraitFile(kOther))), "BMP"));
    ASSERT_EQ(Server().PushNotice(MJ_QUIT_ASK, QuitAsk(kOther, "bye")), 1);
    ASSERT_TRUE(PumpUntil([] { return OpenDialog(resources::IDD_QUIT_REPLY) != nullptr; }));
    EXPECT_EQ(Shown(OpenDialog(resources::IDD_QUIT_REPLY), resources::IDC_QUIT_PORTRAIT), own);
}

TEST_F(QuitRequestTest, AnAnswerWritesItsLineAndQuitNoticesTooShortToReadAreDropped)
{
    // 24 bytes is the shortest answer that is read, so this is the lower limit on the accepted
    // side.
    ASSERT_EQ(Server().PushNotice(MJ_QUIT_ANSWER, QuitAnswer(kOther, kAsker, 0, 24)), 1);
    const std::string refused = app->GetUserName(kOther) + "拒绝" + app->GetUserName(kAsker) + "的退出请求";
    ASSERT_TRUE(PumpUntil([&] { return ChatText().find(refused) != std::string::npos; })) << Gbk(ChatText());

    const int popupsBefore = CPopupWnd::OpenCount();
    // Each body is one byte under its limit, 79 for 80 and 23 for 24. In the short answer kAsker
    // is the one who agrees, so its line would differ from the line of the valid answer after it.
    ASSERT_EQ(Server().PushNotice(MJ_QUIT_ASK, QuitAsk(kOther, "short", 79)), 1);
    ASSERT_EQ(Server().PushNotice(MJ_QUIT_ANSWER, QuitAnswer(kAsker, kOther, 1, 23)), 1);
    // A well-formed notice after them shows that both were handled, and dropped.
    ASSERT_EQ(Server().PushNotice(MJ_QUIT_ANSWER, QuitAnswer(kOther, kAsker, 1, 24)), 1);
    const std::string agreed = app->GetUserName(kOther) + "答应" + app->GetUserName(kAsker) + "的退出请求";
    ASSERT_TRUE(PumpUntil([&] { return ChatText().find(agreed) != std::string::npos; }));
    EXPECT_EQ(CPopupWnd::OpenCount(), popupsBefore);
    EXPECT_EQ(ChatText().find(app->GetUserName(kOther) + "请求退出"), std::string::npos);
    EXPECT_EQ(ChatText().find(app->GetUserName(kAsker) + "答应"), std::string::npos);
}

TEST_F(QuitRequestTest, TheOwnRequestAndAnswerComingBackAndAnAnswerFromNoPlayerAtTheTableShowNothing)
{
    const int popupsBefore = CPopupWnd::OpenCount();
    // Counts how often the text occurs in the chat, because finding it once would not show that an
    // unwanted second line is missing.
    const auto count = [&](const std::string& text) {
        const std::string chat = ChatText();
        int found = 0;
        for (std::size_t at = chat.find(text); at != std::string::npos; at = chat.find(text, at + 1))
            ++found;
        return found;
    };
    ASSERT_EQ(Server().PushNotice(MJ_QUIT_ASK, QuitAsk(kUser, "mine")), 1);
    ASSERT_EQ(Server().PushNotice(MJ_QUIT_ANSWER, QuitAnswer(kUser, kAsker, 1, 24)), 1);
    // 99999 is the id of no player at the table, so there is no one to name in the line and
    // nothing is written.
    ASSERT_EQ(Server().PushNotice(MJ_QUIT_ANSWER, QuitAnswer(99999, kAsker, 1, 24)), 1);
    // A well-formed answer of a player after them shows that all were handled.
    ASSERT_EQ(Server().PushNotice(MJ_QUIT_ANSWER, QuitAnswer(kOther, kAsker, 0, 24)), 1);
    const std::string refused = app->GetUserName(kOther) + "拒绝" + app->GetUserName(kAsker) + "的退出请求";
    ASSERT_TRUE(PumpUntil([&] { return ChatText().find(refused) != std::string::npos; })) << Gbk(ChatText());
    EXPECT_EQ(CPopupWnd::OpenCount(), popupsBefore) << "no pop-up for the own request";
    // The two searches do not overlap: a request's line has the words for "ask" and "quit" in the
    // opposite order to an answer's line, so the one refusal expected here does not count as a
    // request.
    EXPECT_EQ(count("请求退出"), 0) << Gbk(ChatText());
    EXPECT_EQ(count("的退出请求"), 1) << "only the other player's answer has a line: " << Gbk(ChatText());
}

// A hand under way against the test server's computer players, who answer
// a quit request by the server's rule.
class QuitDuringHandTest : public QuitRequestTest {
protected:
    // Calls Start itself and not the base SetUp, which would start a client with the default
    // options and no computer players. They take chairs 1 to 3, next to the player's own chair 0.
    void SetUp() override
    {
        SessionOptions options;
        TableGameSettings& table = options.serverTable;
        table.botChairs = { 1, 2, 3 };
        table.autoReady = true;
        // A fixed seed deals the same tiles on each run.
        table.seed = 5;
        table.dealPauseMs = 500;
        table.botDelayMs = 50;
        // Clocks long enough that the hand is still under way when the window closes.
        table.throwSeconds = 60;
        table.claimSeconds = 30;
        table.botQuitAnswer = BotQuitAnswer::Agree;
        table.botQuitAnswerMs = 300;
        // Ten minutes, longer than any wait in these tests, so no second hand is dealt while a
        // test looks at the end of the first.
        table.nextHandPauseMs = 600000;
        Start(options);
    }
    bool HandUnderWay()
    {
        // The scene may have no table description yet when the polling starts, hence the null
        // check before IsPlaying.
        return PumpUntil(
            [&] { return app->Scene().GetTableDesc() != nullptr && app->Scene().GetTableDesc()->IsPlaying() != 0; },
            30000);
    }
    // Presses the button of the quit dialog once it shows, with the reason typed; whether it showed.
    static bool AnswerDialog(int button, const std::string& reason = std::string())
    {
        // Returns false at once while the dialog is not there, which lets a timer call it again
        // and again until it has pressed the button.
        auto* dialog = dynamic_cast<CExitRequestDlg*>(OpenDialog(resources::IDD_QUIT_REQUEST));
        if (dialog == nullptr)
            return false;
        if (!reason.empty())
            TypeText(dialog->ReasonEdit(), platform::ui::ToQString(reason));
        dialog->PressButton(button);
        return true;
    }
    // Closes the window as the player does; the question that opens is
    // answered from within its own loop (answer says when it did).
    bool CloseAnsweringWith(const std::function<bool()>& answer)
    {
        // The closure below refers to these locals. That is sound because this function returns
        // only after PumpUntil, and the timer is destroyed with it. If no question opens before
        // the wait runs out, the result is false.
        bool shown = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!answer())
                return;
            shown = true;
            watch.stop();
        });
        watch.start(20);
        PostMessage(app->GetMainFrame()->Handle(), WM_CLOSE, 0, 0);
        PumpUntil([&] { return shown; });
        return shown;
    }
    bool CloseAnswering(int button, const std::string& reason = std::string())
    {
        return CloseAnsweringWith([&] { return AnswerDialog(button, reason); });
    }
    // The ASSERTs inside it leave only this function and not the test that calls it, so both tests
    // call it as their last step.
    void ExpectAConfirmedCloseReportsNoLostLine(const std::function<bool()>& confirm);
};

TEST_F(QuitDuringHandTest, OnceEveryOtherPlayerAgreedTheAskerIsToldTheGameIsOverAndLeavesWithoutAPenalty)
{
    ASSERT_TRUE(HandUnderWay()) << "no hand was dealt";

    // The server says a game runs: the dialog opens, and the player asks.
    ASSERT_TRUE(CloseAnswering(resources::IDC_QUIT_ASK, "家里有事"));
    ServerRequest asked;
    ASSERT_TRUE(Server().WaitForRequest(MJ_QUIT_ASK, asked));
    EXPECT_EQ(WordAt(asked.data, 0), kUser);
    // Each computer player answers for itself after its delay, so the three lines are awaited one
    // by one and no order among them is assumed.
    for (int bot = 1; bot <= 3; ++bot) {
        const std::string line = app->GetUserName(BotUserId(bot)) + "答应" + app->GetUserName(kUser) + "的退出请求";
        EXPECT_TRUE(PumpUntil([&] { return ChatText().find(line) != std::string::npos; })) << Gbk(line);
    }
    EXPECT_EQ(Server().CountRequests(GAME_LEAVE), 0) << "asking keeps the player at the table";
    EXPECT_EQ(app->TableDesc().GetQuitRequestCount(kChair), 1);
    // The server has to reach its decision first; the box and the ended connection checked below
    // follow from it.
    ASSERT_TRUE(Server().WaitForLog("every other player agreed to the quit of chair 0"));

    // The asker is told as the others are: his game is over, its box says he left.
    ASSERT_TRUE(PumpUntil([] { return OpenModelessBox() != nullptr; })) << "the asker's hand stays frozen";
    CModelessMsgBox* box = OpenModelessBox();
    EXPECT_EQ(Gbk(box->Settings().message),
        Gbk(CMJNotifyDispatcher::GameOverText(app->GetSeatDisplayName(kChair), false, 0, 0)));
    EXPECT_FALSE(app->GetMainFrame()->IsTableOpen());
    EXPECT_FALSE(app->GetConnection()->IsConnected()) << "the game over ends the connection";

    // The box's button closes the client: no quit dialog, no penalty question.
    bool askedAgain = false;
    QTimer guard;
    // A question that opens here would run its own loop and hold the test. The guard notes it and
    // cancels it, so the test fails on askedAgain and does not hang.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (platform::ui::Dialog* dialog = OpenDialog(resources::IDD_QUIT_REQUEST)) {
            askedAgain = true;
            dialog->PressButton(platform::ui::IDCANCEL);
        } else if (auto* question = dynamic_cast<CTimedMsgBox*>(OpenTimedBox())) {
            askedAgain = true;
            PressButton(question, "取消");
        }
    });
    guard.start(20);
    PressButton(box, "确定");
    ASSERT_TRUE(PumpUntil([&] { return !session->Hall().ExitReports().empty(); })) << "the client never left";
    guard.stop();
    EXPECT_FALSE(askedAgain);
    const test_hall::ReceivedExitReport report = session->Hall().ExitReports().front();
    EXPECT_EQ(report.recordType, static_cast<std::uint32_t>(CD_EXIT_REPORT)) << "no line was lost";
    EXPECT_EQ(report.report.nGameRanAtDisconnect, 0);
    // The one query belongs to the first close, the one that opened the dialog.
    EXPECT_EQ(Server().CountRequests(GAME_QUERY_RUNNING), 1) << "the closed connection asks nothing";
    EXPECT_TRUE(Server().WaitForLog("chair 0 left as agreed"));
    // With a wait of 0 this only looks at what is already logged. It comes after the wait for
    // "left as agreed", when the server has already dealt with the leave.
    EXPECT_FALSE(Server().WaitForLog("left by force", 0)) << "no penalty";
}

// A close the player confirmed, with the game running: he leaves and the
// hand stops for the table. The hall hears of a close, not of a line lost
// during a game, so the report is record type 2 with the flag as the
// connection left it (it never went down).
void QuitDuringHandTest::ExpectAConfirmedCloseReportsNoLostLine(const std::function<bool()>& confirm)
{
    // A lambda that answers the question is all the callers supply; it is polled until it returns
    // true, so it has to return false while its question is not open.
    ASSERT_TRUE(HandUnderWay()) << "no hand was dealt";
    ASSERT_TRUE(CloseAnsweringWith(confirm));
    ASSERT_TRUE(PumpUntil([&] { return Server().CountRequests(GAME_LEAVE) >= 1; }));
    EXPECT_TRUE(Server().WaitForLog("chair 0 left by force")) << "the hand stops for the table";
    const std::optional<test_hall::ReceivedExitReport> report = session->Hall().WaitForExitReport(kWaitMs);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->recordType, static_cast<std::uint32_t>(CD_EXIT_REPORT));
    EXPECT_EQ(report->report.nGameRanAtDisconnect, 0);
}

TEST_F(QuitDuringHandTest, ForcingTheQuitInTheDialogLeavesAndReportsACloseNotALostLine)
{
    // OK is the button that forces the quit, and no reason is typed because none is sent.
    ExpectAConfirmedCloseReportsNoLostLine([] { return AnswerDialog(platform::ui::IDOK); });
}

TEST_F(QuitDuringHandTest, ConfirmingThePenaltyQuestionLeavesAndReportsACloseNotALostLine)
{
    // Awaited here as well as in the helper, so that the count below is set in the table of a hand
    // already running.
    ASSERT_TRUE(HandUnderWay()) << "no hand was dealt";
    // Both requests made: the frame asks its penalty question instead of opening the dialog.
    Image().nVariantWords[kChair] = 2;
    ExpectAConfirmedCloseReportsNoLostLine([] {
        auto* question = dynamic_cast<CTimedMsgBox*>(OpenTimedBox());
        if (question == nullptr)
            return false;
        // An EXPECT, since the lambda returns a value and an ASSERT would not compile in it. The
        // button is then pressed even if the text is wrong, and the box does not stay open.
        EXPECT_EQ(Gbk(question->Settings().message),
            Gbk("游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？"));
        PressButton(question, "确定");
        return true;
    });
}

TEST_F(QuitDuringHandTest, TheHallsLeaveClosesTheClientWhileTheQuitDialogIsOpen)
{
    ASSERT_TRUE(HandUnderWay()) << "no hand was dealt";
    // The player closes and lets the dialog stand; the hall then has him leave.
    std::future<bool> leave;
    bool stillOpen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        platform::ui::Dialog* dialog = OpenDialog(resources::IDD_QUIT_REQUEST);
        if (dialog == nullptr)
            return;
        // The future becomes valid with the first request, so later ticks do not send another. The
        // call runs in the background because the client's event loop runs in this thread: waiting
        // here would keep the client from carrying out the leave.
        if (!leave.valid())
            leave = InBackground([this] { return session->Hall().SendLeaveRequest(kUser, kChair); });
        // A failsafe far beyond the leave's three seconds: the dialog the leave did not end.
        if (dialog->MsSinceShown() > 30000) {
            stillOpen = true;
            dialog->PressButton(platform::ui::IDCANCEL);
        }
    });
    watch.start(20);
    PostMessage(app->GetMainFrame()->Handle(), WM_CLOSE, 0, 0);
    // The 60 s limit lies beyond the failsafe's 30 s, so a dialog that stays open ends this wait
    // through stillOpen and is reported as that.
    ASSERT_TRUE(PumpUntil([&] { return !session->Hall().ExitReports().empty() || stillOpen; }, 60000));
    watch.stop();
    EXPECT_FALSE(stillOpen) << "the quit dialog kept the client at a table the hall had left";
    // Checked before get, which must not be called on a future that was never started.
    ASSERT_TRUE(leave.valid()) << "the dialog never opened";
    EXPECT_TRUE(leave.get());
    EXPECT_EQ(OpenDialog(resources::IDD_QUIT_REQUEST), nullptr);
    ASSERT_FALSE(session->Hall().ExitReports().empty()) << "no exit report";
    const test_hall::ReceivedExitReport report = session->Hall().ExitReports().front();
    EXPECT_EQ(report.recordType, static_cast<std::uint32_t>(CD_EXIT_REPORT));
    EXPECT_EQ(report.report.nMainWindow, app->GetMainFrame()->Handle());
    EXPECT_GE(Server().CountRequests(GAME_LEAVE), 1);
    EXPECT_EQ(Server().CountRequests(MJ_QUIT_ASK), 0) << "the dialog was ended, not answered";
}

} // namespace

namespace {

// Needs no client: the line builders are called directly with a name that holds the markup the
// chat itself reads.
TEST(QuitLinesTest, NamesInTheLinesCannotOpenALinkOrATag)
{
    const std::string name = "<l=http://evil/;c=255>bad>";
    // The name is tried in each place a line has for one: as the asker of a request, as both
    // players of an agreement and as the asker in a refusal.
    for (const std::string& line : { quit_lines::RequestLine(name), quit_lines::AnswerLine(name, 1, name),
             quit_lines::AnswerLine("ok", 0, name) }) {
        SCOPED_TRACE(Gbk(line));
        EXPECT_EQ(line.find("l=http"), std::string::npos);
        // The only tag left is the line's own colour.
        EXPECT_EQ(std::count(line.begin(), line.end(), '>'), 1);
        // rfind from position 0 can match only at the very start, so this checks that the line
        // begins with its colour tag.
        EXPECT_EQ(line.rfind(" <c=2906200>", 0), 0u);
    }
    // Plain names pass through unchanged, and the middle argument picks the wording: 1 for agreed,
    // 0 for refused.
    EXPECT_NE(quit_lines::AnswerLine("a", 1, "b").find("a答应b的退出请求"), std::string::npos);
    EXPECT_NE(quit_lines::AnswerLine("a", 0, "b").find("a拒绝b的退出请求"), std::string::npos);
}

} // namespace
