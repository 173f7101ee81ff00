// CMJGameChatView: the frame's chat pane, the framework's on the
// application's pane colour with the game's face button, and the game's own
// lines: a player started, a hand's opening and result lines, and watch
// permissions given or taken back.
#pragma once

#include "client/panes/GameChatView.h"
#include "mahjong/views/PanePorts.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace rules {
struct GameResultRecord;
}
namespace mjnotice {
struct PlayerReady;
struct WatchPermission;
}

class CMJGameDesc;

class CMJGameChatView : public CGameChatView, public PaneWithPorts {
    Q_OBJECT
public:
    static constexpr UINT kFaceIconId = 152;
    static constexpr COLORREF kStartedColor = 0x808080;
    static constexpr COLORREF kPermissionColor = 0x2C5858;

    explicit CMJGameChatView(QWidget* parent = nullptr);

    void OnInitialUpdate() override;

    // The table description's line of the hand that starts.
    virtual void ShowRoundLine();
    // The table description's line of the hand that ended (its result kept there).
    virtual void ShowHandResult(const rules::GameResultRecord& result);
    // The player-started line of a ready report.
    virtual void ShowGameStarted(const mjnotice::PlayerReady& ready);
    // The watch-permission line of a permission given or taken back.
    virtual void ShowWatchPermission(const mjnotice::WatchPermission& permission);

protected:
    // The table description, null without one.
    const CMJGameDesc* TableDesc() const;
    // The welcome line, then the opening line of a hand being played.
    void OnTableEntered() override;
};
