/*
 * Keeps the classic table as an off-screen image and copies it to the window, so an ordinary paint
 * event costs one picture copy and the table is painted anew when the image is stale.
 * PaintOffscreen fills the image, while PresentArea and RedrawArea change one rectangle of it and
 * show that at once. Clicks on the child buttons meet in OnCommand, which keeps the chi, gang and
 * watch requests in the view and passes the others to the game object. The mouse goes to the hand
 * input, which exists once SetTableOps has both a table and a game. Game, seat labels and results
 * pane are looked up through the ports at each use and may be null.
 */
#include "mahjong/classic/MJGameTableView.h"

#include "client/app/FrameMessages.h"
#include "client/app/GameApp.h"
#include "client/app/MainFramePanes.h"
#include "client/records/PlayerRecord.h"
#include "client/ui/SeatLabels.h"
#include "client/ui/SkinButton.h"
#include "client/ui/SkinLibrary.h"
#include "client/ui/SkinManager.h"
#include "mahjong/classic/ClassicTable.h"
#include "mahjong/classic/ClassicTableOps.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/scene/LookOnRequest.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/scene/VariantScene.h"
#include "mahjong/views/ResultsPaneSource.h"
#include "mahjong/views/TableObjects.h"
#include "mahjong/views/TablePaneSeats.h"
#include "mahjong/views/WatchRequests.h"
#include "platform/messages/WindowMessages.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiText.h"
#include "resources/DialogIds.h"
#include "resources/Dialogs.h"
#include "resources/SoundIds.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <cstdio>
#include <cstring>

namespace {

// The operation buttons in the order of their controls, 过 胡 豆 碰 吃.
constexpr std::array<int, CMJGameTableView::kOperationButtons> kOperationIds {
    resources::IDC_CLASSIC_PASS,
    resources::IDC_CLASSIC_HU,
    resources::IDC_CLASSIC_GANG,
    resources::IDC_CLASSIC_PENG,
    resources::IDC_CLASSIC_CHI,
};
// Positions in kOperationIds and so in m_operations, which the constructor fills in that order.
// The offsets in LayoutOperationButtons follow it too, so a change of order has to be made in all
// of these places.
constexpr int kPassIndex = 0;
constexpr int kHuIndex = 1;
constexpr int kGangIndex = 2;
constexpr int kPengIndex = 3;
constexpr int kChiIndex = 4;
// A COLORREF holds red in its low byte, so 0x4000 is red 0, green 64, blue 0: a dark green for
// when the skin names no colour.
constexpr COLORREF kDefaultTableColor = 0x4000;
// Voice numbers for ActionVoiceName, which are not the operation numbers: chi is operation 3 but
// voice 8.
constexpr int kChiVoice = 8;
constexpr int kOwnGangVoice = 2;

// Finds the control in the template and turns its dialog units into pixels by the template's own
// font. Without a template or such a control the rectangle is empty.
RECT TemplateRect(const platform::ui::DialogTemplate* pane, int id)
{
    const platform::ui::ControlTemplate* control = pane ? pane->FindControl(id) : nullptr;
    if (control == nullptr)
        return RECT {};
    // A control was found, so pane cannot be null from here on.
    const auto units = platform::ui::DialogUnits::FromFont(platform::ui::MakeFont(pane->fontFace, pane->fontPoints));
    return units.ToPixels(control->x, control->y, control->cx, control->cy);
}

// The button is a child of parent, which deletes it. When the template lacks the control the
// button is made all the same, without caption or place, so the members filled from here are not
// null once the constructor is done.
template <typename Button> Button* MakeControl(QWidget* parent, const platform::ui::DialogTemplate* pane, int id)
{
    auto* button = new Button(parent);
    button->setObjectName(QString::number(id));
    const platform::ui::ControlTemplate* control = pane ? pane->FindControl(id) : nullptr;
    if (control != nullptr) {
        button->setText(platform::ui::ToQString(control->text));
        const RECT r = TemplateRect(pane, id);
        button->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
        button->setEnabled((control->style & platform::ui::ControlStyle::Disabled) == 0);
    }
    // Every control is hidden until the table says otherwise.
    button->hide();
    return button;
}

void SetGbkText(QAbstractButton& button, const char* gbk)
{
    button.setText(platform::ui::ToQString(gbk));
}

} // namespace

