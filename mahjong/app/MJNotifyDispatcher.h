// CMJNotifyDispatcher: the mahjong layer of the notice dispatcher. One table
// maps the mahjong notice codes to their handlers: the dispatcher's own,
// which keep the table description's records, write the chat lines, tell
// the table view's clock and then pass the notice on, or, for a notice that
// only the game object reads, the game object's notice operation itself; it
// changes the framework's game-over handler, and sends every code it does
// not know on to the framework's dispatcher.
//
// What the handlers reach (the game object, the table description, the
// panes, the boxes) goes through virtual operations answered by the
// application and its frame, so that a test can stand in for them.
#pragma once

#include "client/net/NotifyDispatcher.h"
#include "mahjong/protocol/MJNoticeBodies.h"

#include <cstdint>
#include <string>

namespace mjnotice {
struct PlayerReady;
}

class CMJGameChatView;
class CMJTablePane;
class CMJSceneBase;
class CSeatLabels;
class CVariantTableDesc;

class CMJNotifyDispatcher : public CNotifyDispatcher {
public:
    // The game-over notice (mjwire::GameOverBody) read up to what leaving cost.
    static constexpr std::size_t kGameOverSize = mjwire::ThroughWord(offsetof(mjwire::GameOverBody, nSilverChange));
    static constexpr std::size_t kAdvertTextOffset = 32;
    static constexpr std::size_t kAdvertTextBytes = 255;
    static constexpr int kGameOverSeconds = 30;

    using CNotifyDispatcher::CNotifyDispatcher;

    int Dispatch(std::int32_t code, Body body) override;
    int OnScoreUpdate(Body body) override;
    int OnGameOver(Body body) override;

    // --- The mahjong handlers of the dispatcher's own ---
    virtual int OnHandStart(Body body);
    virtual int OnHandEnd(Body body);
    virtual int OnPlayerReady(Body body);
    virtual int OnTileThrown(Body body);
    virtual int OnLookOnAsked(Body body);
    virtual int OnWatchPermission(Body body);
    virtual int OnNetBroken(Body body);
    virtual int OnWaitForTable(Body body);
    virtual int OnAdvertText(Body body);
    // A ready report read and checked: the chat pane's line, the player's plate.
    virtual void ShowPlayerReady(const mjnotice::PlayerReady& ready);

    // Whether the hand's opening holds the notice until the deal ends: a
    // notice that moves the table (a throw, a catch, a claim, a meld, a
    // replacement, a looker-on's view taken away, the hand's start or end),
    // which the deal would otherwise lay over. Every other notice is handled
    // as it comes.
    static bool IsHeldByOpening(std::int32_t code);

    // The game-over box's text: the leaving player's name and, when he left
    // by force, both deductions as positive numbers, silver first.
    static std::string GameOverText(
        const std::string& name, bool forced, std::int32_t scoreChange, std::int32_t silverChange);

protected:
    // --- What the handlers reach (the application's and its frame's) ---
    virtual CMJSceneBase* Game();
    virtual CVariantTableDesc* Desc();
    virtual CSeatLabels* Labels();
    virtual CMJTablePane* TablePane();
    // The frame's chat pane, or null.
    virtual CMJGameChatView* Chat();
    virtual std::string SeatDisplayName(int chair);
    virtual int RejectsLookOn();
    virtual int IsUnwelcome(std::int32_t userId);
    // The player list's look-on pop-up for that user.
    virtual void ShowLookOnRequest(std::int32_t userId);
    // The player list's results of the hand's end.
    virtual void ApplyRoundResult();
    // The advert pane's page clicks its "刷新排名" elements.
    virtual void RefreshRanking();
    virtual void PostAdvertText(const std::string& text);
    virtual void BringMainWindowToFront();
    // The exit report to the hall, the box, the main window's end without
    // the leave flow.
    virtual void ReportExitAndEnd();
    bool IsCarriedByTableImage(std::int32_t code) const override;

private:
    // Where one notice code goes: a handler of the dispatcher's own, or
    // straight to the game object's notice operation (nothing when there is
    // no game object); either answers whether the notice was taken.
    using Route = int (*)(CMJNotifyDispatcher& self, std::int32_t code, Body body);
    struct CodeRoute {
        std::int32_t code;
        Route route;
        bool heldByOpening; // waits for the deal's end (IsHeldByOpening)
        bool carriedByImage; // carried by the table state (IsCarriedByTableImage)
    };
    template <int (CMJNotifyDispatcher::*handler)(Body)>
    static int ToOwn(CMJNotifyDispatcher& self, std::int32_t code, Body body);
    template <void (CMJSceneBase::*notice)(std::span<const std::uint8_t>)>
    static int ToGame(CMJNotifyDispatcher& self, std::int32_t code, Body body);
    static int ToGameWithCode(CMJNotifyDispatcher& self, std::int32_t code, Body body);
    // The row of a mahjong code, or null for a code the framework handles.
    static const CodeRoute* FindRoute(std::int32_t code);
};
