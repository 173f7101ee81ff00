/*
 * Exercises CIconMenu from loading a template to tracking a popup with the keyboard. A menu is
 * filled from template words, from a resource or by AppendItem; popups become CIconMenu objects of
 * their own, reached by GetSubMenu, while the process keeps counts of live menus and submenus that
 * the tests compare before and after. Appearance is checked on a rendered image in both looks.
 * Tracking blocks its caller, so the keys are queued by a timer beforehand.
 */
#include "client/ui/IconMenu.h"

#include "platform/ui/Colors.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiText.h"
#include "resources/MenuIds.h"
#include "resources/Menus.h"
#include "tests/client/ui/ClientUiTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>

using client_test::PixelAt;
using namespace platform::ui;

namespace {

// Each entry is flags, command and text. Flag 0x10 opens a popup whose items follow directly, and
// 0x80 marks the last item of its level, so nesting follows from the order alone.
std::vector<WORD> Template(std::initializer_list<resources::MenuTemplateItem> items)
{
    return resources::BuildMenuTemplate(std::vector<resources::MenuTemplateItem>(items));
}

// Measures what stands before the tab, in the font of the menu. Without a tab, find gives npos and
// substr keeps the whole text.
int PrefixWidth(const std::string& gbk)
{
    return QFontMetrics(GetMenuFont()).horizontalAdvance(ToQString(gbk.substr(0, gbk.find('\t'))));
}

void SendKey(QWidget* to, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
}

// A palette whose menu colour equals the button face (classic look) or differs (flat look).
struct LookPalette {
    // Both palettes change for the whole application, so the old one is saved before anything is
    // set.
    explicit LookPalette(bool flat)
        : saved(QApplication::palette())
    {
        QPalette palette = saved;
        palette.setColor(QPalette::Button, QColor(212, 208, 200));
        palette.setColor(QPalette::Window, flat ? QColor(250, 250, 250) : QColor(212, 208, 200));
        palette.setColor(QPalette::Highlight, QColor(10, 36, 106));
        QApplication::setPalette(palette);
    }
    // Restoring in the destructor also covers an ASSERT that leaves the test early, so later tests
    // do not inherit the look.
    ~LookPalette() { QApplication::setPalette(saved); }
    QPalette saved;
};

} // namespace

TEST(IconMenu, LightenColorMovesEachChannelTowardsWhite)
{
    // Each channel moves by the given share of its distance to 255, and the fraction is cut off:
    // 100 + 155 * 0.5 = 177.5 gives 177, and 0 gives 127.
    EXPECT_EQ(CIconMenu::LightenColor(RGB(100, 0, 255), 0.5), RGB(177, 127, 255));
    // 10 + 245 * 0.7 = 181.5 gives 181, 36 gives 189 and 106 gives 210.
    EXPECT_EQ(CIconMenu::LightenColor(RGB(10, 36, 106), 0.7), RGB(181, 189, 210));
    EXPECT_EQ(CIconMenu::LightenColor(RGB(10, 20, 30), 1.0), RGB(255, 255, 255));
    // A share that is not above 0 and at most 1 leaves the colour as it was.
    for (double outside : { 0.0, -0.5, 1.5 })
        EXPECT_EQ(CIconMenu::LightenColor(RGB(10, 20, 30), outside), RGB(10, 20, 30)) << outside;
}

