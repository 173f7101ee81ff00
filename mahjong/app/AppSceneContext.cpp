// The application's answers to the game object: CMJGameApp, its main table
// view, its connection and its dispatcher.
#include "mahjong/app/AppSceneContext.h"

#include "client/app/GameFrameWnd.h"
#include "client/app/MainFramePanes.h"
#include "client/hall/MachineId.h"
#include "client/ui/GameTableView.h"
#include "mahjong/app/MJGameApp.h"
#include "mahjong/app/MJGameConnection.h"
#include "mahjong/app/MJNotifyDispatcher.h"
#include "mahjong/app/WindowJpeg.h"
#include "platform/messages/Messages.h"
#include "platform/messages/WindowMessages.h"
#include "platform/ui/MessageBox.h"

namespace {

// Holds no state of its own: each answer is fetched anew from the current mahjong application or
// its main table view, so it follows whatever application exists at that moment. Without one the
// queries give 0, an empty string or null and the commands do nothing, so the game object can ask
// at any time without checking first.
class ApplicationContext final : public SceneContext {
public:
    int GetMyChair() const override { return App() ? App()->GetMyChair() : 0; }
    int GetUserId() const override { return App() ? App()->GetUserId() : 0; }
    int IsLookOn() const override { return App() ? App()->IsLookOn() : 0; }
    int IsInTable() const override { return App() ? App()->IsInTable() : 0; }
    int HasRoomOption2() const override { return App() && App()->HasRoomOption2() ? 1 : 0; }
    int IsRelaunched() const override { return App() ? App()->IsRelaunched() : 0; }
    int IsStandAlone() const override { return App() && App()->IsStandAlone() ? 1 : 0; }
    int IsGameRunning() const override { return App() ? App()->IsGameRunning() : 0; }
    int HasMainWindow() const override { return App() && App()->GetMainWindowHandle() != 0 ? 1 : 0; }
    int IsSmallScreen() const override { return App() && App()->IsSmallScreen() ? 1 : 0; }
    int GetLanguage() const override { return App() ? App()->GetGameSet().nLanguage : 0; }
    int IsSilenced() const override { return App() ? App()->GetGameSet().nSilence : 0; }
    std::string GetSeatDisplayName(int chair) const override
    {
        return App() ? App()->GetSeatDisplayName(chair) : std::string();
    }
    std::string GetSeatName(int chair) const override
    {
        return App() ? App()->Seats().GetSeatName(chair) : std::string();
    }

    std::string GetGameCode() const override { return App() ? App()->GetGameCode() : std::string(); }
    std::string GetExeDir() const override { return App() ? App()->GetExeDir() : std::string(); }
    std::string GetGameIniPath() const override { return App() ? App()->GetGameIniPath() : std::string(); }

    CMJGameDesc* GetTableDesc() const override { return App() ? App()->GetTableDesc() : nullptr; }
    CSeatLabels* GetSeatLabels() const override { return App() ? App()->GetSeatLabels() : nullptr; }

    // The clock and the window timers belong to the main table view. Without that view the id is
    // 0, and starting or killing a timer has no effect.
    UINT GetClockTimerId() const override
    {
        CGameTableView* view = GetMainTableView();
        return view ? view->GameTimerId() : 0;
    }
    void StartClockTimer() override
    {
        if (CGameTableView* view = GetMainTableView())
            view->StartGameTimer();
    }
    // The returned id comes from the view's timer set; 0 means that no view was there to take the
    // timer.
    UINT SetWindowTimer(UINT id, UINT ms) override
    {
        CGameTableView* view = GetMainTableView();
        return view ? view->Timers().Set(id, ms) : 0;
    }
    void KillWindowTimer(UINT id) override
    {
        if (CGameTableView* view = GetMainTableView())
            view->Timers().Kill(id);
    }

    // Goes through the application rather than straight to the sound resource, so the player's
    // Silence setting holds here too. The flags pass through an int parameter and are cast back to
    // unsigned there.
    void PlaySoundRes(int soundId, unsigned flags) override
    {
        if (CMJGameApp* app = App())
            app->PlaySoundRes(soundId, flags);
    }
    void AppendChatText(const std::string& text) override { ::AppendChatText(text); }
    bool SaveWindowJpeg(const std::string& path, int quality) override
    {
        // The client's own window only: what lies around it on the desktop is none of the player's table.
        CMJGameApp* app = App();
        QWidget* window = app ? app->GetMainFrame() : nullptr;
        return window != nullptr && SaveWindowAsJpeg(*window, path, quality);
    }

    // The cast gives null when there is no connection or when it is not a mahjong one, so callers
    // must test the result before sending a request.
    MahjongRequests* GetRequests() override
    {
        CMJGameApp* app = App();
        return app ? dynamic_cast<CMJGameConnection*>(app->GetConnection()) : nullptr;
    }
    // Gathers what a request body says about its sender. Without an application the identity stays
    // as default-constructed. A playerCount of 0 or less is taken as 4, which also keeps the
    // modulo below from dividing by zero.
    RequestIdentity GetRequestIdentity(int playerCount) const override
    {
        RequestIdentity identity;
        CMJGameApp* app = App();
        if (app == nullptr)
            return identity;
        identity.own = RequestHeader { app->GetUserId(), app->GetRoomId(), app->GetTableNo(), app->GetMyChair() };
        const int count = playerCount > 0 ? playerCount : 4;
        // The chair numbered one higher, wrapping at the table size: of 4 players, chair 3 gives
        // (3 + 1) % 4 = 0 and chair 1 gives 2. The sum is made in 64 bits so that it cannot
        // overflow an int.
        identity.nPrevChair = static_cast<int>((std::int64_t { identity.own.nChair } + 1) % count);
        identity.nPrevUserId = app->Seats().GetSeatUserId(identity.nPrevChair);
        identity.machineId = GetMachineId();
        return identity;
    }
    CGameConnection* GetConnection() const override { return App() ? App()->GetConnection() : nullptr; }
    // Tells the player the reason first and asks the main window to close afterwards. The close is
    // posted, not sent, so this call returns to the game object before the window handles it.
    void CloseOnRefusedStart(const std::string& reason) override
    {
        CMJGameApp* app = App();
        if (app == nullptr)
            return;
        const HWND window = app->GetMainWindowHandle();
        platform::ui::MessageBox(
            app->GetMainFrame(), reason, app->GetGameTitle(), platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
        PostMessage(window, WM_CLOSE, 0, 0);
    }
    // Gives the player's own ready notice straight to the dispatcher's handler. It is dropped when
    // there is no mahjong dispatcher. The body is only viewed, so its bytes must stay valid during
    // the call.
    void DispatchOwnReady(std::span<const std::uint8_t> body) override
    {
        CMJGameApp* app = App();
        if (auto* dispatcher = app ? dynamic_cast<CMJNotifyDispatcher*>(app->GetNotifyDispatcher()) : nullptr)
            dispatcher->OnPlayerReady(CMJNotifyDispatcher::Body(body.data(), body.size()));
    }

private:
    static CMJGameApp* App() { return CMJGameApp::CurrentMJ(); }
};

} // namespace

SceneContext& AppSceneContext()
{
    // Built at the first call and shared by all later ones, so the reference stays valid until the
    // program ends.
    static ApplicationContext context;
    return context;
}
