/*
 * Paints a strip of slanted tabs and shows the window of the selected one below it: the web
 * browser or the results list. Hovering and the return timer both change m_selectedTab, then call
 * ShowSelectedWindow and update, so strip and windows stay in step. The first-page timer and the
 * server's text both go through StartFirstPage, where m_firstPageWaits lets the advert's address
 * be opened once per table entry. Finished hands go into m_totals and m_hands first and into the
 * list after that, so the figures are kept even while no list exists.
 */
#include "mahjong/views/AdvertBetView.h"

#include "client/app/FrameMessages.h"
#include "client/app/GameApp.h"
#include "client/hall/HallFiles.h"
#include "client/records/PlayerRecord.h"
#include "client/ui/ColumnListCtrl.h"
#include "client/ui/SkinManager.h"
#include "foundation/DailyLog.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/views/AdvertHtmlCtrl.h"
#include "mahjong/views/TableObjects.h"
#include "platform/base/GbkText.h"
#include "platform/base/Profile.h"
#include "platform/base/SaturatingInt.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiText.h"
#include "rules/TableRecords.h"

#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <cstdio>
#include <memory>

namespace {

constexpr const char* kAdvertTab = "Torvane";
constexpr const char* kResultsTab = "战绩榜";

std::string Number(std::int32_t value)
{
    return std::to_string(value);
}

} // namespace

CAdvertBetView::CAdvertBetView(QWidget* parent, const platform::TickClock& clock)
    : CGameFormView(kTemplateId, parent)
    , m_timers([this](UINT id) { OnTimer(id); }, clock)
    , m_cursorReader([] { return QCursor::pos(); })
{
    setMouseTracking(true);
}

CAdvertBetView::~CAdvertBetView() = default;

void CAdvertBetView::OnInitialUpdate()
{
    // The tabs come first: InitTabs sets m_tabHeight, which OnSize needs to place the list below
    // the strip, and m_selectedTab, which ShowSelectedWindow reads.
    InitTabs();
    if (m_list == nullptr) {
        m_list = new CColumnListCtrl(this);
        m_list->setObjectName(QString::number(kListId));
        m_list->setGeometry(0, 0, 0, 0);
        m_list->AddExtendedStyle(CColumnListCtrl::LVS_EX_FULLROWSELECT);
        m_list->setAlternatingRowColors(false);
        QPalette palette = m_list->palette();
        palette.setColor(QPalette::Base, platform::ui::ToQColor(kListColor));
        m_list->setPalette(palette);
        m_list->setStyleSheet(QStringLiteral("QTreeView { show-decoration-selected: 1; }"));
    }
    // The form's size may have come first.
    if (ClientWidth() > 0)
        OnSize(ClientWidth(), ClientHeight());
    ShowSelectedWindow();
}

void CAdvertBetView::InitTabs()
{
    // Both fonts must exist before AddTab, which measures titles with m_boldFont. The width and
    // title vectors are emptied together, so a second call does not double the tabs and the two
    // keep matching indexes.
    m_normalFont = platform::ui::MakeFont("宋体", 9);
    m_boldFont = platform::ui::MakeFont("宋体", 9, true);
    m_tabHeight = kBuiltTabHeight;
    m_tabWidths.clear();
    m_tabTitles.clear();
    AddTab(kAdvertTab);
    AddTab(kResultsTab);
    m_selectedTab = 1;

    CGameApp* app = GetApp();
    const std::string ini = app ? app->GetGameIniPath() : std::string();
    // Without an application or an ini path every setting takes its fallback, here 5 seconds and 3
    // returns.
    const auto setting = [&](const char* key, int fallback) {
        return ini.empty() ? fallback : static_cast<int>(GetPrivateProfileInt("GAMESET", key, fallback, ini.c_str()));
    };
    m_returnDelay = setting("AdvertACSencond", 5);
    m_returnsLeft = setting("AdvertACMaxCount", 3);
    const CSkinManager* skin = app ? app->GetSkinManager() : nullptr;
    const auto colour = [&](const char* key, const char* skinKey, COLORREF fallback) {
        // A colour is looked up in three steps: the ini, then the skin, then the built-in default.
        // 0 means "not set" in the first two, so a black entry there falls through to the next
        // step.
        COLORREF value = static_cast<COLORREF>(setting(key, 0));
        if (value == 0 && skin != nullptr)
            value = skin->ReadColor("CommColors", skinKey, 0);
        return value != 0 ? value : fallback;
    };
    m_selectedColor = colour("TabSelColor", "WaitBarfg", kDefaultSelectedColor);
    m_unselectedColor = colour("TabUnSelColor", "WaitBarbg", kDefaultUnselectedColor);
}

