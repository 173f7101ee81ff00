// What the game object asks of the program around it: the player's place at
// the table, the launch flags, the folders and settings file, the table
// description and seat plates, the table view's timers (its one-second
// clock among them), the sounds, the chat and the own window's picture, the
// mahjong requests and who sends them, the ready request. The program's
// answers come from the application and its main table view
// (AppSceneContext, mahjong/app/), which hands them to its game object; the
// tests give their own.
#pragma once

#include "mahjong/requests/RequestIdentity.h"
#include "platform/base/Win32Types.h"

#include <cstdint>
#include <span>
#include <string>

class CGameConnection;
class CMJGameDesc;
class CSeatLabels;
class MahjongRequests;

class SceneContext {
public:
    virtual ~SceneContext() = default;

    // --- The player and the launch ---
    virtual int GetMyChair() const = 0;
    virtual int GetUserId() const = 0;
    virtual int IsLookOn() const = 0;
    virtual int IsInTable() const = 0;
    virtual int HasRoomOption2() const = 0;
    virtual int IsRelaunched() const = 0;
    virtual int IsStandAlone() const = 0;
    virtual int IsGameRunning() const = 0;
    // Nonzero while the application's main window exists.
    virtual int HasMainWindow() const { return 1; }
    virtual int IsSmallScreen() const = 0;
    // Nonzero: the countdown speaks Mandarin.
    virtual int GetLanguage() const = 0;
    // Nonzero: the player silenced the game's sounds and voices.
    virtual int IsSilenced() const { return 0; }
    // "%s[%s]" of the name and remark of a chair's player, or the name alone.
    virtual std::string GetSeatDisplayName(int chair) const = 0;
    // The name alone of a chair's player (empty when unknown).
    virtual std::string GetSeatName(int chair) const { return GetSeatDisplayName(chair); }

    // --- Files (GBK; the program folder ends with a backslash) ---
    virtual std::string GetGameCode() const = 0;
    virtual std::string GetExeDir() const = 0;
    virtual std::string GetGameIniPath() const = 0;

    // --- The objects beside the game ---
    virtual CMJGameDesc* GetTableDesc() const = 0;
    virtual CSeatLabels* GetSeatLabels() const = 0;

    // --- The main table view's window ---
    // The id the one-second clock runs under now; 0 when it does not run.
    virtual UINT GetClockTimerId() const = 0;
    virtual void StartClockTimer() = 0;
    // A timer of the game's own on the view's window; the id it runs under (0: none).
    virtual UINT SetWindowTimer(UINT id, UINT ms) = 0;
    virtual void KillWindowTimer(UINT id) = 0;

    // --- Output ---
    // A wave resource of the program, unless the player silenced them.
    virtual void PlaySoundRes(int soundId, unsigned flags) = 0;
    virtual void AppendChatText(const std::string& text) = 0;
    // The client's own window as a JPEG file: false when nothing was written.
    virtual bool SaveWindowJpeg(const std::string& path, int quality) = 0;

    // --- The connection ---
    // The mahjong requests; null when there is no mahjong connection.
    virtual MahjongRequests* GetRequests() { return nullptr; }
    // Who sends them, the chair before the own one counted among the players.
    virtual RequestIdentity GetRequestIdentity(int playerCount) const
    {
        (void)playerCount;
        return {};
    }
    // The framework's connection, for its ready request; null when none.
    virtual CGameConnection* GetConnection() const { return nullptr; }
    // A refused start: the reason shown, then the window closes.
    virtual void CloseOnRefusedStart(const std::string& reason) { (void)reason; }
    // The own ready notice (the server sends it only to the others), handed
    // to the program's own dispatcher.
    virtual void DispatchOwnReady(std::span<const std::uint8_t> body) { (void)body; }
};

// The answers of a game object no program was handed to (nothing, none,
// zero), its context until it is handed one.
SceneContext& DetachedSceneContext();
