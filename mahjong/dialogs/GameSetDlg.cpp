/*
 * Ties each check box to one integer field through a table, so ticking the boxes when the dialog
 * opens and reading them back on IDOK are the same walk over that table in opposite directions.
 */
#include "mahjong/dialogs/GameSetDlg.h"

#include "resources/DialogIds.h"
#include "resources/Dialogs.h"

namespace {

struct Box {
    int id;
    int GameSetValues::*value;
};

constexpr Box kBoxes[] = {
    { resources::IDC_SET_SILENCE, &GameSetValues::nSilence },
    { resources::IDC_SET_REJECT_KANPAI, &GameSetValues::nRejectKanPaiAsk },
    { resources::IDC_SET_QUICK_CATCH, &GameSetValues::nQuickCatch },
    { resources::IDC_SET_LANGUAGE, &GameSetValues::nLanguage },
};

} // namespace

CGameSetDlg::CGameSetDlg(const GameSetValues& values, QWidget* parent)
    : platform::ui::Dialog(*resources::FindDialogTemplate(kTemplateId), parent)
    , m_values(values)
{
}

void CGameSetDlg::OnInitDialog()
{
    for (const Box& box : kBoxes)
        CheckButton(box.id, m_values.*box.value != 0);
}

void CGameSetDlg::OnCommand(int id)
{
    if (id == platform::ui::IDOK)
        for (const Box& box : kBoxes)
            m_values.*box.value = IsButtonChecked(box.id) ? 1 : 0;
    // The base handler runs last, so the new values are already stored when it deals with IDOK.
    platform::ui::Dialog::OnCommand(id);
}
