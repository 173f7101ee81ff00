// CMainFrame: the frame the application creates. It decides whether a
// seated player may leave a running game: the quit-request dialog while the
// room lets the player ask the others, the framework's timed questions once
// asking is not possible.
#pragma once

#include "mahjong/app/MJGameFrameWnd.h"

class CMainFrame : public CMJGameFrameWnd {
    Q_OBJECT
public:
    static constexpr int kQuitRequestsAllowed = 2;

    explicit CMainFrame(CMJGameApp& app);

    // 1 when the player leaves, 0 when he stays.
    int ConfirmClose() override;

protected:
    // The quit-request dialog: 1 to force the quit, 0 to play on.
    virtual int RunExitRequestDialog();
};