CMJGameTableView::CMJGameTableView(QWidget* parent, const platform::TickClock& clock)
    : CGameTableView(kTemplateId, parent, clock)
{
    // Qt otherwise sends move events only while a button is held, and the hand input sets the
    // cursor on plain movement too.
    setMouseTracking(true);
    const platform::ui::DialogTemplate* pane = resources::FindDialogTemplate(kTemplateId);
    if (pane != nullptr) {
        const auto units
            = platform::ui::DialogUnits::FromFont(platform::ui::MakeFont(pane->fontFace, pane->fontPoints));
        resize(units.ToPixelsX(pane->cx), units.ToPixelsY(pane->cy));
    }
    for (std::size_t i = 0; i < kOperationIds.size(); ++i) {
        m_operations[i] = MakeControl<CSkinButton>(this, pane, kOperationIds[i]);
        const int id = kOperationIds[i];
        // The id is captured by value, since the local is gone when the click comes.
        connect(m_operations[i], &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
    }
    m_askWatch = MakeControl<QPushButton>(this, pane, resources::IDC_CLASSIC_ASK_WATCH);
    connect(m_askWatch, &QAbstractButton::clicked, this, [this] { OnCommand(resources::IDC_CLASSIC_ASK_WATCH); });
    m_start = MakeControl<QPushButton>(this, pane, resources::IDC_CLASSIC_START);
    connect(m_start, &QAbstractButton::clicked, this, [this] { OnCommand(resources::IDC_CLASSIC_START); });
}

CMJGameTableView::~CMJGameTableView()
{
    StopGameTimer();
    // The table holds a bare pointer to its view. It is cleared only if it still points here, so
    // that another view set in the meantime keeps its place.
    if (m_classic != nullptr && m_classic->View() == this)
        m_classic->SetView(nullptr);
}

void CMJGameTableView::SetPorts(const PanePorts& ports)
{
    // The base takes the ports first because GetGame reads them.
    PaneWithPorts::SetPorts(ports);
    CVariantScene* game = GetGame();
    // ClassicTable makes the table on its first call in classic mode and gives null in the other
    // mode; then the table and input set earlier stay as they are.
    if (CClassicTable* table = game ? game->ClassicTable() : nullptr) {
        m_classic = table;
        table->SetView(this);
        SetTableOps(table);
    }
}

void CMJGameTableView::SetTableOps(ClassicTableOps* table)
{
    m_table = table;
    // The old input was built on the previous table, so it goes before the early return. With a
    // table but no game the view still paints, and the mouse handlers do nothing.
    m_input.reset();
    CVariantScene* game = GetGame();
    if (table == nullptr || game == nullptr)
        return;
    m_input = std::make_unique<CClassicHandInput>(
        *game, *table,
        [this](bool capture) {
            if (capture)
                grabMouse();
            else
                releaseMouse();
        },
        [this] {
            // The cursor in the view's own pixels, the same coordinates the mouse handlers pass
            // on.
            const QPoint at = mapFromGlobal(QCursor::pos());
            return POINT { at.x(), at.y() };
        });
}

CSkinButton* CMJGameTableView::OperationButton(int controlId) const
{
    for (std::size_t i = 0; i < kOperationIds.size(); ++i)
        if (kOperationIds[i] == controlId)
            return m_operations[i];
    return nullptr;
}

// ---- Timers ----

UINT CMJGameTableView::StartGameTimer()
{
    return RunGameTimer(kGameTimerId, kGameTimerPeriodMs);
}

void CMJGameTableView::RestartGameTimer()
{
    // Only a running timer: its next tick a full second from now.
    if (GameTimerId() != 0)
        RunGameTimer(kGameTimerId, kGameTimerPeriodMs);
}

void CMJGameTableView::OnTimer(UINT id)
{
    if (id == TIMER_ASK_WATCH) {
        // Killed at its first tick, the timer acts once: it ends the pause that OnAskWatch began
        // by disabling the button.
        Timers().Kill(TIMER_ASK_WATCH);
        if (m_askWatch)
            m_askWatch->setEnabled(true);
        return;
    }
    if (CVariantScene* game = GetGame())
        game->OnTimer(id);
}

// ---- Players and the game ----

void CMJGameTableView::OnPlayerSat(const PlayerRecord& player)
{
    mjviews::ShowPlayerSat(player, GetSeatLabels(), GetAdvertView());
}

void CMJGameTableView::OnPlayerLeft(const PlayerRecord& player)
{
    mjviews::ShowPlayerLeft(player, GetSeatLabels(), GetAdvertView());
}

void CMJGameTableView::OnSeatsReset()
{
    mjviews::ShowSeatsReset(GetSeatLabels(), GetAdvertView());
}

void CMJGameTableView::OnGameOver()
{
    // Stops the clock and leaves the picture alone; the table is cleared in OnHandEndHook.
    StopGameTimer();
}

void CMJGameTableView::PaintTableBackground(platform::ui::DrawContext& dc, const RECT& rect)
{
    PaintBackground(dc, rect);
}

CVariantScene* CMJGameTableView::GetGame() const
{
    return Ports().objects != nullptr ? Ports().objects->GetGame() : nullptr;
}

CSeatLabels* CMJGameTableView::GetSeatLabels() const
{
    return Ports().objects != nullptr ? Ports().objects->GetSeatLabels() : nullptr;
}

CAdvertBetView* CMJGameTableView::GetAdvertView() const
{
    return Ports().results != nullptr ? Ports().results->GetAdvertView() : nullptr;
}

void CMJGameTableView::OnHandEndHook()
{
    CVariantScene* game = GetGame();
    // A game that still runs keeps its table. A missing game does not stop the method: the seat
    // marks are still cleared and the pane redrawn.
    if (game != nullptr && game->Context().IsGameRunning() != 0)
        return;
    if (CMJGameDesc* desc = game ? game->GetTableDesc() : nullptr)
        desc->SetTableState(0);
    // Set ahead of ResetTable, so an area presented during the reset first gets a new image
    // instead of being copied into the last hand's.
    m_rebuild = true;
    if (game)
        game->ResetTable();
    if (CSeatLabels* labels = GetSeatLabels()) {
        labels->SetAllHighlights(FALSE);
        labels->SetAllDealerMarks(FALSE);
    }
    Redraw();
    // A looker-on cannot start a hand, so the start button comes back for a seated player alone.
    // ShowOperationBar(0) hides the claim buttons and does not touch the start button.
    if (game != nullptr && game->Context().IsLookOn() == 0) {
        if (m_start)
            ShowPane(m_start, TRUE);
        ShowOperationBar(0);
    }
}

// ---- Drawing ----

void CMJGameTableView::PaintOffscreen(const RECT* clip)
{
    // m_rebuild asks for a new image, as after a size change; m_stale says that the image has the
    // right size but old contents. A new image is black and therefore stale until the whole paint
    // below is done.
    if (m_rebuild || m_offscreen.isNull()) {
        // A QImage with no width or height is null and cannot be painted on, so an empty view gets
        // an image of at least one pixel each way.
        m_offscreen = QImage(std::max(1, ClientWidth()), std::max(1, ClientHeight()), QImage::Format_RGB32);
        m_offscreen.fill(Qt::black);
        m_rebuild = false;
        m_stale = true;
        ++m_offscreenBuilds;
        clip = nullptr; // a new image is painted whole
    }
    platform::ui::DrawContext dc(m_offscreen);
    const RECT whole { 0, 0, ClientWidth(), ClientHeight() };
    if (clip != nullptr)
        dc.SetClipRect(*clip);
    // Each layer covers the one before: background, then seat plates, then tiles. With a clip set,
    // the plates and the table still run through their whole drawing, but pixels outside the
    // rectangle keep what they had.
    PaintTableBackground(dc, clip != nullptr ? *clip : whole);
    if (CSeatLabels* labels = GetSeatLabels())
        labels->DrawAll(dc);
    if (m_table)
        m_table->PaintTable(dc);
    skinppSetBackgroundDC(this, &dc);
    // A clipped paint says nothing about the rest of the image, so only a whole one clears the
    // flag.
    if (clip == nullptr)
        m_stale = false;
}

void CMJGameTableView::PresentArea(const RECT& rect, const QImage& table)
{
    // One area is about to be copied in, so the image around it has to be current first; the whole
    // paint clears both flags.
    if (m_rebuild || m_offscreen.isNull() || m_stale)
        PaintOffscreen();
    // Image and picture share the view's coordinates, and the area is cut to what both contain. In
    // a view 800 by 600, left 780 and right 840 leave a strip 20 pixels wide. Nothing left means
    // nothing to show.
    const QRect area = QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top)
                           .intersected(m_offscreen.rect())
                           .intersected(table.rect());
    if (area.isEmpty())
        return;
    {
        QPainter painter(&m_offscreen);
        // Source mode replaces the pixels. The default mode would blend a picture that has
        // transparency with the old contents.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(area.topLeft(), table, area);
    }
    // Unlike update, repaint runs paintEvent before it returns, as the host interface promises.
    // For that reason this must not be called from within a paint event.
    repaint(area);
}

