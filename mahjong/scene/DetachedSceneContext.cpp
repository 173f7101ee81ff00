// The answers of a game object that no program has been handed to: no
// player, no files, no table description, no window, no sound, no chat and
// no connection. The game object starts with them until the program (or a
// test) hands it its own context.
#include "mahjong/scene/SceneContext.h"

namespace {

class DetachedContext final : public SceneContext {
public:
    int GetMyChair() const override { return 0; }
    int GetUserId() const override { return 0; }
    int IsLookOn() const override { return 0; }
    int IsInTable() const override { return 0; }
    int HasRoomOption2() const override { return 0; }
    int IsRelaunched() const override { return 0; }
    int IsStandAlone() const override { return 0; }
    int IsGameRunning() const override { return 0; }
    int HasMainWindow() const override { return 0; }
    int IsSmallScreen() const override { return 0; }
    int GetLanguage() const override { return 0; }
    std::string GetSeatDisplayName(int) const override { return {}; }
    std::string GetSeatName(int) const override { return {}; }

    std::string GetGameCode() const override { return {}; }
    std::string GetExeDir() const override { return {}; }
    std::string GetGameIniPath() const override { return {}; }

    CMJGameDesc* GetTableDesc() const override { return nullptr; }
    CSeatLabels* GetSeatLabels() const override { return nullptr; }

    UINT GetClockTimerId() const override { return 0; }
    void StartClockTimer() override { }
    UINT SetWindowTimer(UINT, UINT) override { return 0; }
    void KillWindowTimer(UINT) override { }

    void PlaySoundRes(int, unsigned) override { }
    void AppendChatText(const std::string&) override { }
    bool SaveWindowJpeg(const std::string&, int) override { return false; }
};

} // namespace

SceneContext& DetachedSceneContext()
{
    static DetachedContext context;
    return context;
}
