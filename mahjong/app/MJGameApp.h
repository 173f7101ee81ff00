// CMJGameApp: the mahjong layer of the application. It keeps the player's
// game settings, hands out the game's long-lived objects (the game object,
// the seat name plates, the table description) through virtual accessors,
// gives the seat maps their player count and display mode, creates the main
// window, resynchronises the table after a failed game request and plays
// the program's wave sounds unless the player silenced them.
#pragma once

#include "client/app/GameApp.h"
#include "client/records/SeatMap.h"
#include "mahjong/desc/DisplayModes.h"
#include "mahjong/desc/TableDescHost.h"
#include "mahjong/dialogs/GameSetValues.h"
#include "mahjong/views/PanePorts.h"
#include "mahjong/views/PaneSettings.h"
#include "mahjong/views/ResultsPaneSource.h"
#include "mahjong/views/TableObjects.h"

#include <memory>

class CGameFrameWnd;
class CMJGameDesc;
class CPlayerDetailDlg;
class CSeatLabels;
class CVariantScene;

class CMJGameApp : public CGameApp,
                   public SeatMapHost,
                   public TableDescHost,
                   public TableObjects,
                   public PaneSettings,
                   public ResultsPaneSource {
public:
    static constexpr COLORREF kPaneBackColor = 0xFFFFF0;
    static constexpr int kResyncTries = 3;
    static constexpr DWORD kResyncPauseMs = 3000;
    static constexpr int kResyncBoxSeconds = 10;
    static constexpr int kDetailGap = 5;

    CMJGameApp(std::string gameCode, int defaultPort, int clientMajor, int clientMinor);
    ~CMJGameApp() override;

    // The process's application object when it is a mahjong one, else null.
    static CMJGameApp* CurrentMJ();

    // The display mode of the game object, then the framework's start-up.
    BOOL InitInstance(const std::string& commandLine) override;

    // --- The framework's hooks ---
    int IsGameRunning() const override;
    int GetQuickCatch() override { return m_quickCatch != 0 ? 1 : 0; }
    // The wave resource with the caller's flags (for the framework, the game
    // object and the seat maps alike): the Silence value, playing nothing,
    // while Silence is on, else whether the sound started.
    int PlaySoundRes(int resourceId, int flags) override;
    int GetSilence() override { return m_silence; }

    // --- The mahjong layer's own ---
    CVariantScene* GetGame() override { return nullptr; }
    CSeatLabels* GetSeatLabels() override { return nullptr; }
    CMJGameDesc* GetTableDesc() override { return nullptr; }
    // Up to three table-state requests 3 s apart; the table rebuilt after the
    // first that succeeds, the main window closed after three failures.
    virtual void Resync();
    // The frame with its panes, shown maximised; 0 when it cannot be made.
    virtual int CreateMainWindow();
    // The hall's player details in the details pop-up.
    virtual void ShowPlayerDetail(PlayerRecord& record);
    virtual int GetRejectKanPaiAsk() { return m_rejectKanPaiAsk; }
    // The settings dialog over the main window; nothing reaches the file here.
    void ShowSettings() override;
    virtual void SetPlayerCount(int count);
    virtual void SetLayoutWordA(int value);
    virtual void SetLayoutWordB(int value);
    virtual void SetDisplayMode(int mode);
    COLORREF GetPaneBackColor() override { return kPaneBackColor; }
    // The advert and results pane of the main frame, null without one.
    CAdvertBetView* GetAdvertView() override;
    // What the panes of the main frame are handed: this application's
    // objects, settings and results pane, and its connection's requests.
    PanePorts GetPanePorts();

    int GetDisplayMode() const { return m_displayMode; }
    // The details pop-up once it has been shown, else null.
    CPlayerDetailDlg* PlayerDetail() const { return m_playerDetail.get(); }
    GameSetValues GetGameSet() const { return { m_silence, m_rejectKanPaiAsk, m_quickCatch, m_language }; }
    void SetGameSet(const GameSetValues& values);

    // --- What the seat maps ask of their host ---
    int GetMyChair() const override { return CGameApp::GetMyChair(); }
    int GetTableViewWidth() const override;
    int GetTableViewHeight() const override;

    // --- What the table description reads of its host ---
    bool IsCompactLayout() const override { return IsSmallScreen(); }
    std::string SeatName(int chair) const override { return Seats().GetSeatName(chair); }

protected:
    // The main window made, created, registered and shown; 0 on failure.
    int CreateFrameWindow(std::unique_ptr<CGameFrameWnd> frame);
    // The settings dialog with the values; true when it ended with OK.
    virtual bool RunGameSetDialog(GameSetValues& values);
    // The pause between two failed resynchronisations.
    virtual void ResyncPause(DWORD ms);
    void ReleaseMainWindow();

    int m_displayMode = mjdesc::kClassicDisplayMode;
    int m_silence = 0;
    int m_rejectKanPaiAsk = 0;
    int m_quickCatch = 0;
    int m_language = 0;

private:
    // The table rebuilt from the snapshot a table-state request brought, as
    // the display mode draws it.
    void RebuildTable();

    std::unique_ptr<CGameFrameWnd> m_frame;
    std::unique_ptr<CPlayerDetailDlg> m_playerDetail;
};
