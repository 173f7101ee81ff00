/*
 * Puts CHyperLink controls in place of the static texts of a dialog template and checks colours,
 * cursor, tip and the command a click sends. SubclassDlgItem comes first, since it gives the link
 * its place, text and id from the control it replaces. Pointer events are made by hand and sent
 * straight to the widget, so each effect can be checked on the next line without pumping or moving
 * the real pointer.
 */
#include "client/ui/HyperLink.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiText.h"
#include "resources/DialogIds.h"
#include "resources/Dialogs.h"
#include "tests/client/ui/ClientUiTestSupport.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Keeps the commands it receives in order and paints a plain teal ground, which the tests look for
// behind the link's text.
class CommandDialog : public platform::ui::Dialog {
public:
    CommandDialog()
        : Dialog(*resources::FindDialogTemplate(resources::IDD_LOOKON_REQUEST))
    {
    }
    std::vector<int> commands;

protected:
    void OnCommand(int id) override { commands.push_back(id); }
    void OnPaint(platform::ui::DrawContext& dc) override { dc.FillSolidRect(ClientRect(), RGB(0, 0x80, 0x80)); }
};

// Within the smoothing of a glyph's edge.
bool Near(COLORREF a, COLORREF b)
{
    // Adds up the differences of the three channels. Black and teal are 256 apart, teal and white
    // 509, so with a bound of 90 a softened edge still matches but none of the three passes for
    // another.
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b))
        + std::abs(GetBValue(a) - GetBValue(b))
        < 90;
}

// Whether any pixel of the control's picture has the colour.
bool Shows(QWidget* widget, COLORREF color)
{
    // Grabs from the window rather than the widget, so the dialog's ground is in the picture.
    // geometry() is in the parent's coordinates, which fits a control placed directly in the
    // window.
    const QImage shot = widget->window()->grab(widget->geometry()).toImage();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (Near(client_test::PixelAt(shot, x, y), color))
                return true;
    return false;
}

void Enter(QWidget* widget)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(widget, &enter);
}

void Leave(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

// Press and release hit the same point inside the control. The release names the left button but
// lists none as still held, as in a real click.
void Click(QWidget* widget)
{
    const QPointF at(3, 3);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, {}, {});
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

} // namespace

TEST(HyperLink, TakesTheStaticsPlaceAndTurnsToTheHoverColourWhileThePointerIsOver)
{
    CommandDialog dialog;
    // Read before the static is replaced, so the link's place can be compared with the original.
    const RECT place = dialog.ControlRect(resources::IDC_LOOKON_AGREE);
    // Not deleted here: on subclassing the dialog takes the link as its child.
    auto* link = new CHyperLink();
    ASSERT_TRUE(link->SubclassDlgItem(dialog, resources::IDC_LOOKON_AGREE));
    EXPECT_EQ(dialog.Control(resources::IDC_LOOKON_AGREE), link);
    EXPECT_EQ(dialog.ControlRect(resources::IDC_LOOKON_AGREE).left, place.left);
    // White, the third colour, is the hover colour; the two others are black, so the checks below
    // tell the states apart.
    link->SetColors(RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255));
    dialog.show();

    EXPECT_TRUE(Shows(link, RGB(0, 0, 0)));
    EXPECT_FALSE(Shows(link, RGB(255, 255, 255)));
    EXPECT_TRUE(Shows(link, RGB(0, 0x80, 0x80))) << "transparent: the dialog's background shows through";
    Enter(link);
    EXPECT_TRUE(link->IsHovering());
    EXPECT_TRUE(Shows(link, RGB(255, 255, 255)));
    EXPECT_FALSE(Shows(link, RGB(0, 0, 0)));
    Leave(link);
    EXPECT_FALSE(link->IsHovering());
    EXPECT_EQ(link->TextColor(), RGB(0, 0, 0));
    EXPECT_TRUE(Shows(link, RGB(0, 0, 0)));
}

TEST(HyperLink, DefaultsCursorTipAndClickCommand)
{
    CommandDialog dialog;
    auto* link = new CHyperLink();
    EXPECT_EQ(link->LinkColor(), RGB(0, 0, 238));
    EXPECT_EQ(link->HoverColor(), platform::ui::GetSysColor(platform::ui::COLOR_HIGHLIGHT));
    ASSERT_TRUE(link->SubclassDlgItem(dialog, resources::IDC_LOOKON_REFUSE));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    // The tip is the caption the static had when it was replaced.
    EXPECT_EQ(link->TipText(), platform::ui::ToQString("拒绝"));
    link->setText(QStringLiteral("later"));
    EXPECT_EQ(link->toolTip(), platform::ui::ToQString("拒绝")) << "a text set later leaves the tip";

    Click(link);
    // Exactly one command for a press and release together, not one for each.
    ASSERT_EQ(dialog.commands.size(), 1u);
    EXPECT_EQ(dialog.commands[0], resources::IDC_LOOKON_REFUSE);

    // Without a link cursor the pointer keeps the dialog's shape.
    dialog.setCursor(Qt::ArrowCursor);
    auto* name = new CHyperLink();
    ASSERT_TRUE(name->SubclassDlgItem(dialog, resources::IDC_LOOKON_NAME));
    name->SetLinkCursor(nullptr);
    EXPECT_FALSE(name->HasLinkCursor());
    // A link cursor of its own would hide the dialog's. With the attribute cleared, cursor() falls
    // back to the parent's arrow.
    EXPECT_FALSE(name->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(name->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(CHyperLink().SubclassDlgItem(dialog, 4242)) << "no such control";
}
