// The classic table pane on the application's game object: the DisplayMode
// setting, the looker-on's request button until timer 7 on a fake clock, the
// off-screen image made anew once after a size change, the buttons' places
// and states, and a right-button release during a pending claim.
#include "client/app/FrameMessages.h"
#include "client/ui/SkinButton.h"
#include "client/ui/SkinLibrary.h"
#include "mahjong/app/VariantApp.h"
#include "mahjong/classic/ClassicTable.h"
#include "mahjong/classic/MJGameTableView.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/messages/Messages.h"
#include "platform/ui/UiText.h"
#include "tests/mahjong/classic/ClassicMouseRig.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace mjscene;

namespace {

class ClassicViewTest : public testing::Test {
protected:
    ClassicViewTest() { }
    std::string Ini() const { return folder.Path() + "Korvo.ini"; }

    // The order of these three members matters: the two below build their values from this
    // folder's path, and it is destroyed after them.
    testing_support::TempDir folder;
    testing_support::ScopedProgramFolder programFolder { folder.Path() };
    // Points the hall's folder at a name the fixture does not create, so the settings come from
    // the test's own folder.
    testing_support::ScopedEnvironmentVariable systemFolder { "GAMEHALL_SYSTEM_DIR", folder.Path() + "no-hall/" };
};

// The application with the classic table chosen and a program around its game that the test sets.
class ClassicAppTest : public ClassicViewTest {
protected:
    // The setting is written before LoadGameSet, which reads it, and the context gets its table
    // and labels before the game is given it. The base class is built first, so the program folder
    // is already in place when app is constructed.
    ClassicAppTest()
    {
        WritePrivateProfileString("GAMESET", "DisplayMode", "1", Ini().c_str());
        app.LoadGameSet();
        context.desc = &app.TableDesc();
        context.labels = &app.SeatLabels();
        app.GetGame()->SetContext(context);
        Image().header.nIndicatorTile = -1;
    }
    // Views the bytes of the application's own table image as a record. A write through it changes
    // the table at once, with no message and no redraw, so a test that needs the view to follow
    // must ask for that itself.
    rules::TableSnapshotRecord& Image()
    {
        return *reinterpret_cast<rules::TableSnapshotRecord*>(app.TableDesc().GetTableImage().data());
    }
    CVariantScene& Game() { return *app.GetGame(); }