void CAdvertBetView::AddTab(const std::string& gbkTitle)
{
    // Measured in the bold font, in which the selected tab is drawn, so a tab keeps its width when
    // the selection changes. The 10 extra pixels are the margin around the centred title.
    const QFontMetrics metrics(m_boldFont);
    m_tabWidths.push_back(metrics.horizontalAdvance(platform::ui::ToQString(gbkTitle)) + 10);
    m_tabTitles.push_back(gbkTitle);
}

QPolygon CAdvertBetView::TabShape(int x, int width) const
{
    const int h = m_tabHeight;
    QPolygon shape;
    // The top edge spans the title's width and the foot sticks out by half the height on each
    // side. With height 24, x 12 and width 60 the corners are (0,24), (12,0), (72,0) and (84,24).
    shape << QPoint(x - h / 2, h) << QPoint(x, 0) << QPoint(x + width, 0) << QPoint(x + width + h / 2, h);
    return shape;
}

void CAdvertBetView::DrawTabs(QPainter& dc)
{
    if (m_tabTitles.empty())
        return;
    const int h = m_tabHeight;
    const auto drawTab = [&](int index, int x, const QFont& font, COLORREF fill) {
        const int w = m_tabWidths[static_cast<std::size_t>(index)];
        const QPolygon shape = TabShape(x, w);
        dc.setPen(Qt::NoPen);
        dc.setBrush(platform::ui::ToQColor(fill));
        dc.drawPolygon(shape);
        dc.setFont(font);
        dc.setPen(Qt::black);
        dc.drawText(QRect(x, 0, w, h), Qt::AlignCenter | Qt::TextSingleLine,
            platform::ui::ToQString(m_tabTitles[static_cast<std::size_t>(index)]));
        // The outline through the five points, back to the start.
        QPolygon outline = shape;
        outline << shape.point(0);
        dc.setBrush(Qt::NoBrush);
        dc.drawPolyline(outline);
    };
    // Starting at half the height puts the first tab's left foot at 0. Each step is the width plus
    // half the height, so neighbours overlap at the foot: with height 24 and width 60 the first
    // tab ends at 84 and the next one's foot begins at 72. HitTestTab must walk with the same
    // steps.
    int x = h / 2;
    int selectedX = -1;
    for (int i = 0; i < TabCount(); ++i) {
        if (i == m_selectedTab)
            selectedX = x;
        else
            drawTab(i, x, m_normalFont, m_unselectedColor);
        x += m_tabWidths[static_cast<std::size_t>(i)] + h / 2;
    }
    // The selected tab lies on top of its neighbours.
    if (selectedX >= 0)
        drawTab(m_selectedTab, selectedX, m_boldFont, m_selectedColor);
}

int CAdvertBetView::HitTestTab(int x, int y) const
{
    if (m_tabTitles.empty())
        return -1;
    const int h = m_tabHeight;
    int left = h / 2;
    for (int i = 0; i < TabCount(); ++i) {
        const int w = m_tabWidths[static_cast<std::size_t>(i)];
        if (i != m_selectedTab) {
            QPolygon shape;
            // The right side bends back at half height, along the left edge of the next tab, so
            // the overlapping triangle at the foot belongs to that next tab, which is drawn later.
            // With height 24, left 12 and width 60 the bend is at (78,12) and the foot ends at
            // (72,24).
            shape << QPoint(left - h / 2, h) << QPoint(left, 0) << QPoint(left + w, 0)
                  << QPoint(left + w + h / 4, h / 2) << QPoint(left + w, h) << QPoint(left - h / 2, h);
            if (shape.containsPoint(QPoint(x, y), Qt::OddEvenFill))
                return i;
        }
        left += w + h / 2;
    }
    // A point on no other tab, even one below the strip, gives the current selection, so the
    // caller sees no change.
    return m_selectedTab;
}

QImage CAdvertBetView::RenderStrip()
{
    // At least one pixel each way, since QPainter cannot paint on an empty image.
    QImage strip(std::max(width(), 1), std::max(m_tabHeight, 1), QImage::Format_RGB32);
    strip.fill(platform::ui::ToQColor(kStripColor));
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    DrawTabs(painter);
    return strip;
}

void CAdvertBetView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), RenderStrip());
}

void CAdvertBetView::ShowSelectedWindow()
{
    // Tab 0 is the advert; any other the results.
    const bool advert = m_selectedTab == 0;
    // isVisibleTo asks whether the child would show if the pane did, so the choice is also right
    // while the pane itself is hidden. setVisible is called only on a real change.
    if (m_browser != nullptr && m_browser->isVisibleTo(this) != advert)
        m_browser->setVisible(advert);
    if (m_list != nullptr && m_list->isVisibleTo(this) == advert)
        m_list->setVisible(!advert);
}