TEST(IconMenu, LoadingAResourceMakesOwnerDrawnPopupsAndAlignsTheAccelerators)
{
    // One popup with three items: a short caption, a separator made of zero flags, zero command
    // and no text, and a long caption that closes the level.
    const std::vector<WORD> words = Template({
        { 0x10 | 0x80, 0, "文件" },
        { 0, 101, "开\tCtrl+O" },
        { 0, 0, "" },
        { 0x80, 102, "全部关闭\tCtrl+Shift+W" },
    });
    CIconMenu menu;
    ASSERT_TRUE(menu.LoadMenuTemplate(words));
    ASSERT_EQ(menu.GetItemCount(), 1);
    EXPECT_EQ(GetMenuState(menu.GetSafeHmenu(), 0, MF_BYPOSITION) & MF_OWNERDRAW, 0u) << "top level: plain text";
    CIconMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetItemCount(), 3);
    EXPECT_NE(GetMenuState(popup->GetSafeHmenu(), 0, MF_BYPOSITION) & MF_OWNERDRAW, 0u);
    EXPECT_NE(GetMenuState(popup->GetSafeHmenu(), 1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
    // These texts are read after loading, so they already contain the padding spaces before the
    // tab.
    const std::string shortText = popup->GetItem(0)->GetText();
    const std::string longText = popup->GetItem(2)->GetText();
    EXPECT_EQ(shortText.substr(shortText.find('\t')), "\tCtrl+O");
    // Both are padded to the widest text with one space more, so the accelerators start within a space of each other.
    const int space = QFontMetrics(GetMenuFont()).horizontalAdvance(QLatin1Char(' '));
    EXPECT_LT(std::abs(PrefixWidth(shortText) - PrefixWidth(longText)), space);
    // find counts bytes. Without padding the tab would stand at size(), so a place beyond size() +
    // 1 means at least two spaces were added.
    EXPECT_GT(shortText.find('\t'), std::string("开").size() + 1) << "the short one gains spaces";
    // The first space stands directly before the tab, so there is exactly one.
    EXPECT_EQ(longText.find(' '), longText.find('\t') - 1) << "the widest gets its one space";
}

TEST(IconMenu, AMalformedTemplateEndsTheLoadWithoutReadingPastIt)
{
    // The smallest complete template, one popup with one item. Two of the bad ones are cut from
    // it, and it is loaded at the end to show that the loader does not simply refuse everything.
    const std::vector<WORD> good = Template({ { 0x10 | 0x80, 0, "p" }, { 0x80, 5, "x" } });
    std::vector<std::vector<WORD>> bad;
    bad.push_back({});
    bad.push_back(std::vector<WORD>(good.begin(), good.end() - 1)); // the last text unterminated
    bad.push_back(std::vector<WORD>(good.begin(), good.begin() + 5)); // ends inside the second item
    bad.push_back(Template({ { 0x10 | 0x80, 0, "p" }, { 0, 5, "x" } })); // no end mark
    bad.push_back({ 0, 400, 0x80, 1, 'x', 0 }); // the offset points past the end
    std::vector<resources::MenuTemplateItem> deep;
    // One popup more than the allowed depth, each nested in the one before, with an item at the
    // bottom so that depth is the only thing wrong.
    for (int i = 0; i < CIconMenu::kMaxLoadDepth + 1; ++i)
        deep.push_back({ 0x10 | 0x80, 0, "p" });
    deep.push_back({ 0x80, 5, "x" });
    bad.push_back(resources::BuildMenuTemplate(deep));
    // Counts all menus of the process, so it is taken before the loop. A load that fails halfway
    // must destroy the popups it has already made; the count is compared while the CIconMenu
    // object still exists.
    const int menusBefore = LiveMenuCount();
    for (std::size_t i = 0; i < bad.size(); ++i) {
        CIconMenu menu;
        EXPECT_FALSE(menu.LoadMenuTemplate(bad[i])) << i;
        EXPECT_EQ(menu.GetSafeHmenu(), 0u) << i;
        EXPECT_EQ(LiveMenuCount(), menusBefore) << "a failed load leaves no menu: " << i;
    }
    CIconMenu menu;
    EXPECT_TRUE(menu.LoadMenuTemplate(good));
    EXPECT_FALSE(menu.LoadMenu(999)) << "no such resource";
}

TEST(IconMenu, TextsChangeByPositionOrCommandAndPopupsGoWithTheirRecords)
{
    CIconMenu menu;
    ASSERT_TRUE(menu.LoadMenu(resources::IDR_PLAYERLIST_MENU));
    CIconMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetItemCount(), 11);
    EXPECT_TRUE(popup->SetMenuText(resources::ID_PLAYER_SILVER, "金币", MF_BYCOMMAND));
    EXPECT_EQ(popup->GetItem(6)->GetText(), "金币");
    EXPECT_TRUE(popup->SetMenuText(0, "你好", MF_BYPOSITION));
    // With eleven items the last valid position is 10.
    EXPECT_FALSE(popup->SetMenuText(11, "x", MF_BYPOSITION)) << "past the last item";
    EXPECT_FALSE(popup->SetMenuText(4242, "x", MF_BYCOMMAND));

    // The portrait on the first item: a copy of an image of the list.
    ImageList portraits(16, 16);
    QImage face(16, 16, QImage::Format_ARGB32);
    face.fill(QColor(200, 0, 0));
    portraits.Add(face);
    // Called on the outer menu with a command that belongs to the popup, so the search has to go
    // down into submenus. The null text leaves the caption alone, and the one set above is still
    // there afterwards.
    EXPECT_TRUE(menu.ModifyItem(nullptr, resources::ID_PLAYER_HELLO, &portraits, 0));
    EXPECT_EQ(popup->GetItem(0)->m_imageIndex, 0);
    EXPECT_EQ(popup->GetItem(0)->GetText(), "你好");

    // The first menu stays alive, so both counts are starting values and only the differences
    // belong to inner and outer.
    const int menusBefore = LiveMenuCount();
    const int submenusBefore = CIconMenu::ProcessSubmenuCount();
    CIconMenu inner;
    inner.CreatePopupMenu();
    inner.AppendItem("a", MF_STRING, 7);
    CIconMenu outer;
    ASSERT_TRUE(outer.LoadMenuTemplate(
        Template({ { 0x10 | 0x80, 0, "top" }, { 0x10, 0, "sub" }, { 0x80, 8, "deep" }, { 0x80, 9, "after" } })));
    CIconMenu* top = outer.GetSubMenu(0);
    // "sub" and "after" are the items of this level; "deep" belongs to the popup of "sub".
    ASSERT_EQ(top->GetItemCount(), 2);
    // The two are top and sub. inner and outer are menus in their own right and do not count as
    // submenus.
    EXPECT_EQ(CIconMenu::ProcessSubmenuCount(), submenusBefore + 2);
    // Removing the item also destroys its popup, so the live menus fall from four above the start
    // to three.
    EXPECT_TRUE(top->RemoveItem(0, MF_BYPOSITION));
    EXPECT_EQ(top->GetItemCount(), 1);
    EXPECT_EQ(CIconMenu::ProcessSubmenuCount(), submenusBefore + 1) << "the submenu is forgotten once";
    EXPECT_EQ(LiveMenuCount(), menusBefore + 3) << "inner, outer and top remain";
    EXPECT_FALSE(outer.RemoveItem(8, MF_BYCOMMAND)) << "its items went with it";
    // top goes with outer, which leaves only inner above the starting count.
    outer.DestroyIconMenu();
    EXPECT_EQ(CIconMenu::ProcessSubmenuCount(), submenusBefore);
    EXPECT_EQ(LiveMenuCount(), menusBefore + 1);
}