    CVariantApp app;
    scene_testing::SceneTestContext context;
    // Time stands still until a test calls Set, so the limits of 15 seconds can be checked to the
    // millisecond without waiting.
    platform::FakeTickClock clock { 0 };
};

// Qt tells apart the button that changed and the buttons still held afterwards. A move during a
// drag therefore has no button but a held one, and a release has the reverse. sendEvent returns
// after the widget has handled the event, so the caller can check the result on its next line.
void SendMouse(QWidget& widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint at)
{
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

} // namespace

TEST_F(ClassicViewTest, DisplayModeOneChoosesTheClassicTableAndAnyOtherValueThisClientsOwn)
{
    struct Case {
        const char* value; // null: no key
        std::int32_t mode;
    };
    const Case cases[] = { { nullptr, 2 }, { "1", 1 }, { "2", 2 }, { "0", 2 }, { "3", 2 }, { "-1", 2 }, { "x", 2 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "none");
        // A null value removes the key instead of writing an empty one, which gives the case with
        // no setting.
        WritePrivateProfileString("GAMESET", "DisplayMode", c.value, Ini().c_str());
        CVariantApp app;
        app.LoadGameSet();
        EXPECT_EQ(app.GetGame()->GetDisplayMode(), c.mode);
        EXPECT_EQ(app.GetGame()->GetDisplayMode() == CMJSceneBase::kClassicDisplayMode, c.mode == 1);
        // Read only: the exit writes the four others and leaves this one as it was.
        app.ExitInstance();
        if (c.value == nullptr)
            EXPECT_EQ(platform::ReadProfileString("GAMESET", "DisplayMode", "none", Ini()), "none");
        else
            EXPECT_EQ(platform::ReadProfileString("GAMESET", "DisplayMode", "none", Ini()), c.value);
        // Shows that the exit did write its settings, so an unchanged DisplayMode is not merely
        // the result of nothing being saved.
        EXPECT_EQ(GetPrivateProfileInt("GAMESET", "QuickCatch", -1, Ini().c_str()), 1u);
    }
}

TEST_F(ClassicAppTest, TheLookOnRequestButtonStaysDisabledUntilTimerSeven)
{
    CMJGameTableView view(nullptr, clock);
    view.SetPorts(app.GetPanePorts());
    QPushButton& ask = *view.AskWatchButton();
    EXPECT_EQ(ask.text(), platform::ui::ToQString("请求看牌"));
    EXPECT_EQ(ask.text().size(), 4) << "four characters, not GBK bytes read as another code";
    EXPECT_TRUE(ask.isHidden());
    context.lookOn = 1;
    Image().header.nState = CVariantTableDesc::kStatePlaying;
    // The watched hand's backs: its tiles are not shown to the looker-on.
    Game().Table().Hands().InitHands();
    // QPushButton::click does nothing on a disabled button, so the button is enabled by hand
    // first; being hidden does not matter. The same rule makes the second click below pass without
    // a request.
    ask.setEnabled(true);
    ask.click();
    EXPECT_FALSE(ask.isEnabled());
    EXPECT_EQ(context.sounds, (std::vector<std::pair<int, unsigned>> { { 29010, 5 } }));
    ASSERT_EQ(context.chat.size(), 1u);
    EXPECT_EQ(context.chat[0], " <c=2906200>请求玩家0给我看牌\r\n");

    // A second request within the 15 seconds cannot be made.
    ask.click();
    EXPECT_EQ(context.chat.size(), 1u);
    // The request was made at time 0, so 14999 is the last moment before the timer is due and
    // 15000 the first at which it is. Setting the clock fires nothing by itself; FireDue does
    // that.
    clock.Set(14999);
    view.Timers().FireDue();
    EXPECT_FALSE(ask.isEnabled());
    clock.Set(15000);
    view.Timers().FireDue();
    EXPECT_TRUE(ask.isEnabled());
    // Timer 7 fires once.
    clock.Set(30000);
    view.Timers().FireDue();
    EXPECT_TRUE(ask.isEnabled());

    // Nothing is asked by a seated player, between hands, or while the hand is shown.
    context.chat.clear();
    context.lookOn = 0;
    // Called directly, past the button, so the handler itself must refuse. The three calls break
    // one condition at a time: no looker-on, then no hand in play, then a hand whose tiles are
    // known.
    view.OnAskWatch();
    context.lookOn = 1;
    Image().header.nState = 0;
    view.OnAskWatch();
    Image().header.nState = CVariantTableDesc::kStatePlaying;
    // Gives slots 1 to 13 the tiles 21 to 33, in place of the backs that InitHands left, so the
    // looker-on already sees the hand.
    for (int slot = 1; slot < 14; ++slot) {
        Game().Hand(3, slot).nTile = 20 + slot;
        Game().Hand(3, slot).bPresent = 1;
    }
    view.OnAskWatch();
    EXPECT_TRUE(context.chat.empty());
    // A refused request must not start the 15 seconds during which the button is disabled.
    EXPECT_TRUE(ask.isEnabled());
}

TEST_F(ClassicAppTest, TheOffscreenImageIsMadeAnewOnceAfterASizeChange)
{
    CMJGameTableView view(nullptr, clock);
    view.SetPorts(app.GetPanePorts());
    view.SetBackgroundColor(RGB(0, 64, 0));
    view.resize(800, 600);
    view.show();
    // grab paints the widget at once, so the build count can be read straight after it without
    // running the event loop.
    view.grab();
    EXPECT_EQ(view.OffscreenBuilds(), 1);
    EXPECT_EQ(view.OffscreenImage().size(), QSize(800, 600));
    EXPECT_EQ(view.OffscreenImage().pixel(400, 300), qRgb(0, 64, 0));
    view.grab();
    view.Redraw();
    view.grab();
    EXPECT_EQ(view.OffscreenBuilds(), 1) << "a paint without a size change keeps the image";

    // The resize alone is not counted. The first paint after it builds the new image and the
    // second one reuses it, which makes 2 and not 3.
    view.resize(900, 650);
    view.grab();
    view.grab();
    EXPECT_EQ(view.OffscreenBuilds(), 2);
    EXPECT_EQ(view.OffscreenImage().size(), QSize(900, 650));

    // The same size again lays nothing out.
    view.StartButton()->move(1, 2);
    view.resize(900, 650);
    view.grab();
    EXPECT_EQ(view.StartButton()->pos(), QPoint(1, 2));
    EXPECT_EQ(view.OffscreenBuilds(), 2);
}

TEST_F(ClassicAppTest, TheButtonsStandWhereTheViewsSizePutsThemAndShowTheirState)
{
    CMJGameTableView view(nullptr, clock);
    view.SetPorts(app.GetPanePorts());
    // The first case gives x 560 and 660 and y 478. Without chi the row is shorter and moves 30 to
    // the right, to 590 and 690. On a small screen the right margin of 20 goes and the bottom one
    // shrinks to 10, which gives 580, 680 and 488.
    struct Case {
        int chi;
        int small;
        int passX; // 过
        int pengX; // 碰
        int y;
    };
    const Case cases[] = {
        { 1, 0, 780 - 220, 780 - 120, 600 - 20 - 102 },
        { 0, 0, 780 - 190, 780 - 90, 600 - 20 - 102 },
        { 1, 1, 800 - 220, 800 - 120, 600 - 10 - 102 },
    };
    for (const Case& c : cases) {
        Image().header.bChiAllowed = c.chi;
        context.smallScreen = c.small;
        // The layout takes the size as arguments, so the widget need not be resized. The chi rule
        // and the small screen are set just before, since the result depends on them.
        view.LayoutControls(800, 600);
        const QRect pass = view.OperationButton(1810)->geometry();
        EXPECT_EQ(pass, QRect(c.passX, c.y, 28, 28));
        EXPECT_EQ(view.OperationButton(1813)->geometry(), QRect(c.pengX, c.y, 28, 28));
    }
    EXPECT_EQ(view.AskWatchButton()->geometry(), QRect(0, 600 - 24, 70, 24));
    // The button is 80 wide and starts at 360, so its middle is at 400, half the width of the
    // view.
    EXPECT_EQ(view.StartButton()->geometry(), QRect(400 - 40, 600 - 160, 80, 30));
    EXPECT_EQ(view.StartButton()->text(), platform::ui::ToQString("开始")) << "a blank start button";

    // Enabled in red with 豆 captioned 杠; disabled in the default colours.
    CSkinButton& gang = *view.OperationButton(1812);
    EXPECT_EQ(gang.text(), platform::ui::ToQString("豆"));
    EXPECT_FALSE(gang.isEnabled());
    view.SetOperationButton(CMJGameTableView::kGang, 1);
    EXPECT_TRUE(gang.isEnabled());
    EXPECT_EQ(gang.text(), platform::ui::ToQString("杠"));
    COLORREF colour = 0;
    gang.GetColor(CSkinButton::kBackNormal, colour);
    // A COLORREF keeps red in its lowest byte, so 214 is red 214 with no green or blue.
    EXPECT_EQ(colour, 214u);
    view.SetOperationButton(CMJGameTableView::kGang, 0);
    EXPECT_FALSE(gang.isEnabled());
    // The variable still holds 214 from the call above, so the next check passes only if GetColor
    // stores another value.
    gang.GetColor(CSkinButton::kBackNormal, colour);
    EXPECT_NE(colour, 214u);

    // Shown for a seated player (吃 only where chi is allowed), never for a looker-on; the start button goes.
    Image().header.bChiAllowed = 0;
    // Qt reports a child as visible only while its parent is shown too, so without this line the
    // checks for true below would fail.
    view.show();
    view.StartButton()->show();
    view.ShowOperationBar(1);
    EXPECT_TRUE(view.OperationButton(1810)->isVisible());
    EXPECT_TRUE(view.OperationButton(1813)->isVisible());
    EXPECT_FALSE(view.OperationButton(1814)->isVisible());
    EXPECT_FALSE(view.StartButton()->isVisible());
    view.ShowOperationBar(0);
    EXPECT_FALSE(view.OperationButton(1810)->isVisible());
    // The bar was hidden just before, so a button visible after the next call could only have been
    // shown by that call.
    context.lookOn = 1;
    view.ShowOperationBar(1);
    EXPECT_FALSE(view.OperationButton(1811)->isVisible());
}

TEST_F(ClassicAppTest, ARightButtonReleaseDuringAPendingClaimLeavesTheDragRunning)
{
    CMJGameTableView view(nullptr, clock);
    view.SetPorts(app.GetPanePorts());
    classic_testing::CountingTable table(Game());
    view.SetTableOps(&table);
    view.resize(744, 710);
    Game().Table().Hands().InitHands();
    for (int slot = 1; slot < 14; ++slot) {
        Game().Hand(3, slot).nTile = 40 + slot;
        Game().Hand(3, slot).bPresent = 1;
    }
    const RECT hand = table.OwnHandRect();
    // A point within the tile in slot 2: 21 pixels to the right of its left edge and 40 below the
    // top of the hand's area.
    const QPoint two(hand.left + Game().Hand(3, 2).x + 21, hand.top + 40);
    // The steps build on one another: hovering raises the tile, pressing the right button on it
    // changes the cursor, and moving with the button held starts the drag. The ASSERT lines stop
    // the test where a step fails.
    SendMouse(view, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, two);
    ASSERT_EQ(Game().Hand(3, 2).bRaised, 1);
    SendMouse(view, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, two);
    EXPECT_EQ(view.CursorModeValue(), CGameTableView::CursorSizeAll);
    SendMouse(view, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, two + QPoint(30, 0));
    ASSERT_EQ(Game().Drag().bDragging, 1);

    // With a claim pending the release is ignored altogether: the drag goes on and the tile keeps
    // its drag mark.
    Game().StateBlock().nClaimState = CLAIM_PENG;
    SendMouse(view, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, two + QPoint(30, 0));
    EXPECT_EQ(Game().Drag().bDragging, 1) << "the claim keeps the drag";
    EXPECT_EQ(Game().Hand(3, 2).bDrag, 1);

    Game().StateBlock().nClaimState = CLAIM_NONE;
    // The same release once more. A drag kept by a claim does not end when the claim does; it
    // needs another release, which then sets bEnded and clears the tile's mark.
    SendMouse(view, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, two + QPoint(30, 0));
    EXPECT_EQ(Game().Drag().bDragging, 0);
    EXPECT_EQ(Game().Drag().bEnded, 1);
    EXPECT_EQ(Game().Hand(3, 2).bDrag, 0);
}

TEST_F(ClassicAppTest, EnteringTheTableShowsTheStartOrTheRequestButtonAndAHandsEndClearsTheTable)
{
    struct Case {
        int lookOn;
        int inTable;
        bool start;
        bool ask;
    };
    const Case cases[] = { { 0, 0, true, false }, { 1, 0, false, true }, { 0, 1, false, false } };
    for (const Case& c : cases) {
        // The trace number tells the cases apart: 0 for a player not yet in the table, 10 for a
        // looker-on, 1 for a player already in it.
        SCOPED_TRACE(c.lookOn * 10 + c.inTable);
        CMJGameTableView view(nullptr, clock);
        view.SetPorts(app.GetPanePorts());
        view.show();
        context.lookOn = c.lookOn;
        context.inTable = c.inTable;
        // SendMessage returns after the view has handled the message, so the context must be
        // filled in before it and the buttons can be checked right after.
        SendMessage(view.Handle(), WM_TABLE_ENTERED, 0, 0);
        EXPECT_EQ(view.StartButton()->isVisible(), c.start);
        EXPECT_EQ(view.AskWatchButton()->isVisible(), c.ask);
    }

    // While a game runs the hand's end changes nothing; after it the table is emptied for the next hand.
    CMJGameTableView view(nullptr, clock);
    view.SetPorts(app.GetPanePorts());
    view.resize(800, 600);
    view.show();
    view.grab();
    // Taken after a paint at the final size, so a later build cannot be put down to the resize
    // above.
    const int builds = view.OffscreenBuilds();
    context.lookOn = 0;
    Image().header.nState = CVariantTableDesc::kStatePlaying;
    // A tile left in the hand, which must be gone once the table is emptied.
    Game().Hand(3, 1).bPresent = 1;
    view.ShowOperationBar(1);
    context.gameRunning = 1;
    view.OnHandEndHook();
    EXPECT_NE(app.TableDesc().IsPlaying(), 0);
    EXPECT_FALSE(view.StartButton()->isVisible());
    context.gameRunning = 0;
    view.OnHandEndHook();
    EXPECT_EQ(app.TableDesc().IsPlaying(), 0);
    EXPECT_EQ(Game().Hand(3, 1).bPresent, 0);
    EXPECT_TRUE(view.StartButton()->isVisible());
    EXPECT_FALSE(view.OperationButton(1810)->isVisible());
    // The new image is made at the next paint, so one is forced before counting. The size has not
    // changed, so the extra build comes from the hand's end.
    view.grab();
    EXPECT_EQ(view.OffscreenBuilds(), builds + 1) << "the image is made anew for the next hand";
}

namespace {

// The program around the game whose window timers are the view's own, on the test's clock.
class ViewTimersContext : public scene_testing::SceneTestContext {
public:
    UINT SetWindowTimer(UINT id, UINT ms) override
    {
        // The base class keeps the list the test reads as context.timers, while the view's own
        // timers do the firing. Both are updated here and in KillWindowTimer so that they stay in
        // step.
        SceneTestContext::SetWindowTimer(id, ms);
        return view != nullptr ? view->Timers().Set(id, ms) : 0;
    }
    void KillWindowTimer(UINT id) override
    {
        SceneTestContext::KillWindowTimer(id);
        if (view != nullptr)
            view->Timers().Kill(id);
    }
    // Not owned. While it is null, SetWindowTimer starts nothing in a view and returns 0.
    CMJGameTableView* view = nullptr;
};

// RECT excludes its right and bottom edges, so the differences are the exact width and height. The
// result has its own pixels, and later painting does not change it.
QImage Area(const QImage& image, const RECT& r)
{
    return image.copy(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

} // namespace

TEST_F(ClassicViewTest, AClickOnTheIndicatorShowsItEnlargedUntilTimerThreeOnTheViewsClock)
{
    WritePrivateProfileString("GAMESET", "DisplayMode", "1", Ini().c_str());
    CVariantApp app;
    app.LoadGameSet();
    ViewTimersContext context;
    context.desc = &app.TableDesc();
    context.labels = &app.SeatLabels();
    CVariantScene& game = *app.GetGame();
    game.SetContext(context);
    auto& image = *reinterpret_cast<rules::TableSnapshotRecord*>(app.TableDesc().GetTableImage().data());
    image.header.nIndicatorTile = 5;
    image.header.nJokerPos = 40;
    ASSERT_EQ(SkinLibrary::Process().Load(std::string(MJ_RUN_FOLDER) + "/skins/skin1/skin.ini"), 1);

    platform::FakeTickClock clock(0);
    // The view of the world's size, which the layout takes while no frame answers.
    CMJGameTableView view(nullptr, clock);
    view.SetPorts(app.GetPanePorts());
    // Set before the click, since a timer asked for without a view would be noted but would not
    // fire.
    context.view = &view;
    ASSERT_NE(view.TableOps(), nullptr) << "the view paints the game's classic table";
    view.OnSkinApplied();
    view.resize(CMJScene::kWorldWidth, CMJScene::kWorldHeight);
    game.Table().Wall().BuildWall();
    game.Table().Wall().SetWallPresent(1);
    // The wall's record 40 must agree with the header, which names position 40 and tile 5 as the
    // indicator. It is filled in after the wall is built.
    TileRecord& indicator = game.Wall(40);
    indicator.nFace = 1;
    indicator.nTile = 5;
    view.show();
    view.grab();
    const RECT shown = view.TableOps()->IndicatorRect();
    // With an empty rectangle there would be no place to click, and the checks on the enlarged
    // tile would mean nothing.
    ASSERT_LT(shown.left, shown.right);
    CClassicTable& table = *game.ClassicTable();
    const RECT zoom = table.Geometry().GetZoomRect();
    const QImage before = Area(view.OffscreenImage(), zoom);

    // The top left corner is the first pixel that belongs to the rectangle, so this also tests the
    // edge of the area that takes the click.
    SendMouse(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(shown.left, shown.top));
    EXPECT_EQ(context.timers.at(3), 1000u);
    // Read without another grab: the click itself must have drawn the large tile into the image.
    const QImage enlarged = Area(view.OffscreenImage(), zoom);
    EXPECT_NE(enlarged, before) << "the large tile stands over the wall";
    clock.Set(999);
    view.Timers().FireDue();
    EXPECT_EQ(Area(view.OffscreenImage(), zoom), enlarged);
    clock.Set(1000);
    view.Timers().FireDue();
    // The area must match the picture from before the click pixel for pixel, so nothing of the
    // large tile may remain around the small one.
    EXPECT_EQ(Area(view.OffscreenImage(), zoom), before) << "the wall shows the indicator at its size again";
    EXPECT_EQ(context.timers.count(3), 0u);
}