void CMJGameTableView::RedrawArea(const RECT& rect)
{
    // A clipped paint is enough only on a current image; otherwise the whole is painted, though
    // just the rectangle goes to the screen now.
    if (m_rebuild || m_offscreen.isNull() || m_stale)
        PaintOffscreen();
    else
        PaintOffscreen(&rect);
    repaint(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
}

void CMJGameTableView::RepaintTable()
{
    PaintOffscreen();
    // What was copied onto the view since is in the image now.
    ClearBlits();
}

void CMJGameTableView::Redraw()
{
    // Nothing is painted here: the flag makes the next paint event do it, so several calls in a
    // row cost one painting. The blits go because they show the earlier state.
    m_stale = true;
    ClearBlits();
    update();
}

void CMJGameTableView::paintEvent(QPaintEvent* event)
{
    // The late painting that Redraw and OnSize rely on; after PresentArea or RedrawArea the image
    // is already current and is just copied.
    if (m_stale || m_rebuild || m_offscreen.isNull())
        PaintOffscreen();
    QPainter painter(this);
    painter.drawImage(event->rect().topLeft(), m_offscreen, event->rect());
    // The areas the table painted again since lie over the image.
    PaintBlits(painter);
}

BOOL CMJGameTableView::OnSize(int cx, int cy)
{
    // Set before the base is asked, so the image is made anew at the next paint even when the base
    // refuses the size.
    m_rebuild = true;
    if (!CGameTableView::OnSize(cx, cy))
        return FALSE;
    Redraw();
    // The start button is the last control the constructor makes, so once it is set the other
    // buttons exist as well.
    if (m_start != nullptr)
        LayoutControls(cx, cy);
    return TRUE;
}

// ---- Controls ----

void CMJGameTableView::CreateFonts()
{
    // The system's 楷体_GB2312 at 16 pixels, bold.
    QFont first = platform::ui::MakeFont("楷体_GB2312", 12, true);
    // The pixel size takes the place of the 12 points, which keeps the captions the same height at
    // any screen resolution.
    first.setPixelSize(16);
    QFont second = platform::ui::MakeFont("System", 30);
    second.setPixelSize(40);
    m_fonts = { first, second };
}

void CMJGameTableView::OnInitialUpdate()
{
    // The fonts come first, as the buttons take copies of m_fonts[0].
    CreateFonts();
    m_start->setFont(m_fonts[0]);
    m_askWatch->setFont(m_fonts[0]);
    for (CSkinButton* button : m_operations) {
        button->setFont(m_fonts[0]);
        SkinControlOption(button, 0);
    }
    if (CVariantScene* game = GetGame()) {
        game->CreateVariantObjects();
        game->ResetTable();
    }
}

void CMJGameTableView::LayoutControls(int width, int height)
{
    constexpr int kSpacing = 24;
    m_askWatch->setGeometry(0, height - kSpacing, kAskWatchWidth, kSpacing);
    // Half of the 80 pixel width is taken off the middle, which centres the button: in a view 800
    // by 600 it stands at 360, 440.
    m_start->setGeometry(width / 2 - 40, height - 160, kStartWidth, kStartHeight);
    LayoutOperationButtons(width, height);
}

void CMJGameTableView::LayoutOperationButtons(int width, int height)
{
    CVariantScene* game = GetGame();
    const bool compact = game != nullptr && game->Context().IsSmallScreen() != 0;
    const CMJGameDesc* desc = game ? game->GetTableDesc() : nullptr;
    const bool chi = desc != nullptr && desc->ChiAllowed() != 0;
    // For a view of 800 by 600 that is not compact, y is 600 - 20 - 102 = 478 and a is 780. With
    // chi the buttons stand at x 560, 600, 630, 660 and 690; being 28 wide, they leave gaps of 2
    // pixels, and 12 after pass. Without chi the other four move 30 to the right and peng takes
    // the place at 690.
    const int y = height - (compact ? 10 : 20) - 102;
    const int a = compact ? width : width - 20;
    const std::array<int, kOperationButtons> offsets = chi
        ? std::array<int, kOperationButtons> { 220, 180, 150, 120, 90 }
        : std::array<int, kOperationButtons> { 190, 150, 120, 90, 0 };
    for (int i = 0; i < kOperationButtons; ++i) {
        // The unused chi button keeps its old place, and its offset of 0 is not read;
        // ShowOperationBar keeps it hidden.
        if (!chi && i == kChiIndex)
            continue;
        m_operations[static_cast<std::size_t>(i)]->setGeometry(
            a - offsets[static_cast<std::size_t>(i)], y, kButtonSize, kButtonSize);
    }
}

void CMJGameTableView::ShowOperationBar(int on)
{
    CVariantScene* game = GetGame();
    const bool seated = game != nullptr && game->Context().IsLookOn() == 0;
    const CMJGameDesc* desc = game ? game->GetTableDesc() : nullptr;
    const bool chi = desc != nullptr && desc->ChiAllowed() != 0;
    for (int i = 0; i < kOperationButtons; ++i) {
        const bool shown = on != 0 && seated && (i != kChiIndex || chi);
        ShowPane(m_operations[static_cast<std::size_t>(i)], shown ? TRUE : FALSE);
    }
    // Switching the bar off does not bring the start button back; OnHandEndHook and OnTableEntered
    // do that.
    if (on != 0)
        ShowPane(m_start, FALSE);
}

void CMJGameTableView::OnChiClicked()
{
    CVariantScene* game = GetGame();
    // Chi needs a seated player whose clock is running. The last test makes a second click do
    // nothing while a choice is already open.
    if (game == nullptr || game->Context().IsLookOn() != 0
        || game->StateBlock().nClockTarget != mjscene::kOwnClockTarget || game->GetClaimState() == mjscene::CLAIM_CHI)
        return;
    game->PlayActionVoice(mjscene::kOwnPosition, game->ActionVoiceName(kChiVoice));
    game->SetOperationButton(kGang, 0);
    game->SetOperationButton(kPass, 0);
    if (auto requests = game->Requests())
        requests->SendChiAnnounce();
    // Marks first, then the refresh, so that the hand is drawn with its candidates shown. The
    // click only announces the chi; which tiles to use is chosen afterwards through the hand
    // input.
    game->Table().Hands().MarkChiCandidates();
    game->RefreshHand(mjscene::kOwnPosition);
    // Any claim state but CLAIM_NONE also keeps mouseReleaseEvent from finishing a drag while the
    // choice is open.
    game->StateBlock().nClaimState = mjscene::CLAIM_CHI;
    // The claim time starts again, as it does at the server.
    if (m_input)
        m_input->StartChiChoice();
}

void CMJGameTableView::OnGangClicked()
{
    CVariantScene* game = GetGame();
    if (game == nullptr || game->Context().IsLookOn() != 0)
        return;
    // The clock alone does not make it the own turn, since it also runs for a claim on a discard.
    // A current tile in the hand tells the two apart.
    const bool ownTurn = game->StateBlock().nClockTarget == mjscene::kOwnClockTarget
        && game->Table().Hands().HasCurrentTile(mjscene::kOwnPosition);
    if (!ownTurn) {
        // A gang on the discard: announced and executed as on the engine's table.
        game->OnGangClicked();
        return;
    }
    CSkinButton& gang = *m_operations[kGangIndex];
    // On the own turn the button is a switch. The first click marks the possible tiles, sets
    // CLAIM_GANG and turns the caption to 消; the next one takes all that back.
    if (game->GetClaimState() != mjscene::CLAIM_GANG) {
        game->PlayActionVoice(mjscene::kOwnPosition, game->ActionVoiceName(kOwnGangVoice));
        if (m_input)
            m_input->MarkGangCandidates();
        game->RefreshHand(mjscene::kOwnPosition);
        game->StateBlock().nClaimState = mjscene::CLAIM_GANG;
        SetGbkText(gang, "消");
        return;
    }
    // A claim already pending can no longer be taken back, so marks, state and caption stay.
    if (game->IsClaimPending() != 0)
        return;
    game->ClearOwnMarks();
    game->RefreshHand(mjscene::kOwnPosition);
    game->StateBlock().nClaimState = mjscene::CLAIM_NONE;
    SetGbkText(gang, "杠");
}

// Translates an operation number into a button position, which run in different orders: peng is
// number 1 but position 3. An unknown number is ignored.
void CMJGameTableView::SetOperationButton(int number, int enable)
{
    int index = -1;
    switch (number) {
    case kPeng:
        index = kPengIndex;
        break;
    case kGang:
        index = kGangIndex;
        break;
    case kChi:
        index = kChiIndex;
        break;
    case kHu:
        index = kHuIndex;
        break;
    case kPass:
        index = kPassIndex;
        break;
    default:
        return;
    }
    CSkinButton& button = *m_operations[static_cast<std::size_t>(index)];
    EnableSkinButton(button, enable);
    // Enabled or disabled, the button loses a 消 left by a gang choice that ended without the
    // cancelling click.
    if (number == kGang)
        SetGbkText(button, "杠");
}

void CMJGameTableView::EnableSkinButton(CSkinButton& button, int enable)
{
    if (enable != 0) {
        // The three states get the same colour, so the caption does not change under the mouse or
        // with the focus. As a COLORREF, 214 is pure red at 214 of 255.
        for (const BYTE index : { CSkinButton::kBackNormal, CSkinButton::kBackActive, CSkinButton::kBackFocused })
            button.SetColor(index, kEnabledColor, FALSE);
        button.setEnabled(true);
    } else {
        button.SetDefaultColors(FALSE);
        button.setEnabled(false);
    }
}

void CMJGameTableView::OnSkinApplied()
{
    CGameApp* app = GetApp();
    CSkinManager* skin = app ? app->GetSkinManager() : nullptr;
    SetBackgroundColor(skin ? skin->ReadColor("CommColors", "TableColor", kDefaultTableColor) : kDefaultTableColor);
    const SkinBitmap cloth = skinppGetBitmapRes("TableCloth");
    SetBackgroundBitmap(cloth ? *cloth : QImage());
    // The cache is made from the colour and the cloth, so both have to be set before it.
    BuildBackgroundCache();
    if (m_table)
        m_table->LoadClassicResources();
    if (CSeatLabels* labels = GetSeatLabels())
        labels->LoadDealerMark();
    // Last, so that the next paint finds the new background, tile pictures and dealer mark.
    Redraw();
}

void CMJGameTableView::OnAskWatch()
{
    CVariantScene* game = GetGame();
    if (game == nullptr)
        return;
    // AskToWatch is given two actions: one disables the button for kAskWatchMs, until OnTimer
    // enables it again, and one sends the request, which is dropped when there is no watch port.
    mjscene::AskToWatch(game->Context(), game->GetTableDesc(),
        game->Table().Hands().IsHandFaceUp(CClassicHandInput::kOwn),
        { [this] {
             Timers().Set(TIMER_ASK_WATCH, kAskWatchMs);
             m_askWatch->setEnabled(false);
         },
            [this] {
                if (WatchRequests* requests = Ports().watch)
                    requests->RequestKanPaiAsk();
            } });
}

void CMJGameTableView::OnCommand(int id)
{
    CVariantScene* game = GetGame();
    // Taken ahead of the null test because OnAskWatch checks the game itself.
    if (id == resources::IDC_CLASSIC_ASK_WATCH) {
        OnAskWatch();
        return;
    }
    if (game == nullptr)
        return;
    switch (id) {
    case resources::IDC_CLASSIC_START:
        game->OnStartClicked();
        break;
    case resources::IDC_CLASSIC_PENG:
        game->OnPengClicked();
        break;
    // Gang and chi go through the view because their choice of tiles involves the hand input, and
    // gang the button's caption as well.
    case resources::IDC_CLASSIC_GANG:
        OnGangClicked();
        break;
    case resources::IDC_CLASSIC_CHI:
        OnChiClicked();
        break;
    case resources::IDC_CLASSIC_HU:
        game->OnHuClicked();
        break;
    case resources::IDC_CLASSIC_PASS:
        game->OnPassClicked();
        break;
    default:
        break;
    }
}

// ---- Messages and the mouse ----

void CMJGameTableView::OnTableEntered()
{
    CSeatLabels* labels = GetSeatLabels();
    if (labels)
        labels->CopySeatInfo();
    CVariantScene* game = GetGame();
    const CMJGameDesc* desc = game ? game->GetTableDesc() : nullptr;
    const bool lookOn = game != nullptr && game->Context().IsLookOn() != 0;
    const bool inTable = game != nullptr && game->Context().IsInTable() != 0;
    // A hand is already under way, for a returning player or a looker-on: the game rebuilds the
    // table first and the plates are redrawn after it.
    if ((inTable || lookOn) && desc != nullptr && desc->IsPlaying() != 0) {
        game->RestoreTable();
        if (labels)
            for (int position = 0; position < CSeatLabels::kPositions; ++position)
                labels->RedrawPlate(position);
    }
    // Also true without a game, as both flags are false then.
    if (!lookOn && !inTable)
        ShowPane(m_start, TRUE);
    if (lookOn)
        ShowPane(m_askWatch, TRUE);
    Redraw();
}

LRESULT CMJGameTableView::WindowProc(UINT message, WPARAM, LPARAM)
{
    if (message == WM_TABLE_ENTERED)
        OnTableEntered();
    return 0;
}

// Qt leaves the button just released out of buttons(), so on a release the flags name only those
// still held.
UINT CMJGameTableView::KeyFlags(const QMouseEvent& event)
{
    UINT flags = 0;
    if (event.buttons() & Qt::LeftButton)
        flags |= CClassicHandInput::MK_LBUTTON;
    if (event.buttons() & Qt::RightButton)
        flags |= CClassicHandInput::MK_RBUTTON;
    return flags;
}

void CMJGameTableView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_input == nullptr)
        return;
    const QPoint at = event->position().toPoint();
    SetCursorMode(m_input->OnHandMouseMove(KeyFlags(*event), at.x(), at.y()));
}

void CMJGameTableView::mousePressEvent(QMouseEvent* event)
{
    if (m_input == nullptr)
        return;
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        m_input->OnHandLeftDown(KeyFlags(*event), at.x(), at.y());
    } else if (event->button() == Qt::RightButton) {
        // Of the two presses, the right one also sets the cursor from the input's answer; other
        // buttons are ignored.
        SetCursorMode(m_input->OnHandRightDown(KeyFlags(*event), at.x(), at.y()));
    }
}

void CMJGameTableView::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the right button ends a drag; releasing the left one has no effect here.
    if (m_input == nullptr || event->button() != Qt::RightButton)
        return;
    CVariantScene* game = GetGame();
    // A claim on its way keeps the drag where it is.
    if (game == nullptr || game->Context().IsLookOn() != 0 || game->GetClaimState() != mjscene::CLAIM_NONE)
        return;
    const QPoint at = event->position().toPoint();
    SetCursorMode(m_input->FinishDragAt(KeyFlags(*event), at.x(), at.y()));
}
