/*
 * Builds the four buttons once and dresses them again for each skin. LoadSkin takes the pictures
 * and the button size, LayoutButtons places the buttons by that size, and every click ends in
 * OnCommand with the button's id. LoadSkin moves nothing itself, so a new size shows only after
 * the next LayoutButtons, which a resize also runs. The application is asked for at each use, and
 * without one commands and painting do nothing.
 */
#include "mahjong/views/MJOperateView.h"

#include "client/app/GameApp.h"
#include "client/ui/GameTableView.h"
#include "client/ui/PaintHelpers.h"
#include "client/ui/SkinButton.h"
#include "client/ui/SkinManager.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/views/PaneSettings.h"
#include "mahjong/views/TableObjects.h"
#include "platform/messages/Messages.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/DrawContext.h"

#include <QPainter>
#include <QResizeEvent>

namespace {

// Each button's face in the skin (a strip: as it stands, then hovered or
// pressed) and its tip, in the order of the ids.
struct ButtonLook {
    const char* face;
    const char* tip;
};
// The position is the id less 1001, so a row moved here gives its face and tip to another button.
// A null tip leaves the button without one.
constexpr std::array<ButtonLook, CMJOperateView::kButtonCount> kLooks { {
    { "OperateRules", "查看游戏规则" },
    { "OperateSetting", "游戏设置" },
    { "OperateSpare", nullptr },
    { "OperateClose", "退出游戏" },
} };

// Magenta is clear, as in every skin picture; the faces hold none.
constexpr COLORREF kFaceKey = 0xFF00FF;

} // namespace

CMJOperateView::CMJOperateView(QWidget* parent)
    : CGameFormView(kTemplateId, parent)
{
    // The pane is the parent of each button and deletes it. The id is captured by value, since the
    // loop has moved on long before a click comes.
    for (int index = 0; index < kButtonCount; ++index) {
        const int id = kRulesButton + index;
        auto* button = new CSkinButton(this);
        button->setObjectName(QString::number(id));
        connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
        m_buttons[static_cast<std::size_t>(index)] = button;
        if (const char* tip = kLooks[static_cast<std::size_t>(index)].tip)
            button->SetTipText(tip);
    }
}

CSkinButton* CMJOperateView::Button(int id) const
{
    // For example 1003 gives index 2, while 1000 gives -1 and 1005 gives 4, both answered with
    // null.
    const int index = id - kRulesButton;
    return index >= 0 && index < kButtonCount ? m_buttons[static_cast<std::size_t>(index)] : nullptr;
}

void CMJOperateView::LoadSkin()
{
    m_background = skinppGetBitmapRes("OperateBK");
    CGameApp* app = GetApp();
    const CSkinManager* skin = app ? app->GetSkinManager() : nullptr;
    // A skin that gives no size gives buttons of none.
    m_buttonWidth = skin ? skin->GetButtonWidth() : 0;
    m_buttonHeight = skin ? skin->GetButtonHeight() : 0;
    for (int index = 0; index < kButtonCount; ++index) {
        CSkinButton& button = *m_buttons[static_cast<std::size_t>(index)];
        const SkinBitmap strip = skinppGetBitmapRes(kLooks[static_cast<std::size_t>(index)].face);
        // A skin without the face leaves the button plain.
        if (!strip || strip->width() < 2) {
            button.SetBitmaps(QImage(), QImage(), kFaceKey);
            continue;
        }
        // A strip 100 wide gives two faces of 50; one of 101 gives the same two, its last column
        // unused. The right half is the hot face and is handed over first.
        const int half = strip->width() / 2;
        const QImage standing = strip->copy(0, 0, half, strip->height());
        const QImage hot = strip->copy(half, 0, half, strip->height());
        button.SetBitmaps(hot, standing, kFaceKey);
    }
}

bool CMJOperateView::UsesColumnLayout() const
{
    const CGameApp* app = GetApp();
    // The column needs all three: a small screen, the game's objects, and a description whose
    // layout word is 2. Whatever is missing falls back to the row.
    if (app == nullptr || !app->IsSmallScreen() || Ports().objects == nullptr)
        return false;
    const CMJGameDesc* desc = Ports().objects->GetTableDesc();
    return desc && desc->GetLayoutWordB() == 2;
}

int CMJOperateView::LeastWidth() const
{
    if (UsesColumnLayout())
        return m_buttonWidth;
    // With buttons 50 wide this is 4 * 50 + 5 * 2 = 210, the width at which LayoutButtons arrives
    // at a gap of exactly 2.
    return kButtonCount * m_buttonWidth + (kButtonCount + 1) * kLeastGap;
}

void CMJOperateView::LayoutButtons(int cx, int cy)
{
    const int w = m_buttonWidth;
    const int h = m_buttonHeight;
    if (UsesColumnLayout()) {
        // From the top this is settings, close, rules, spare, which is not the order of the ids,
        // so the buttons are looked up by id.
        const int order[kButtonCount] = { kSettingsButton, kCloseButton, kRulesButton, kSpareButton };
        for (int row = 0; row < kButtonCount; ++row)
            Button(order[row])->setGeometry(0, row * h, w, h);
        return;
    }
    // A pane narrower than the four buttons gives a negative gap: they overlap from the left.
    const int gap = (cx - 4 * w) / 5;
    const int top = (cy - h) / 2;
    // With cx 262 and w 50 the gap is 62 / 5 = 12: the buttons start at 12, 74, 136 and 198, and
    // the division's remainder of 2 is left at the right edge.
    for (int index = 0; index < kButtonCount; ++index)
        m_buttons[static_cast<std::size_t>(index)]->setGeometry(index * w + (index + 1) * gap, top, w, h);
}

void CMJOperateView::OnCommand(int id)
{
    CGameApp* app = GetApp();
    if (app == nullptr)
        return;
    switch (id) {
    case kRulesButton: {
        // The wait cursor lives until the end of this block, so it covers the opening of the page.
        platform::ui::WaitCursor waitCursor;
        app->OpenUrl(app->GetRulesUrl(), 0);
        break;
    }
    case kSettingsButton:
        if (PaneSettings* settings = Ports().settings)
            settings->ShowSettings();
        break;
    case kCloseButton:
        // The bar closes nothing itself; the main window decides what WM_CLOSE leads to.
        if (const HWND window = app->GetMainWindowHandle())
            SendMessage(window, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void CMJOperateView::resizeEvent(QResizeEvent* event)
{
    CGameFormView::resizeEvent(event);
    update();
    // A width of 0 leaves the buttons where they are.
    if (event->size().width() != 0)
        LayoutButtons(width(), height());
}

void CMJOperateView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    platform::ui::DrawContext dc(painter);
    const CGameApp* app = GetApp();
    if (app == nullptr || app->GetMainFrame() == nullptr)
        return;
    const CGameTableView* table = app->GetTableView();
    // The fill is the table's own background colour, so the bar matches the table; without a table
    // it is black.
    const COLORREF fill = table ? table->BackgroundColor() : 0;
    TileBitmap(dc, RECT { 0, 0, width(), height() }, m_background ? *m_background : QImage(), fill);
}
