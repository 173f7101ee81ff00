/*
 * Picks the question a closing player gets: the quit-request dialog while the others can still be
 * asked, otherwise the base frame's own confirmation.
 */
#include "mahjong/app/MainFrame.h"

#include "mahjong/app/MJGameApp.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/dialogs/ExitRequestDlg.h"
#include "resources/SoundIds.h"

CMainFrame::CMainFrame(CMJGameApp& app)
    : CMJGameFrameWnd(app)
{
}

int CMainFrame::ConfirmClose()
{
    const CMJGameDesc* desc = GetTableDesc();
    // Without a table description the count is 0, so the dialog is still offered. Counts 0 and 1
    // lead to it, 2 does not.
    const int sent = desc ? desc->GetQuitRequestCount(MJApp().GetMyChair()) : 0;
    // Where the others cannot be asked (any more), the framework's questions decide.
    if (MJApp().HasRoomOption2() || sent >= kQuitRequestsAllowed)
        return CGameFrameWnd::ConfirmClose();
    MJApp().PlaySoundRes(resources::IDW_REQUEST, resources::kSoundAsync);
    return RunExitRequestDialog();
}

int CMainFrame::RunExitRequestDialog()
{
    CExitRequestDlg dialog(MJApp(), MJApp().GetTableDesc(), MJApp().GetPanePorts().quit, this);
    return dialog.RunModal() == platform::ui::IDOK ? 1 : 0;
}