CAdvertHtmlCtrl& CAdvertBetView::EnsureBrowser()
{
    if (m_browser == nullptr) {
        m_browser = new CAdvertHtmlCtrl(this);
        m_browser->setObjectName(QString::number(kBrowserPlaceId));
        m_browser->setGeometry(0, m_tabHeight, width(), std::max(height() - m_tabHeight, 0));
        m_browser->EnableHostFilter(TRUE);
        m_browser->SetAllowListFile(GetAdvertDomainFile());
        // Shown or hidden by choice, so that the pane's own showing does not decide.
        m_browser->setVisible(m_selectedTab == 0);
    }
    return *m_browser;
}

void CAdvertBetView::StartFirstPage()
{
    if (!m_firstPageWaits)
        return;
    // The flag falls before the navigation, so whichever comes second, the timer or the server's
    // text, finds nothing left to do.
    m_firstPageWaits = false;
    m_timers.Kill(kFirstPageTimer);
    EnsureBrowser().Navigate(m_advertUrl);
}

bool CAdvertBetView::IsPointerInside() const
{
    // The whole pane counts, not just the strip: a player reading the list below the tabs is still
    // inside.
    const QRect window(mapToGlobal(QPoint(0, 0)), size());
    return window.contains(m_cursorReader());
}

void CAdvertBetView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int tab = HitTestTab(at.x(), at.y());
    if (tab != m_selectedTab) {
        m_selectedTab = tab;
        // Each hover from the advert to the results uses up one of m_returnsLeft; at 0 a hover no
        // longer starts the timer. A delay of 5 is set as 5000 ms.
        if (tab > 0 && m_returnsLeft > 0) {
            m_timers.Set(kReturnTimer, static_cast<UINT>(m_returnDelay) * 1000);
            --m_returnsLeft;
        }
        // The strip is drawn anew and the selected tab's window shows.
        ShowSelectedWindow();
        update();
    }
    CGameFormView::mouseMoveEvent(event);
}

void CAdvertBetView::OnTimer(UINT id)
{
    if (id == kFirstPageTimer) {
        StartFirstPage();
        return;
    }
    if (id != kReturnTimer)
        return;
    // The player went back to the advert himself, so the timer has no more work.
    if (m_selectedTab == 0) {
        m_timers.Kill(kReturnTimer);
        return;
    }
    // The results stay while the advert has no page or the player is still here.
    if (m_browser == nullptr || !m_browser->IsLoaded() || IsPointerInside())
        return;
    m_selectedTab = 0;
    ShowSelectedWindow();
    update();
    m_timers.Kill(kReturnTimer);
}

BOOL CAdvertBetView::OnSize(int cx, int cy)
{
    if (!CGameFormView::OnSize(cx, cy))
        return FALSE;
    // The height is held at 0 when the pane is lower than the strip: 20 minus 24 would be
    // negative.
    const QRect below(0, m_tabHeight, cx, std::max(cy - m_tabHeight, 0));
    if (m_browser != nullptr)
        m_browser->setGeometry(below);
    if (m_list != nullptr)
        m_list->setGeometry(below);
    return TRUE;
}

void CAdvertBetView::OnTableEntered(const std::string& advertUrl)
{
    m_advertUrl = advertUrl;
    // No address, no page: the browser is not made for nothing.
    m_firstPageWaits = !advertUrl.empty();
    if (m_firstPageWaits)
        m_timers.Set(kFirstPageTimer, kFirstPageDelayMs);
    if (m_list == nullptr)
        return;
    // The two columns of kColumnSpec, name and total, are the fixed ones; AddRound and ResetRounds
    // count on hand columns starting at index 2.
    m_list->SetColumnSpec(kColumnSpec);
    m_list->BuildColumns();
    const CGameApp* app = GetApp();
    const int rowHeight = app && app->IsSmallScreen() ? 16 : 24;
    m_list->setStyleSheet(QStringLiteral("QTreeView::item { height: %1px; }").arg(rowHeight));
    m_list->AddExtendedStyle(CColumnListCtrl::LVS_EX_FULLROWSELECT);
    m_list->DeleteAllItems();
    if (app != nullptr)
        for (int chair = 0; chair < kSeatRecords; ++chair)
            AddPlayerRow(*app->Seats().Seat(chair));
    ShowSelectedWindow();
    // The advert replaces the results once its page has loaded.
    m_timers.Set(kReturnTimer, static_cast<UINT>(m_returnDelay) * 1000);
}

