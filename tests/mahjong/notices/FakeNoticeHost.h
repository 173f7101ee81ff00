// The program around the variant's notice dispatcher, as far as the mahjong
// notices reach it (the seat tables, the game-over box and the connection's
// close noted, every pane absent), and the dispatcher on a game object and a
// table description of the caller's, without an application.
#pragma once

#include "client/net/NotifyHost.h"
#include "client/records/SeatTables.h"
#include "mahjong/app/VariantNotify.h"
#include "mahjong/desc/VariantTableDesc.h"

#include <string>
#include <vector>

namespace notice_testing {

// Lets a notice dispatcher run without the program around it. The host doubles as the player list:
// it notes the boxes and the closing calls a test looks at, answers the queries with fixed values,
// and does nothing for much of the rest. The dispatcher derived from the real one hands out the
// caller's scene and its own table description, so a notice takes the real path through the base
// class, and its hooks note in a second list what would be shown or sent outside the game.
class FakeNoticeHost : public CNotifyHost, public CNoticePlayerList {
public:
    CSeatTables seats;
    // Read afresh at each query, so a test can change it between two notices.
    int gameRunning = 0;
    std::vector<ModelessBoxSettings> boxes;
    std::vector<std::string> calls;

    CSeatTables& GetSeatTables() override { return seats; }
    std::int32_t GetUserId() const override { return 1000; }
    std::int32_t GetMyChair() const override { return 0; }
    int IsLookOn() const override { return 0; }
    int IsGameRunning() const override { return gameRunning; }
    void LoadPortrait(std::int32_t) override { }
    void LoadSeatPortraits() override { }
    // Reports success without reading the record: the fake puts nothing from it into the seat
    // tables.
    int LoadSeatsFromStart(std::span<const std::uint8_t>) override { return 1; }
    int PlaySoundRes(int, int) override { return 0; }
    void PostHallNotice(std::int32_t) override { }
    void CloseConnection() override { calls.push_back("close connection"); }
    void DisconnectConnection() override { }
    void SetTableOpen(bool) override { calls.push_back("table closed"); }
    void HideWaitText() override { }
    bool HasMainWindow() const override { return true; }
    // The settings are copied, so a test can check them after the notice has been handled.
    void ShowTimedMessageModeless(const ModelessBoxSettings& box) override { boxes.push_back(box); }
    // A point counts as one pixel, which keeps box sizes independent of the screen.
    int PointsToPixelsY(int points) const override { return points; }
    CNoticeChatPane* GetChatPane() override { return nullptr; }
    CNoticePlayerList& GetPlayerList() override { return *this; }
    void UpdateScores(std::span<const std::uint8_t>) override { }
    void RemovePlayer(PlayerRecord&) override { }
    void AddPlayerRow(const PlayerRecord&) override { }
    void RemovePlayerRow(const PlayerRecord&) override { }
    void RebuildSeats() override { }
    void AddPlayer(const PlayerRecord&) override { }
    CNoticeTablePane* GetTablePane() override { return nullptr; }
};

// What the dispatcher would show or send outside the game object is noted.
class DetachedNotify : public CVariantNotify {
public:
    // The scene is kept by reference and not owned, so it has to outlive the dispatcher.
    DetachedNotify(CNotifyHost& host, CMJSceneBase& scene)
        : CVariantNotify(host)
        , m_scene(scene)
    {
    }
    CVariantTableDesc desc;
    // Not owned, and null unless a test sets it. A ready notice also goes through without labels.
    CSeatLabels* labels = nullptr;
    int rejectsLookOn = 0;
    std::vector<std::string> calls;

protected:
    CMJSceneBase* Game() override { return &m_scene; }
    CVariantTableDesc* Desc() override { return &desc; }
    CSeatLabels* Labels() override { return labels; }
    CMJTablePane* TablePane() override { return nullptr; }
    CMJGameChatView* Chat() override { return nullptr; }
    // Built from the chair number alone, so a test can foretell the whole message: chair 2 becomes
    // 玩家2.
    std::string SeatDisplayName(int chair) override { return "玩家" + std::to_string(chair); }
    int RejectsLookOn() override { return rejectsLookOn; }
    void ShowLookOnRequest(std::int32_t userId) override { calls.push_back("look-on " + std::to_string(userId)); }
    void ApplyRoundResult() override { calls.push_back("round result"); }
    void RefreshRanking() override { calls.push_back("ranking"); }
    void PostAdvertText(const std::string& text) override { calls.push_back("advert " + text); }
    void BringMainWindowToFront() override { calls.push_back("front"); }
    void ReportExitAndEnd() override { calls.push_back("exit and end"); }

private:
    CMJSceneBase& m_scene;
};

} // namespace notice_testing
