// The generic client's player list: one line for each seat and looker-on of
// the application's seat tables, redrawn whenever the dispatcher or the
// hall changes them.
#pragma once

#include "client/net/NotifyHost.h"
#include "client/ui/GameFormView.h"

#include <string>
#include <vector>

class CSeatTables;

class CSeatListView : public CGameFormView, public CNoticePlayerList {
    Q_OBJECT
public:
    static constexpr int kShownSeats = 4;

    CSeatListView(CSeatTables& seats, QWidget* parent = nullptr);

    // The lines the pane shows (GBK), seats first, then the lookers-on.
    std::vector<std::string> Lines() const;

    void UpdateScores(std::span<const std::uint8_t> body) override;
    void RemovePlayer(PlayerRecord& record) override;
    void AddPlayerRow(const PlayerRecord& record) override;
    void RemovePlayerRow(const PlayerRecord& record) override;
    void RebuildSeats() override;
    void AddPlayer(const PlayerRecord& record) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CSeatTables& m_seats;
};
