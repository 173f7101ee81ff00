// CMJGamePlayerView: the frame's player list pane on the application's pane
// colour. It keeps the seats' rows in step with the notices and the hall.
#pragma once

#include "client/net/NotifyHost.h"
#include "client/ui/GameFormView.h"
#include "platform/messages/MessageTarget.h"

class CMJGamePlayerView : public CGameFormView, public platform::MessageTarget, public CNoticePlayerList {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 144;

    explicit CMJGamePlayerView(QWidget* parent = nullptr);

    void UpdateScores(std::span<const std::uint8_t> body) override;
    void RemovePlayer(PlayerRecord& record) override;
    void AddPlayerRow(const PlayerRecord& record) override;
    void RemovePlayerRow(const PlayerRecord& record) override;
    void RebuildSeats() override;
    void AddPlayer(const PlayerRecord& record) override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The answer to a player's quit request (1 agree, 0 refuse), from the
    // quit pop-up: the chat line, then the answer to the server.
    virtual void OnQuitReply(std::int32_t requesterUserId, int agree);

protected:
    void paintEvent(QPaintEvent* event) override;
};