TEST(IconMenu, BothLooksDrawTicksBulletsTheBoldDefaultAndDisabledItems)
{
    QDir().mkpath(MJ_TEST_IMAGE_FOLDER);
    for (bool flat : { false, true }) {
        LookPalette look(flat);
        // The drawing checks below use different offsets for each look, so the palette must really
        // have produced the look expected.
        ASSERT_EQ(CIconMenu::IsFlatLook(), flat);
        CIconMenu menu;
        menu.CreatePopupMenu();
        menu.AppendItem("普通", MF_STRING, 1);
        menu.AppendItem("勾选", MF_CHECKED, 2);
        menu.AppendItem("单选", MF_CHECKED | MF_RADIOCHECK, 3);
        menu.AppendItem("", MF_SEPARATOR, 0);
        menu.AppendItem("默认", MF_STRING, 4);
        menu.AppendItem("禁用", MF_GRAYED, 5);
        menu.SetBoldItem(4);
        // Position 0 is drawn as the selected item; the others show their normal state.
        const QImage image = RenderPopupMenu(menu.GetSafeHmenu(), 0);
        image.save(QString(MJ_TEST_IMAGE_FOLDER) + (flat ? "menu-flat.png" : "menu-classic.png"));
        const int row = GetMenuItemHeight();
        const int border = 3;
        // The selected first item.
        const COLORREF selection = flat ? CIconMenu::LightenColor(RGB(10, 36, 106), 0.7) : RGB(10, 36, 106);
        EXPECT_EQ(PixelAt(image, border + 40, border + 2), selection) << flat;
        // The tick of the second item: the stroke of column x+3 starts 3 below the top.
        const int m = std::max(0, (row - CIconMenu::kIconHeight - 4) / 2);
        // The icon area is centred in the row by m, which is held at 0 when the row is lower than
        // the icon. The flat and classic looks inset the tick differently.
        const int tickX = border + (flat ? 2 + 5 : 1 + 4);
        const int tickY = border + row + m + 2 + 4;
        const COLORREF ink = GetSysColor(COLOR_MENUTEXT);
        // The stroke is three pixels high: at column x + 2 it covers 4 to 6 and is gone at 7. Four
        // columns further right it has risen by four and starts at 0.
        EXPECT_EQ(PixelAt(image, tickX + 2, tickY + 4), ink) << flat;
        EXPECT_EQ(PixelAt(image, tickX + 2, tickY + 6), ink) << flat;
        EXPECT_NE(PixelAt(image, tickX + 2, tickY + 7), ink) << flat;
        EXPECT_EQ(PixelAt(image, tickX + 6, tickY), ink) << flat;
        // The bullet of the third item.
        const int bulletX = border + (flat ? 2 + 5 : 1 + 5);
        const int bulletY = border + 2 * row + m + 2 + 4;
        EXPECT_EQ(PixelAt(image, bulletX + 3, bulletY + 3), ink) << flat;
        // The bold default item is darker than the same text in regular weight would be.
        const auto inkIn = [&](int top) {
            // Starts to the right of the icon column, so ticks and bullets are not counted, and
            // takes only pixels of exactly the menu text colour.
            int count = 0;
            for (int y = top; y < top + row; ++y)
                for (int x = border + CIconMenu::kIconWidth + 9; x < image.width() - border; ++x)
                    count += PixelAt(image, x, y) == ink;
            return count;
        };
        // A separator is half a row high, so the fifth entry starts three and a half rows down and
        // the sixth four and a half.
        const int separator = row / 2;
        EXPECT_GT(inkIn(border + 3 * row + separator), inkIn(border)) << "bold ink outweighs the plain item's";
        // The disabled item's text is in the disabled colour, not the menu text.
        const int disabledTop = border + 4 * row + separator;
        // The ground is taken from the right end of the row, away from the caption. Pixels that
        // differ from it show that something was drawn, and the ink count of zero then shows that
        // it was not in the normal colour.
        const COLORREF ground = PixelAt(image, image.width() - border - 2, disabledTop + 1);
        int drawn = 0;
        for (int y = disabledTop; y < disabledTop + row; ++y)
            for (int x = border + CIconMenu::kIconWidth + 9; x < image.width() - border; ++x)
                drawn += PixelAt(image, x, y) != ground;
        EXPECT_GT(drawn, 20) << "the disabled caption is there: " << flat;
        EXPECT_EQ(inkIn(disabledTop), 0) << flat;
    }
}

