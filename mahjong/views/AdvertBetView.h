// CAdvertBetView: the advert and results pane of the frame's right-hand
// column, on the application's pane colour. It keeps the advert address the
// frame hands it when the table is entered.
#pragma once

#include "client/ui/GameFormView.h"
#include "platform/messages/MessageTarget.h"

#include <string>

struct PlayerRecord;

class CAdvertBetView : public CGameFormView, public platform::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 132;

    explicit CAdvertBetView(QWidget* parent = nullptr);

    // The address the frame posted with WM_TABLE_ENTERED (GBK); empty before.
    const std::string& AdvertUrl() const { return m_advertUrl; }

    // The results rows follow the players who sit down and leave.
    virtual void AddPlayerRow(const PlayerRecord& record) { (void)record; }
    virtual void RemovePlayerRow(const PlayerRecord& record) { (void)record; }
    virtual void RebuildRows() { }

    // WM_TABLE_ENTERED: wParam a heap copy of the advert address (std::string*), the pane's.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_advertUrl;
};
