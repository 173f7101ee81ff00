/*
 * Draws the seats and lookers-on as text lines taken straight from the shared seat tables. The
 * view keeps no rows of its own: its notice handlers ask for a repaint, and paintEvent then calls
 * Lines to read the tables afresh. The tables are held by reference and must outlive the view.
 */
#include "client/generic/SeatListView.h"

#include "client/hall/HallRecordTypes.h"
#include "client/records/SeatTables.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiText.h"

#include <QPainter>
#include <cstdio>

namespace {

constexpr int kLineHeight = 20;
constexpr int kMargin = 8;

std::string SeatLine(const char* label, int number, const std::string& name, long long score)
{
    char line[160];
    std::snprintf(line, sizeof line, "%s%d  %s  %lld", label, number, name.c_str(), score);
    return line;
}

} // namespace

CSeatListView::CSeatListView(CSeatTables& seats, QWidget* parent)
    : CGameFormView(0, parent)
    , m_seats(seats)
{
    setMinimumWidth(220);
}

std::vector<std::string> CSeatListView::Lines() const
{
    std::vector<std::string> lines;
    for (int chair = 0; chair < kShownSeats; ++chair) {
        const PlayerRecord* seat = m_seats.Seat(chair);
        // A seat counts as taken only with a user id other than 0. A free seat still gets its
        // line, with score 0, so there are always four seat lines.
        const bool taken = seat && seat->nUserId != 0;
        lines.push_back(SeatLine("座位", chair + 1, taken ? m_seats.GetSeatDisplayName(chair) : std::string("(空)"),
            taken ? seat->nScore : 0));
    }
    for (int slot = 0; slot < kLookerCount; ++slot) {
        const PlayerRecord* looker = m_seats.Looker(slot);
        // Free slots are left out, yet the number shown stays that of the slot: a lone looker-on
        // in slot 2 appears as number 3.
        if (looker && looker->nUserId != 0)
            lines.push_back(SeatLine("旁观", slot + 1, m_seats.GetUserDisplayName(looker->nUserId), looker->nScore));
    }
    return lines;
}

void CSeatListView::UpdateScores(std::span<const std::uint8_t>)
{
    update();
}

void CSeatListView::RemovePlayer(PlayerRecord& record)
{
    // The caller's own record is reset here; the other handlers leave the data alone and only
    // repaint.
    record = PlayerRecord {};
    update();
}

void CSeatListView::AddPlayerRow(const PlayerRecord&)
{
    update();
}

void CSeatListView::RemovePlayerRow(const PlayerRecord&)
{
    update();
}

void CSeatListView::RebuildSeats()
{
    update();
}

void CSeatListView::AddPlayer(const PlayerRecord&)
{
    update();
}

void CSeatListView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xF0, 0xF0, 0xE8));
    painter.setFont(platform::ui::MakeFont("宋体", 10));
    painter.setPen(Qt::black);
    int y = kMargin;
    for (const std::string& line : Lines()) {
        painter.drawText(QRect(kMargin, y, width() - 2 * kMargin, kLineHeight), Qt::AlignLeft | Qt::AlignVCenter,
            platform::ui::ToQString(line));
        // With the margin of 8, the lines start at 8, 28, 48 and so on.
        y += kLineHeight;
    }
}
