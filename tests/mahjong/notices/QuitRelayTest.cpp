// Two seated players at the test server's table: the entered client at
// chair 0 and a scripted player of the project's own at chair 1. The
// scripted player asks to quit; the server passes the request on, the
// client's pop-up rises with the chat line and agrees, and the answer goes
// back through the server to the asker, whose line it makes.
#include "client/net/GameRequestCodes.h"
#include "client/panes/GameChatView.h"
#include "client/ui/ChatRichEdit.h"
#include "foundation/KeySettings.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "mahjong/dialogs/ExitReplyWnd.h"
#include "tests/mahjong/play/PlaySession.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/MouseClick.h"
#include "tests/tools/test-server/support/ScriptedTableClient.h"

#include <QApplication>
#include <QMouseEvent>
#include <cstring>
#include <gtest/gtest.h>

using namespace client_e2e;
using testing_support::Gbk;

namespace {

constexpr std::int32_t kScriptedAsker = 10002;

class QuitRelayTest : public play_test::PlaySessionTest {
protected:
    std::string ChatText()
    {
        auto* chat = dynamic_cast<CGameChatView*>(app->GetMainFrame()->GetChatView());
        return chat ? chat->ChatText().PlainText() : std::string();
    }
    // The pop-up's dialog on screen, or null.
    static platform::ui::Dialog* OpenReply()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<platform::ui::Dialog*>(widget); dialog
                && dialog->Template().id == CExitReplyWnd::kTemplateId && dialog->isVisible() && !dialog->IsDestroyed())
                return dialog;
        return nullptr;
    }
    // A click of the left button on the control, as the player gives it.
    static void Click(QWidget* control) { testing_support::SendLeftClick(*control, QPoint(2, 2)); }
};

} // namespace

TEST_F(QuitRelayTest, OneAsksTheOthersPopUpAgreesAndTheLineReachesBoth)
{
    Start();
    const CKeySettings keys = CKeySettings::LoadFile(session->KeysFile());
    ASSERT_NE(keys.GameKey(), nullptr);
    server_test::ScriptedTableClient other(kScriptedAsker, 1, *keys.GameKey(), *keys.Greeting());
    ASSERT_TRUE(other.Connect(Server().Port()));
    auto entered = InBackground([&] { return other.Enter(); });
    ASSERT_TRUE(PumpUntil([&] { return entered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    ASSERT_EQ(entered.get().code, REPLY_ENTERED) << "the scripted player sits at chair 1";

    std::vector<std::uint8_t> ask = other.Body(80, {});
    const char reason[] = "家里有事";
    std::memcpy(ask.data() + 16, reason, sizeof reason);
    ASSERT_TRUE(other.Send(MJ_QUIT_ASK, ask));

    ASSERT_TRUE(PumpUntil([] { return OpenReply() != nullptr; })) << "the request never reached the other player";
    const std::string asked = app->GetUserName(kScriptedAsker) + "请求退出";
    EXPECT_NE(ChatText().find(asked), std::string::npos) << Gbk(ChatText());
    QWidget* agree = OpenReply()->Control(resources::IDC_QUIT_AGREE);
    ASSERT_NE(agree, nullptr);
    Click(agree);

    auto answered = InBackground([&] { return other.Take(MJ_QUIT_ANSWER, static_cast<int>(kWaitMs)); });
    ASSERT_TRUE(PumpUntil([&] { return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    const auto answer = answered.get();
    ASSERT_TRUE(answer.has_value()) << "the answer never reached the asker";
    EXPECT_EQ(answer->Word(0), kUser) << "the answerer";
    EXPECT_EQ(answer->Word(16), kScriptedAsker) << "the asker";
    EXPECT_EQ(answer->Word(20), 1) << "agreed";
    const std::string agreed = app->GetUserName(kUser) + "答应" + app->GetUserName(kScriptedAsker) + "的退出请求";
    EXPECT_NE(ChatText().find(agreed), std::string::npos) << Gbk(ChatText());
    EXPECT_EQ(Server().CountRequests(MJ_QUIT_ANSWER), 1);
}
