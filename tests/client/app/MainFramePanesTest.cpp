// The engine's and the game's way to the main frame's panes: chat text by a
// message sent to the chat pane, and the table view.
#include "client/app/MainFramePanes.h"

#include "client/app/FrameMessages.h"
#include "client/app/GameApp.h"
#include "client/app/GameFrameWnd.h"
#include "client/ui/GameTableView.h"
#include "platform/messages/MessageTarget.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A chat pane that is a window of its own, keeping what it was sent.
class RecordingChatPane : public CNoticeChatPane, public platform::MessageTarget {
public:
    std::vector<std::string> appended;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_CHAT_APPEND && wParam != 0)
            appended.push_back(*reinterpret_cast<const std::string*>(wParam));
        return 0;
    }
    void PlayerChat(std::span<const std::uint8_t>) override { }
    void ChatNotice(std::span<const std::uint8_t>) override { }
    void PlayerCalled(std::span<const std::uint8_t>) override { }
    void LookerLeft(const PlayerRecord&) override { }
    void PlayerSat(const PlayerRecord&) override { }
    void PlayerLeft(const PlayerRecord&) override { }
    void RandomTable() override { }
    void LookerJoined(const PlayerRecord&) override { }
    void AppendSystemText(const std::string&) override { }
};

class PanesFrame : public CGameFrameWnd {
public:
    using CGameFrameWnd::CGameFrameWnd;
    CNoticeChatPane* chat = nullptr;
    CGameTableView* table = nullptr;
    CNoticeChatPane* GetChatView() override { return chat; }
    CGameTableView* GetTableView() override { return table; }
};

TEST(MainFramePanes, ChatTextIsSentToTheChatPaneOfTheMainFrameWhenThereIsOne)
{
    AppendChatText("nobody"); // no application: nothing happens
    EXPECT_EQ(GetMainTableView(), nullptr);

    CGameApp app("Korvo", 21393, 4, 0);
    AppendChatText("no frame");
    EXPECT_EQ(GetMainTableView(), nullptr);

    PanesFrame frame(app);
    app.SetMainFrame(&frame);
    AppendChatText("no chat pane");
    EXPECT_EQ(GetMainTableView(), nullptr);

    RecordingChatPane chat;
    CGameTableView table(200);
    frame.chat = &chat;
    frame.table = &table;
    const std::string line = "<color=255>系统</color>：欢迎";
    AppendChatText(line);
    // Sent, not posted: the line is there when the call returns.
    EXPECT_EQ(chat.appended, (std::vector<std::string> { line }));
    EXPECT_EQ(GetMainTableView(), &table);
    app.SetMainFrame(nullptr);
}

} // namespace
