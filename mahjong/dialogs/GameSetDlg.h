// CGameSetDlg: the settings dialog with the four play settings (quick
// catch, refusing look-on requests, silence, Mandarin voices), ticked from
// the values given and read back on OK.
#pragma once

#include "mahjong/dialogs/GameSetValues.h"
#include "platform/ui/Dialog.h"

class CGameSetDlg : public platform::ui::Dialog {
public:
    static constexpr int kTemplateId = 145;

    CGameSetDlg(const GameSetValues& values, QWidget* parent = nullptr);

    const GameSetValues& Values() const { return m_values; }

protected:
    void OnInitDialog() override;
    void OnCommand(int id) override;

private:
    GameSetValues m_values;
};
