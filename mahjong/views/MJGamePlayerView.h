// CMJGamePlayerView: the frame's player list, the framework's on the
// application's pane colour, with the watch permission of this game: a
// looker-on who watches this player's chair may be allowed to see his hand
// (menu item 1906, or an answer to the looker-on's request); the server is
// told each change, the chat pane writes it, and every permission ends with
// the hand.
#pragma once

#include "client/panes/GamePlayerView.h"
#include "mahjong/views/PanePorts.h"

#include <cstdint>

class CMJGamePlayerView : public CGamePlayerView, public PaneWithPorts {
    Q_OBJECT
public:
    static constexpr unsigned kAllowLookItem = 1906;

    explicit CMJGamePlayerView(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    // Item 1906, enabled only for a looker-on of this player's chair, and
    // never when this client looks on itself; its text names the row's user.
    void ExtendContextMenu(int row, CIconMenu& menu) override;
    // The advert pane's hand column, no game playing, every permission ended,
    // then the framework's levels, scores and silver.
    void ApplyRoundResult(const rules::GameResultRecord& result) override;

    // WM_MJ_KANPAI_PERMIT: the server hears it, the set follows, the chat
    // pane writes it. Nothing for a user who is not a looker-on of this
    // table watching this chair, nor when this client looks on.
    virtual void OnKanPaiPermit(std::int32_t userId, int allow);
    // The answer to a player's quit request (1 agree, 0 refuse), from the
    // quit pop-up: the chat line, then the answer to the server.
    virtual void OnQuitReply(std::int32_t userId, int agree);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnCommand(int id) override;
    // The permission request to the server; 0 when it could not be sent.
    virtual int SendKanPaiPermit(std::int32_t userId, int allow);

private:
    // A looker-on of this table who watches this player's chair.
    bool WatchesThisChair(std::int32_t userId) const;
};
