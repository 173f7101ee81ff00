// The generic client's application: the framework's start-up with the
// objects every game layer must supply (the connection, the notice
// dispatcher, the skin manager) and the generic frame.
#pragma once

#include "client/app/GameApp.h"
#include "client/generic/GenericFrame.h"
#include "client/net/GameConnection.h"
#include "client/net/NotifyDispatcher.h"
#include "client/ui/SkinManager.h"

#include <memory>
#include <vector>

class CGenericGameApp : public CGameApp {
public:
    static constexpr int kDefaultPort = 21393;
    static constexpr std::size_t kStartRecordSize = 10716; // the largest table record the server sends

    CGenericGameApp();
    ~CGenericGameApp() override;

    // The framework's start-up, then the main window, maximised.
    BOOL InitInstance(const std::string& commandLine) override;
    int ExitInstance() override;

    CNotifyDispatcher* GetNotifyDispatcher() override { return &m_dispatcher; }
    CSkinManager* GetSkinManager() override { return &m_skin; }
    CGameConnection* GetConnection() override { return &m_connection; }
    std::span<std::uint8_t> GetGameStartRecord() override { return m_startRecord; }
    // The wave resource by the caller's flags, unless the Silence setting is on.
    int PlaySoundRes(int resourceId, int flags) override;
    // Silence of the game's settings file (section GAMESET), read at start.
    int GetSilence() override { return m_silence; }

    CGenericFrame* Frame() { return m_frame.get(); }

protected:
    // The main window the start-up shows.
    virtual std::unique_ptr<CGenericFrame> MakeFrame() { return std::make_unique<CGenericFrame>(*this); }

private:
    CGameConnection m_connection;
    CNotifyDispatcher m_dispatcher;
    CSkinManager m_skin;
    std::vector<std::uint8_t> m_startRecord;
    int m_silence = 0;
    std::unique_ptr<CGenericFrame> m_frame;
};