TEST(IconMenu, TheTrackedMenuFollowsTheKeyboardAndGivesBackTheCommand)
{
    CIconMenu menu;
    menu.CreatePopupMenu();
    menu.AppendItem("一", MF_STRING, 11);
    menu.AppendItem("", MF_SEPARATOR, 0);
    menu.AppendItem("二", MF_GRAYED, 12);
    menu.AppendItem("三", MF_STRING, 13);
    // The timer is set before tracking starts and fires inside the menu's own event loop, when the
    // popup window exists. Return on the greyed item must leave the menu open, or the last two
    // keys would have no window to go to.
    QTimer::singleShot(0, [] {
        QWidget* window = ActivePopupMenuWindow();
        ASSERT_NE(window, nullptr);
        SendKey(window, Qt::Key_Down); // 一
        SendKey(window, Qt::Key_Down); // past the separator to the greyed 二
        SendKey(window, Qt::Key_Return); // a greyed item does nothing
        SendKey(window, Qt::Key_Down); // 三
        SendKey(window, Qt::Key_Return);
    });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, nullptr), 13u);
    QTimer::singleShot(0, [] { SendKey(ActivePopupMenuWindow(), Qt::Key_Escape); });
    // Escape closes the menu without a choice, and 0 stands for no command.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, nullptr), 0u);

    // Without TPM_RETURNCMD the command goes to the owner as WM_COMMAND.
    client_test::RecordingWindow owner;
    QTimer::singleShot(0, [] {
        // With nothing selected yet, Up goes to the last item, whose command is 13.
        SendKey(ActivePopupMenuWindow(), Qt::Key_Up);
        SendKey(ActivePopupMenuWindow(), Qt::Key_Return);
    });
    // Here the result 1 only reports success; the chosen command is in the message to the owner.
    EXPECT_EQ(menu.TrackPopupMenu(0, 100, 100, nullptr, owner.Handle()), 1u);
    // The message may come after tracking has returned, so events are pumped for up to a second.
    // The wait's own result is not used, because the size check that follows fails if nothing
    // came.
    client_test::PumpUntil([&] { return !owner.messages.empty(); }, 1000);
    ASSERT_EQ(owner.messages.size(), 1u);
    EXPECT_EQ(owner.messages[0].message, WM_COMMAND);
    EXPECT_EQ(owner.messages[0].wParam, 13u);
}
