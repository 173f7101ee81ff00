#include "mahjong/views/MJGamePlayerView.h"

#include "client/app/FrameMessages.h"
#include "client/records/PlayerRecord.h"
#include "mahjong/play/QuitLines.h"
#include "mahjong/views/MJPaneBackground.h"

CMJGamePlayerView::CMJGamePlayerView(QWidget* parent)
    : CGameFormView(kTemplateId, parent)
{
}

void CMJGamePlayerView::UpdateScores(std::span<const std::uint8_t>)
{
    update();
}

void CMJGamePlayerView::RemovePlayer(PlayerRecord& record)
{
    record = PlayerRecord {};
    update();
}

void CMJGamePlayerView::AddPlayerRow(const PlayerRecord&)
{
    update();
}

void CMJGamePlayerView::RemovePlayerRow(const PlayerRecord&)
{
    update();
}

void CMJGamePlayerView::RebuildSeats()
{
    update();
}

void CMJGamePlayerView::AddPlayer(const PlayerRecord&)
{
    update();
}

LRESULT CMJGamePlayerView::WindowProc(UINT message, WPARAM, LPARAM)
{
    if (message == WM_TABLE_ENTERED)
        RebuildSeats();
    return 0;
}

void CMJGamePlayerView::paintEvent(QPaintEvent*)
{
    FillWithPaneBackColor(*this);
}

void CMJGamePlayerView::OnQuitReply(std::int32_t requesterUserId, int agree)
{
    AnswerQuitRequest(requesterUserId, agree);
}
