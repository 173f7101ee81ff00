/*
 * Checks the skinned button through its setters, its layout and the pixels it paints. Most tests
 * set a state by a setter or by an event sent straight to the button, then grab the button into a
 * picture and compare single pixels with the colours expected there. The refusal codes, the colour
 * shift, the check box mode, the click target and the picture's place are checked by value. The
 * grabbed pictures are also saved to the test image folder for viewing.
 */
#include "client/ui/SkinButton.h"

#include "platform/ui/Colors.h"
#include "tests/client/ui/ClientUiTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QMouseEvent>
#include <cstring>
#include <gtest/gtest.h>

using client_test::PixelAt;
using namespace platform::ui;

namespace {

// The two backgrounds differ in each channel, so one pixel tells which state the button was
// painted in.
constexpr COLORREF kNormalBack = RGB(10, 20, 30);
constexpr COLORREF kActiveBack = RGB(200, 100, 50);

QImage Grab(CSkinButton& button, const char* name)
{
    // Grabbing paints the button as it stands now, without a window on screen. The folder is made
    // first because saving a picture does not create it.
    const QImage image = button.grab().toImage();
    QDir().mkpath(MJ_TEST_IMAGE_FOLDER);
    image.save(QString(MJ_TEST_IMAGE_FOLDER) + name);
    return image;
}

void Enter(CSkinButton& button)
{
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&button, &event);
}

void Leave(CSkinButton& button)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&button, &event);
}

// The left button is the cause of each event, while held lists the buttons still down afterwards:
// the left one for a press, none for a release.
void Mouse(CSkinButton& button, QEvent::Type type, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&button, &event);
}

// A square icon: a black outline round a red inside.
QImage OutlinedIcon()
{
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(qRgb(0, 0, 0));
    for (int y = 1; y < 7; ++y)
        for (int x = 1; x < 7; ++x)
            icon.setPixel(x, y, qRgb(255, 0, 0));
    return icon;
}

// At 40 x 24 the centre is pixel (20, 12) and the last corner (39, 23), which the tests below rely
// on.
struct Button {
    Button()
    {
        button.resize(40, 24);
        button.SetColor(CSkinButton::kBackNormal, kNormalBack);
        button.SetColor(CSkinButton::kBackActive, kActiveBack);
    }
    CSkinButton button;
};

} // namespace

TEST(SkinButton, SettersAnswerWithTheirCodes)
{
    CSkinButton button;
    COLORREF colour = 0;
    button.SetColor(2, RGB(1, 2, 3));
    EXPECT_EQ(button.SetColor(6, RGB(9, 9, 9)), CSkinButton::kBadColorIndex);
    EXPECT_EQ(button.GetColor(6, colour), CSkinButton::kBadColorIndex);
    // Shifts run from -255 to 255, so -256 is just outside; the table below uses both ends.
    EXPECT_EQ(button.ShiftColor(2, 300), CSkinButton::kBadShift);
    EXPECT_EQ(button.ShiftColor(2, -256), CSkinButton::kBadShift);
    EXPECT_EQ(button.ShiftColor(7, 10), CSkinButton::kBadColorIndex);
    ASSERT_EQ(button.GetColor(2, colour), CSkinButton::kOk);
    EXPECT_EQ(colour, RGB(1, 2, 3)) << "a refused call changes nothing";

    struct ShiftCase {
        COLORREF from;
        short shift;
        COLORREF to;
    };
    // A shift is first cut to what the nearest channel can take, then added to all three alike, so
    // their differences stay. From (240, 100, 20) a shift of 40 becomes 255 - 240 = 15 and gives
    // (255, 115, 35); from (10, 200, 60) a shift of -255 becomes -10.
    const ShiftCase shifts[] = {
        { RGB(240, 100, 20), 40, RGB(255, 115, 35) },
        { RGB(10, 200, 60), -255, RGB(0, 190, 50) },
        { RGB(10, 20, 30), 0, RGB(10, 20, 30) },
        { RGB(0, 0, 0), 255, RGB(255, 255, 255) },
    };
    for (const ShiftCase& c : shifts) {
        button.SetColor(0, c.from);
        EXPECT_EQ(button.ShiftColor(0, c.shift), CSkinButton::kOk);
        button.GetColor(0, colour);
        EXPECT_EQ(colour, c.to) << c.shift;
    }

    EXPECT_EQ(button.SetPressShift(1), CSkinButton::kOk);
    EXPECT_EQ(button.PressShift().x, 0);
    EXPECT_EQ(button.PressShift().y, 2);
    EXPECT_EQ(button.SetPressShift(2), CSkinButton::kBadPressStyle);
    EXPECT_EQ(button.PressShift().y, 2);
    EXPECT_EQ(button.SetPressShift(0), CSkinButton::kOk);
    EXPECT_EQ(button.PressShift().x, 1);
    EXPECT_EQ(button.PressShift().y, 1);
    EXPECT_EQ(button.SetIcons(QImage()), CSkinButton::kBadIcon);
}

