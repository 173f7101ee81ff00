// CVariantApp: the application of this game, the program's one application
// object. It owns the game's long-lived objects, reads the player's game
// settings first thing at start-up and writes them first thing at exit, and
// creates the frame `CMainFrame`.
#pragma once

#include "mahjong/app/MJGameApp.h"
#include "mahjong/app/VariantConnection.h"
#include "mahjong/app/VariantNotify.h"
#include "mahjong/app/VariantSeatLabels.h"
#include "mahjong/app/VariantSkin.h"
#include "mahjong/desc/VariantTableDesc.h"
#include "mahjong/scene/VariantScene.h"

class CVariantApp : public CMJGameApp {
public:
    static constexpr int kDefaultPort = 21393;
    static constexpr int kPlayerCount = 4;

    CVariantApp();
    ~CVariantApp() override;

    // The settings, the player count, the framework's start-up, the main window.
    BOOL InitInstance(const std::string& commandLine) override;
    // The settings written first, then the framework's exit.
    int ExitInstance() override;

    // Section GAMESET of the game's settings file, read with its defaults and written back.
    void LoadGameSet();
    void SaveGameSet();

    CNotifyDispatcher* GetNotifyDispatcher() override { return &m_dispatcher; }
    CSkinManager* GetSkinManager() override { return &m_skin; }
    CGameConnection* GetConnection() override { return &m_connection; }
    std::span<std::uint8_t> GetGameStartRecord() override { return m_desc.GetTableImage(); }
    CVariantScene* GetGame() override { return &m_game; }
    CSeatLabels* GetSeatLabels() override { return &m_seatLabels; }
    CMJGameDesc* GetTableDesc() override { return &m_desc; }
    CVariantTableDesc& TableDesc() { return m_desc; }
    CVariantSeatLabels& SeatLabels() { return m_seatLabels; }
    int CreateMainWindow() override;
    virtual int GetLanguage() { return m_language; }

private:
    CVariantSkin m_skin;
    CVariantConnection m_connection;
    CVariantNotify m_dispatcher;
    CVariantTableDesc m_desc;
    CVariantScene m_game;
    CVariantSeatLabels m_seatLabels;
};
