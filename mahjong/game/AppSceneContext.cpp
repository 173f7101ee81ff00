/*
 * Answers the scene's questions about its surroundings from the running application and its main
 * table view. Nothing is cached: each call looks up the current application or view again, so the
 * context can be used before they exist and after they are gone. Without them, queries give 0, an
 * empty string or null, and commands to the application or view do nothing.
 */
#include "client/app/GameFrameWnd.h"
#include "client/app/MainFramePanes.h"
#include "client/ui/GameTableView.h"
#include "client/ui/ScreenCapture.h"
#include "mahjong/app/MJGameApp.h"
#include "mahjong/game/SceneContext.h"

#include <QImage>
#include <QPixmap>
#include <vector>

namespace {

// Holds no data of its own, which is why one shared instance is enough.
class ApplicationContext final : public SceneContext {
public:
    // A 0 here can be a real chair or the lack of an application; the caller cannot tell which.
    int GetMyChair() const override { return App() ? App()->GetMyChair() : 0; }
    int GetUserId() const override { return App() ? App()->GetUserId() : 0; }
    int IsLookOn() const override { return App() ? App()->IsLookOn() : 0; }
    int IsInTable() const override { return App() ? App()->IsInTable() : 0; }
    int HasRoomOption2() const override { return App() && App()->HasRoomOption2() ? 1 : 0; }
    int IsRelaunched() const override { return App() ? App()->IsRelaunched() : 0; }
    int IsStandAlone() const override { return App() && App()->IsStandAlone() ? 1 : 0; }
    int IsGameRunning() const override { return App() ? App()->IsGameRunning() : 0; }
    int IsSmallScreen() const override { return App() && App()->IsSmallScreen() ? 1 : 0; }
    int GetLanguage() const override { return App() ? App()->GetGameSet().nLanguage : 0; }
    int IsSilenced() const override { return App() ? App()->GetGameSet().nSilence : 0; }
    std::string GetSeatDisplayName(int chair) const override
    {
        return App() ? App()->GetSeatDisplayName(chair) : std::string();
    }

    std::string GetGameCode() const override { return App() ? App()->GetGameCode() : std::string(); }
    std::string GetExeDir() const override { return App() ? App()->GetExeDir() : std::string(); }
    std::string GetGameIniPath() const override { return App() ? App()->GetGameIniPath() : std::string(); }

    // The pointer can be null and is looked up afresh on each call, so callers must test it.
    CMJGameDesc* GetTableDesc() const override { return App() ? App()->GetTableDesc() : nullptr; }
    CSeatLabels* GetSeatLabels() const override { return App() ? App()->GetSeatLabels() : nullptr; }

    // 0 stands for no table view.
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
    // The id to use later is the one returned; 0 means there was no view to set the timer on.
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

    void PlaySoundRes(int soundId, unsigned flags) override
    {
        if (CMJGameApp* app = App())
            app->PlaySoundRes(soundId, flags);
    }
    void AppendChatText(const std::string& text) override { ::AppendChatText(text); }
    // Grabs the main frame, turns it into packed 24-bit rows in bottom-up order and hands them to
    // the JPEG writer. False means no window, an empty picture or a failed write. Grabbing a
    // widget has to happen on the GUI thread.
    bool SaveWindowJpeg(const std::string& path, int quality) override
    {
        CMJGameApp* app = App();
        QWidget* window = app ? app->GetMainFrame() : nullptr;
        if (window == nullptr)
            return false;
        // The client's own window only: what lies around it on the desktop is
        // none of the player's table.
        const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB888);
        if (picture.isNull())
            return false;
        const int width = picture.width(), height = picture.height();
        // The factors are widened before multiplying, so the size is not computed in int.
        std::vector<BYTE> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        for (int row = 0; row < height; ++row) {
            // The writer takes the bottom row first.
            const uchar* line = picture.constScanLine(height - 1 - row);
            // Rows are copied one at a time because QImage pads each line to a multiple of four
            // bytes: at width 101 a line takes 304 bytes, of which 303 are pixels, and the
            // writer's buffer has no padding.
            std::copy(line, line + static_cast<std::ptrdiff_t>(width) * 3,
                rgb.begin() + static_cast<std::ptrdiff_t>(row) * width * 3);
        }
        return WriteRgbJpeg(path.c_str(), rgb.data(), width, height, quality) != 0;
    }

private:
    // Null while no application is current, so each use above tests it.
    static CMJGameApp* App() { return CMJGameApp::CurrentMJ(); }
};

} // namespace

SceneContext& AppSceneContext()
{
    // Built on the first call and kept until the program ends, so the reference may be stored.
    static ApplicationContext context;
    return context;
}