TEST(SkinButton, ANewButtonIsFlatAndColoursFollowHoverAndPress)
{
    Button b;
    ASSERT_TRUE(b.button.IsFlat());
    const QImage normal = Grab(b.button, "button-normal.png");
    EXPECT_EQ(PixelAt(normal, 0, 0), kNormalBack) << "a flat button has no 3-D edge";
    EXPECT_EQ(PixelAt(normal, 20, 12), kNormalBack);

    Enter(b.button);
    ASSERT_TRUE(b.button.IsHovered());
    const QImage hovered = Grab(b.button, "button-hovered.png");
    EXPECT_EQ(PixelAt(hovered, 0, 0), kActiveBack);
    Leave(b.button);
    EXPECT_FALSE(b.button.IsHovered());

    // The pointer has left, so the active colour here comes from the press alone.
    b.button.setDown(true);
    EXPECT_EQ(PixelAt(Grab(b.button, "button-pressed.png"), 20, 12), kActiveBack);
    b.button.setDown(false);

    b.button.SetFlat(FALSE);
    const QImage raised = Grab(b.button, "button-raised.png");
    // The raised edge is two pixels deep: light at the top left, dark at the bottom right, with
    // the stronger colour outermost.
    EXPECT_EQ(PixelAt(raised, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(PixelAt(raised, 1, 1), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(PixelAt(raised, 39, 23), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(PixelAt(raised, 38, 22), GetSysColor(COLOR_BTNSHADOW));
    Enter(b.button);
    EXPECT_FALSE(b.button.IsHovered()) << "only flat buttons show hover";
}

TEST(SkinButton, ADisabledCaptionIsEmbossedInTheShadowColours)
{
    Button b;
    b.button.setText(QStringLiteral("OK"));
    b.button.resize(60, 30);
    b.button.setEnabled(false);
    // The button is still flat, which matters: a raised edge would add pixels of these same two
    // colours. Exact matches are counted, so blended letter edges do not help.
    const QImage image = Grab(b.button, "button-disabled.png");
    int shadow = 0;
    int highlight = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            shadow += PixelAt(image, x, y) == GetSysColor(COLOR_BTNSHADOW);
            highlight += PixelAt(image, x, y) == GetSysColor(COLOR_BTNHIGHLIGHT);
        }
    EXPECT_GT(shadow, 5);
    EXPECT_GT(highlight, 5);
}

TEST(SkinButton, TheGreyCopyShowsUntilHoveredAndKeepsTheBlackOutline)
{
    const QImage grey = CSkinButton::MakeGrayIcon(OutlinedIcon());
    EXPECT_EQ(grey.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(grey.pixel(3, 3), qRgb(76, 76, 76)); // 0.299 × 255

    Button b;
    ASSERT_EQ(b.button.SetIconsWithGrayCopy(OutlinedIcon()), CSkinButton::kOk);
    // No caption: the picture is centred, at (16, 8).
    const QImage normal = Grab(b.button, "button-grey-icon.png");
    // With the picture at (16, 8), button pixel (19, 11) is icon pixel (3, 3), in the red inside,
    // and (15, 8) lies just left of the outline.
    EXPECT_EQ(PixelAt(normal, 16, 8), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(normal, 19, 11), RGB(76, 76, 76));
    EXPECT_EQ(PixelAt(normal, 15, 8), kNormalBack);
    Enter(b.button);
    const QImage hovered = Grab(b.button, "button-colour-icon.png");
    EXPECT_EQ(PixelAt(hovered, 19, 11), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(hovered, 16, 8), RGB(0, 0, 0));

    // Pressed, the picture moves by the press shift.
    b.button.setDown(true);
    // The default shift is one right and one down, so the outline's corner moves to (17, 9).
    // Unmoved, that pixel would be red.
    EXPECT_EQ(PixelAt(Grab(b.button, "button-pressed-icon.png"), 17, 9), RGB(0, 0, 0));
}

TEST(SkinButton, InCheckBoxModeAClickTogglesTheCheckAndADoubleClickActsAsTwoClicks)
{
    Button b;
    b.button.SubclassStyle(0x3); // an automatic check box
    ASSERT_TRUE(b.button.IsCheckBoxMode());
    int clicks = 0;
    QObject::connect(&b.button, &QAbstractButton::clicked, [&] { ++clicks; });
    Mouse(b.button, QEvent::MouseButtonPress, Qt::LeftButton);
    Mouse(b.button, QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(b.button.IsChecked(), 1);
    EXPECT_EQ(PixelAt(Grab(b.button, "button-checked.png"), 20, 12), kActiveBack) << "a checked box looks pressed";
    // In a double click this event takes the place of the second press, so it must arm the button
    // for the release to count as click two.
    Mouse(b.button, QEvent::MouseButtonDblClick, Qt::LeftButton);
    Mouse(b.button, QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(b.button.IsChecked(), 0);
    // A check is stored as 0 or 1, so 5 reads back as 1.
    b.button.SetChecked(5);
    EXPECT_EQ(b.button.IsChecked(), 1);

    CSkinButton push;
    push.SubclassStyle(0x1); // a default push button
    push.SetChecked(1);
    EXPECT_EQ(push.IsChecked(), 0) << "only check boxes keep a check";
}

TEST(SkinButton, TheClickTargetKeepsAtMost259BytesAndNeverHalfACharacter)
{
    CSkinButton button;
    std::string odd = "a";
    std::string even = "ab";
    for (int i = 0; i < 200; ++i) {
        odd += "中";
        even += "中";
    }
    // The lengths need 中 to take two bytes in the compiled strings. Then 1 + 129 x 2 = 259 fills
    // the limit exactly, while 2 + 128 x 2 = 258 leaves one byte over, which must stay unused.
    button.SetClickTarget(odd.c_str());
    EXPECT_EQ(std::strlen(button.ClickTarget()), 259u);
    button.SetClickTarget(even.c_str());
    EXPECT_EQ(std::strlen(button.ClickTarget()), 258u) << "the 130th character would be cut in half";
    EXPECT_EQ(std::string(button.ClickTarget()), even.substr(0, 258));
    button.SetClickTarget(nullptr);
    EXPECT_STREQ(button.ClickTarget(), "");
}

TEST(SkinButton, LayoutImagePlacesThePictureByAlignment)
{
    CSkinButton button;
    const RECT item { 0, 0, 100, 40 };
    struct Case {
        BYTE alignment;
        bool caption;
        RECT image;
        RECT captionAfter;
    };
    // The margin is 3 beside a caption. On the left the picture spans 3 to 19 and the caption
    // starts at 19; on the right it starts at 100 - 3 - 16 = 81, where the caption ends. Without a
    // caption the picture is centred at (100 - 16) / 2 = 42 and the caption rectangle is
    // untouched. At the top the caption moves down by the picture's height, 16, without the
    // margin.
    const Case cases[] = {
        { CSkinButton::kImageLeft, true, { 3, 12, 19, 28 }, { 19, 0, 100, 40 } },
        { CSkinButton::kImageLeft, false, { 42, 12, 58, 28 }, { 0, 0, 100, 40 } },
        { CSkinButton::kImageTop, true, { 42, 3, 58, 19 }, { 0, 16, 100, 40 } },
        { CSkinButton::kImageRight, true, { 81, 12, 97, 28 }, { 3, 0, 81, 40 } },
    };
    for (const Case& c : cases) {
        button.SetAlignment(c.alignment, FALSE);
        // The call shortens this rectangle in place, so each case starts from the full item again.
        RECT caption = item;
        const RECT image = button.LayoutImage(c.caption, item, caption, false, 16, 16);
        EXPECT_EQ((std::vector<LONG> { image.left, image.top, image.right, image.bottom }),
            (std::vector<LONG> { c.image.left, c.image.top, c.image.right, c.image.bottom }))
            << int(c.alignment) << c.caption;
        EXPECT_EQ((std::vector<LONG> { caption.left, caption.top, caption.right, caption.bottom }),
            (std::vector<LONG> {
                c.captionAfter.left, c.captionAfter.top, c.captionAfter.right, c.captionAfter.bottom }))
            << int(c.alignment) << c.caption;
    }
}