void CAdvertBetView::ResetRounds()
{
    // The figures are cleared before the list is looked at, so they start anew even without one.
    m_totals = {};
    m_hands.clear();
    if (m_list == nullptr)
        return;
    // Deleting column 2 moves the later ones left, so the same index is deleted until name and
    // total remain: with five columns, three times.
    while (m_list->ColumnCount() > 2)
        m_list->DeleteColumn(2);
    for (int row = 0; row < m_list->ItemCount(); ++row)
        m_list->SetItemText(row, 1, "0");
}

void CAdvertBetView::AddRound(const rules::GameResultRecord& result)
{
    const CMJGameDesc* desc = Ports().objects != nullptr ? Ports().objects->GetTableDesc() : nullptr;
    const std::int32_t hand = desc ? desc->GetRoundNumber() : 0;
    // A missing description gives hand 0 as well, so past this line desc is not null.
    if (hand <= 0)
        return;
    // Silver stakes count silver, the others score.
    const bool silver = desc->IsSilverStake() != 0;
    HandRecord record;
    record.nHand = hand;
    for (int chair = 0; chair < mjtable::kPositions; ++chair) {
        const std::size_t index = static_cast<std::size_t>(chair);
        record.values[index] = silver ? result.nDepositDeltas[chair] : result.nScoreDeltas[chair];
        // The sum stops at the limits of the 32-bit range instead of wrapping round to the other
        // sign.
        m_totals[index] = platform::SaturatingAdd(m_totals[index], record.values[index]);
    }
    m_hands.push_back(record);
    if (m_list == nullptr)
        return;
    char title[32];
    std::snprintf(title, sizeof title, "第%d局", hand);
    // Inserting at 2 pushes earlier hands to the right, which keeps the newest beside the total.
    m_list->InsertColumn(2, title, m_handColumnWidth, platform::ui::ReportList::kFormatCenter);
    const int players = std::min(desc->GetPlayerCount(), mjtable::kPositions);
    for (int chair = 0; chair < players && chair < m_list->ItemCount(); ++chair) {
        const std::size_t index = static_cast<std::size_t>(chair);
        m_list->SetItemText(chair, 1, Number(m_totals[index]));
        m_list->SetItemText(chair, 2, Number(record.values[index]));
    }
}

void CAdvertBetView::AddPlayerRow(const PlayerRecord& record)
{
    const std::string name = platform::GbkFromField(record.szUserName, sizeof record.szUserName);
    if (m_list == nullptr || record.nUserId == 0 || name.empty())
        return;
    // The user id kept as item data is the row's key. A user already listed loses the old row and
    // gets a new one at the end, with total 0, so nobody is listed twice.
    if (const int old = m_list->FindItemByData(record.nUserId); old >= 0)
        m_list->DeleteItem(old);
    const int row = m_list->InsertItem(-1, name);
    m_list->SetItemText(row, 1, "0");
    m_list->SetItemData(row, record.nUserId);
}

void CAdvertBetView::RemovePlayerRow(const PlayerRecord& record)
{
    // One player leaving ends the count for everybody: all totals and hand columns go, not just
    // his row.
    ResetRounds();
    if (m_list == nullptr)
        return;
    if (const int row = m_list->FindItemByData(record.nUserId); row >= 0)
        m_list->DeleteItem(row);
}

void CAdvertBetView::RebuildRows()
{
    // Totals and hand columns go before the rows are made anew from the seats; without an
    // application the list stays empty.
    ResetRounds();
    if (m_list == nullptr)
        return;
    m_list->DeleteAllItems();
    if (const CGameApp* app = GetApp())
        for (int chair = 0; chair < kSeatRecords; ++chair)
            AddPlayerRow(*app->Seats().Seat(chair));
}

LRESULT CAdvertBetView::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_TABLE_ENTERED: {
        // The pane takes over the string and frees it on leaving the case, so the sender must
        // neither delete nor use it after posting. A null pointer counts as an empty address.
        const std::unique_ptr<std::string> address(reinterpret_cast<std::string*>(wParam));
        OnTableEntered(address ? *address : std::string());
        return 0;
    }
    case WM_ADVERT_TEXT: {
        // The server's text: the browser's host filter decides whether it shows.
        const std::unique_ptr<std::string> address(reinterpret_cast<std::string*>(wParam));
        if (!address)
            return 0;
        // The advert's page first, as it would have come before the text.
        StartFirstPage();
        // StartFirstPage has stopped the first-page timer by now, so the advert's page cannot
        // replace this one a moment later.
        EnsureBrowser().Navigate(*address);
        return 0;
    }
    default:
        return 0;
    }
}
