// What the notice dispatcher reaches: the application's seat tables and
// services, and the panes of the main frame. The application implements
// CNotifyHost; the chat pane, the player list and the table view implement
// the pane sides. The chat pane and the table view may be absent.
#pragma once

#include "client/records/PlayerRecord.h"
#include "client/ui/TimedBoxSettings.h"

#include <cstdint>
#include <span>
#include <string>

class CSeatTables;

class CNoticeChatPane {
public:
    virtual ~CNoticeChatPane() = default;
    virtual void PlayerChat(std::span<const std::uint8_t> body) = 0;
    virtual void ChatNotice(std::span<const std::uint8_t> body) = 0;
    virtual void PlayerCalled(std::span<const std::uint8_t> body) = 0;
    virtual void LookerLeft(const PlayerRecord& record) = 0;
    virtual void PlayerSat(const PlayerRecord& record) = 0;
    virtual void PlayerLeft(const PlayerRecord& record) = 0;
    virtual void RandomTable() = 0;
    // A looker-on the hall announced has joined.
    virtual void LookerJoined(const PlayerRecord& record) = 0;
    // A line of the system's own (the downloaded notice file).
    virtual void AppendSystemText(const std::string& text) = 0;
};

class CNoticePlayerList {
public:
    virtual ~CNoticePlayerList() = default;
    // The scores notice's body, as the dispatcher has checked it.
    virtual void UpdateScores(std::span<const std::uint8_t> body) = 0;
    // Removes the looker-on's row and zeroes the record.
    virtual void RemovePlayer(PlayerRecord& record) = 0;
    virtual void AddPlayerRow(const PlayerRecord& record) = 0;
    virtual void RemovePlayerRow(const PlayerRecord& record) = 0;
    virtual void RebuildSeats() = 0;
    // A looker-on the hall announced has joined.
    virtual void AddPlayer(const PlayerRecord& record) = 0;
};

class CNoticeTablePane {
public:
    virtual ~CNoticeTablePane() = default;
    virtual void OnGameOver() = 0;
    virtual void OnPlayerSat(const PlayerRecord& record) = 0;
    virtual void OnPlayerLeft(const PlayerRecord& record) = 0;
    virtual void OnSeatsReset() = 0;
};

class CNotifyHost {
public:
    virtual ~CNotifyHost() = default;

    virtual CSeatTables& GetSeatTables() = 0;
    virtual std::int32_t GetUserId() const = 0;
    virtual std::int32_t GetMyChair() const = 0;
    virtual int IsLookOn() const = 0;
    virtual int IsGameRunning() const = 0;

    virtual void LoadPortrait(std::int32_t userId) = 0;
    virtual void LoadSeatPortraits() = 0;
    // The start record of a random seat assignment into the seat tables; 0 when refused.
    virtual int LoadSeatsFromStart(std::span<const std::uint8_t> startRecord) = 0;
    // A wave resource of the program with the sound player's flags; whether it started.
    virtual int PlaySoundRes(int resourceId, int flags) = 0;
    // WM_HALL_NOTICE to the hall with the main window.
    virtual void PostHallNotice(std::int32_t word) = 0;
    virtual void CloseConnection() = 0;
    virtual void DisconnectConnection() = 0;
    virtual void SetTableOpen(bool open) = 0;
    virtual void HideWaitText() = 0;

    virtual bool HasMainWindow() const = 0;
    // A modeless timed box that closes the main window when it goes; the host
    // adds its title, sound, main window and address signing to the settings.
    virtual void ShowTimedMessageModeless(const ModelessBoxSettings& box) = 0;
    virtual int PointsToPixelsY(int points) const = 0;

    virtual CNoticeChatPane* GetChatPane() = 0;
    virtual CNoticePlayerList& GetPlayerList() = 0;
    virtual CNoticeTablePane* GetTablePane() = 0;
};
