// The mahjong frame in the test's own process, started against the test
// hall and the test server: its panes and their sizes, the skin's splitter
// bars, the table entry passed on to the panes, and the close decision.
#include "mahjong/app/MainFrame.h"

#include "client/app/FrameMessages.h"
#include "client/net/GameRequestCodes.h"
#include "client/ui/SkinButton.h"
#include "client/ui/SkinLibrary.h"
#include "client/ui/SkinManager.h"
#include "client/ui/SkinSplitter.h"
#include "client/ui/TimedBoxBase.h"
#include "mahjong/app/VariantApp.h"
#include "mahjong/views/AdvertBetView.h"
#include "mahjong/views/MJChatView2.h"
#include "mahjong/views/MJGameChatView.h"
#include "mahjong/views/MJGamePlayerView.h"
#include "mahjong/views/MJGameTableView2.h"
#include "mahjong/views/MJOperateView.h"
#include "tests/client/e2e/support/ClientSession.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/SharedAssetTree.h"

#include <QApplication>
#include <QImage>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

using namespace client_e2e;
using testing_support::Gbk;

namespace {

// Both sides of a comparison go through this, since a QRgb holds red in its high colour byte and a
// COLORREF holds it in the low one. The alpha is dropped, so white reads 0xFFFFFF whatever the
// grab's alpha was.
COLORREF PixelAt(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return RGB(static_cast<BYTE>(qRed(p)), static_cast<BYTE>(qGreen(p)), static_cast<BYTE>(qBlue(p)));
}

// Where each pane heard that the table was entered, in order.
std::vector<std::string>& HeardLog()
{
    // One list for the whole process, so it outlives each client and each test; Start empties it
    // before it makes a new client.
    static std::vector<std::string> heard;
    return heard;
}

// A pane that notes, by name, that it heard WM_TABLE_ENTERED; after its own
// handling, so that the advert pane can show the address it kept.
template <class Pane> class Heard : public Pane {
public:
    Heard(QWidget* parent, std::string name)
        : Pane(parent)
        , m_name(std::move(name))
    {
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const LRESULT result = Pane::WindowProc(message, wParam, lParam);
        if (message == WM_TABLE_ENTERED)
            HeardLog().push_back(m_name + Suffix());
        // The pane's own result goes back unchanged, so noting the message does not alter how it
        // is handled.
        return result;
    }

private:
    std::string Suffix() const
    {
        // The branch is chosen while compiling, so the other pane types need no AdvertUrl. The
        // "this->" is needed because the base is a template parameter, and its members are not
        // found by their bare names.
        if constexpr (std::is_same_v<Pane, CAdvertBetView>)
            return " " + this->AdvertUrl();
        return std::string();
    }
    std::string m_name;
};

// The frame with panes that note the table entry, a chat pane that may fail,
// and a quit-request dialog that answers as told.
class TestFrame : public CMainFrame {
public:
    TestFrame(CMJGameApp& app, bool chatFails)
        : CMainFrame(app)
        , m_chatFails(chatFails)
    {
    }
    // How often the frame ran the quit-request dialog, and the answer it gets back. Start makes a
    // new frame each time, so the counts begin at 0 for each client.
    int exitDialogs = 0;
    int exitDialogAnswer = 0;
    // Calls of ConfirmClose, counted before the frame decides; a close that needs no question
    // leaves it at 0.
    int confirmations = 0;

    int ConfirmClose() override
    {
        ++confirmations;
        return CMainFrame::ConfirmClose();
    }

protected:
    CMJTablePane* CreateTablePane(QWidget* parent) override { return new Heard<CMJGameTableView2>(parent, "table"); }
    CAdvertBetView* CreateAdvertView(QWidget* parent) override { return new Heard<CAdvertBetView>(parent, "advert"); }
    CMJGamePlayerView* CreatePlayerView(QWidget* parent) override
    {
        return new Heard<CMJGamePlayerView>(parent, "players");
    }
    CGameChatView* CreateChatView(QWidget* parent) override
    {
        // A null pane stands for one that could not be made; the frame then puts a CMJChatView2 in
        // the chat row and reports no chat view.
        return m_chatFails ? nullptr : new Heard<CMJGameChatView>(parent, "chat");
    }
    // Answers at once in place of a modal dialog, so a test never waits here for a click.
    int RunExitRequestDialog() override
    {
        ++exitDialogs;
        return exitDialogAnswer;
    }

private:
    bool m_chatFails;
};

class TestApp : public CVariantApp {
public:
    bool chatFails = false;
    // Null while there is no main frame, or one of another type. The tests use it without a check,
    // so it is only for use after Start has succeeded.
    TestFrame* Frame() { return dynamic_cast<TestFrame*>(GetMainFrame()); }

    // chatFails is read here, when the frame is made, so it has to be set before InitInstance; a
    // later change would not reach the frame.
    int CreateMainWindow() override { return CreateFrameWindow(std::make_unique<TestFrame>(*this, chatFails)); }
};

class MainFrameTest : public testing::Test {
protected:
    // Starts hall, server and client, and returns once the stats timer runs, which the tests take
    // as the sign that the table was entered. A failed ASSERT leaves only this function, so each
    // caller has to look at HasFatalFailure, or wrap the call in ASSERT_NO_FATAL_FAILURE, before
    // it uses app or its frame.
    void Start(SessionOptions options = {}, bool chatFails = false, bool assets = false)
    {
        HeardLog().clear();
        session = std::make_unique<ClientSession>(options);
        if (assets)
            testing_support::CopySharedAssetTree(MJ_ASSETS_FOLDER, session->ProgramFolder());
        else
            testing_support::LinkSharedAssetTree(MJ_ASSETS_FOLDER, session->ProgramFolder());
        app = std::make_unique<TestApp>();
        app->chatFails = chatFails;
        // Set before InitInstance, so that a box opened at any point of the start already counts
        // by the test's clock.
        app->SetBoxClock(boxClock);
        ASSERT_TRUE(app->InitInstance(session->CommandLine())) << Gbk(session->ClientLog());
        ASSERT_TRUE(PumpUntil([this] { return app->Frame()->TimerIdOf(CGameFrameWnd::kStatsTimer) != 0; }))
            << "the client never entered the table; its log: " << Gbk(session->ClientLog());
    }
    // Started with a copy of the assets (the skins' pictures), the frame shown and settled.
    void StartWithSkins()
    {
        Start({}, false, true);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(PumpUntil([this] { return app->Frame()->isVisible(); }));
        // The condition is never true, so this pumps messages for the full 100 ms and then gives
        // up. It serves as a pause in which posted messages, layouts and repaints are handled; the
        // false it returns is of no interest.
        PumpUntil([] { return false; }, 100);
    }
    // The skin of that index applied, as the skins menu's command applies it.
    void SwitchSkin(int index)
    {
        CSkinManager& skin = *app->GetSkinManager();
        // The path is looked up before the command is sent, so there is a fixed value to wait for.
        // It is empty for an index without a skin, and the switch then stops here.
        const std::string chosen = skin.GetSkinPathOfIndex(index);
        ASSERT_FALSE(chosen.empty());
        TestFrame& frame = *app->Frame();
        // The command number carries the index: index 1 is sent as kFirstSkinCommand + 1. The
        // message is posted, so nothing changes until the pump below delivers it.
        PostMessage(frame.Handle(), WM_SKIN_COMMAND, CGameFrameWnd::kFirstSkinCommand + index, 0);
        // The new path alone is not enough: a minimized frame has no useful sizes or pictures to
        // check, so the wait also lasts until the frame is not minimized.
        ASSERT_TRUE(PumpUntil([&] { return skin.GetPath() == chosen && !frame.isMinimized(); }));
        PumpUntil([] { return false; }, 100);
    }
    // Tests that start several clients call this themselves, and the test framework calls it once
    // more at the end; with both pointers empty that second call does nothing. The app goes before
    // the session, because its exit may still talk to the hall and the server that the session
    // holds.
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
        session.reset();
    }

    // Moves only when a test advances it, so a box's countdown does not depend on the machine's
    // speed. It is declared first and so destroyed last, after the app that was given it.
    platform::FakeTickClock boxClock { 5000 };
    std::unique_ptr<ClientSession> session;
    std::unique_ptr<TestApp> app;
};

TEST_F(MainFrameTest, ThePanesStandInTheirCellsWithTheDescriptionsSizes)
{
    Start();
    if (HasFatalFailure())
        return;
    TestFrame& frame = *app->Frame();
    const CMJGameDesc& desc = *app->GetTableDesc();
    ASSERT_TRUE(PumpUntil([&] { return frame.isVisible() && frame.RightSplitter()->height() > 300; }));
    // A frame wide enough for the table and the right-hand column beside it
    // (the test's screen is narrower: there the table gives way, see below).
    frame.showNormal();
    frame.resize(1400, 900);
    PumpUntil([] { return false; }, 100);

    CSkinSplitter& outer = *frame.OuterSplitter();
    CSkinSplitter& right = *frame.RightSplitter();
    EXPECT_EQ(outer.GetPane(0, 0), frame.GetTableView());
    EXPECT_EQ(outer.GetPane(0, 1), &right);
    EXPECT_NE(dynamic_cast<CMJGameTableView2*>(frame.GetTableView()), nullptr);
    EXPECT_EQ(right.GetPane(CMJGameFrameWnd::kOperateRow, 0), frame.GetOperatePane());
    EXPECT_EQ(right.GetPane(CMJGameFrameWnd::kAdvertRow, 0), frame.GetAdvertPane());
    EXPECT_EQ(frame.GetAdvertPane(), frame.GetAdvertView());
    EXPECT_EQ(right.GetPane(CMJGameFrameWnd::kPlayerRow, 0), dynamic_cast<QWidget*>(frame.GetPlayerView()));
    EXPECT_EQ(right.GetPane(CMJGameFrameWnd::kChatRow, 0), dynamic_cast<QWidget*>(frame.GetChatView()));
    EXPECT_NE(dynamic_cast<CMJGameChatView*>(frame.GetChatView()), nullptr);
    EXPECT_EQ(frame.GetSkinMenuOwner()->size(), QSize(0, 0));

    // Each pane takes its cell and one pixel more on every side.
    EXPECT_EQ(frame.GetTableView()->width(), desc.GetTableViewWidth() + 2);
    EXPECT_EQ(frame.GetOperatePane()->height(), desc.GetOperateBarHeight() + 2);
    EXPECT_EQ(frame.GetAdvertPane()->height(), desc.GetAdvertPaneHeight() + 2);
    EXPECT_EQ(right.GetPane(CMJGameFrameWnd::kPlayerRow, 0)->height(), desc.GetPlayerListHeight() + 2);
    // Four rows have three bars between them, and the splitter has a border above and below. With
    // a height of 800, borders of 1, panes of 50, 100 and 200 and bars of 4, the rest is 800 - 2 -
    // 350 - 12 = 436, and the chat pane is 438 high.
    const int rest = right.height() - 2 * right.BorderWidth() - desc.GetOperateBarHeight() - desc.GetAdvertPaneHeight()
        - desc.GetPlayerListHeight() - 3 * right.BarHeight();
    EXPECT_EQ(frame.ChatPaneWidget()->height(), rest + 2) << "the chat pane takes the rest";
    EXPECT_EQ(app->SeatLabels().GetPlayerCount(), 4);
    EXPECT_EQ(app->GetDisplayMode(), 2);

    // The table view hosts the game object, with its scripts, its screen made
    // at the initial update, and its game started at the table's entry.
    auto& view = dynamic_cast<CMJGameTableView2&>(*frame.GetTableView());
    EXPECT_EQ(view.GetEngine(), app->GetGame());
    EXPECT_NE(app->GetGame()->GetScriptSystem(), nullptr);
    EXPECT_TRUE(app->GetGame()->IsStarted());
    EXPECT_GT(app->GetGame()->GetDeviceWidth(), 0);
    EXPECT_TRUE(PumpUntil([&] { return view.IsGameStarted(); }));
}

TEST_F(MainFrameTest, TheTableEntryReachesChatPlayersAndTableInOrderThenTheAdvertPaneItsAddress)
{
    Start();
    if (HasFatalFailure())
        return;
    // Waits for the number of entries only; the comparison below then checks their order, and
    // fails too if a pane has been noted twice by then.
    ASSERT_TRUE(PumpUntil([] { return HeardLog().size() >= 4; })) << HeardLog().size();
    EXPECT_EQ(HeardLog(), (std::vector<std::string> { "chat", "players", "table", "advert " + app->GetAdvertUrl() }));
    // Without this, a pane and an app that both had an empty address would pass the comparison
    // above.
    EXPECT_FALSE(app->GetAdvertUrl().empty());
}

TEST_F(MainFrameTest, AChatPaneThatCannotBeMadeLeavesABlankPaneAndNoChatView)
{
    Start({}, true);
    if (HasFatalFailure())
        return;
    TestFrame& frame = *app->Frame();
    EXPECT_TRUE(frame.ChatPaneFailed());
    EXPECT_EQ(frame.GetChatView(), nullptr);
    EXPECT_NE(dynamic_cast<CMJChatView2*>(frame.ChatPaneWidget()), nullptr);
    EXPECT_EQ(frame.RightSplitter()->GetPane(CMJGameFrameWnd::kChatRow, 0), frame.ChatPaneWidget());
    // Three entries, not four: the blank pane in the chat row is not a Heard pane and notes
    // nothing.
    ASSERT_TRUE(PumpUntil([] { return HeardLog().size() >= 3; }));
    EXPECT_EQ(HeardLog(), (std::vector<std::string> { "players", "table", "advert " + app->GetAdvertUrl() }));
    const QImage blank = frame.ChatPaneWidget()->grab().toImage();
    EXPECT_EQ(PixelAt(blank, blank.width() / 2, blank.height() / 2), 0xFFFFFFu);
}

// The share of a bar's visible pixels that are not the picture tiled from the splitter's corner.
int BarPixelsOffThePicture(CSkinSplitter& splitter, const RECT& bar, const QImage& picture)
{
    // The whole splitter is grabbed, so the bar's coordinates and the picture's tiling share one
    // origin. With a picture 8 pixels wide, the bar's column at x = 643 has to match column 643 %
    // 8 = 3.
    const QImage image = splitter.grab().toImage();
    // Counts mismatches in at most 39 rows and 59 columns of the bar, and 0 means that all of
    // these fit. A bar of two pixels or less has no row or column left to compare and also gives
    // 0.
    int off = 0;
    // The panes cover the bar's outer rows and columns by one pixel.
    for (int y = bar.top + 1; y < std::min(bar.bottom - 1, bar.top + 40); ++y)
        for (int x = bar.left + 1; x < std::min(bar.right - 1, bar.left + 60); ++x)
            off += PixelAt(image, x, y) != PixelAt(picture, x % picture.width(), y % picture.height());
    return off;
}

TEST_F(MainFrameTest, TheSplitterBarsTileTheSkinsPicturesAfterASwitch)
{
    ASSERT_NO_FATAL_FAILURE(StartWithSkins());
    TestFrame& frame = *app->Frame();
    CSkinManager& skin = *app->GetSkinManager();
    // Asks the skin manager for the paths at each call, so a call after a switch loads the new
    // skin's pictures. Both go to RGB32, so that pictures of the two skins can be compared as
    // images.
    const auto pictures = [&] {
        return std::pair { QImage(QString::fromStdString(skin.GetBitmapResourcePath("SplitterVerBK")))
                               .convertToFormat(QImage::Format_RGB32),
            QImage(QString::fromStdString(skin.GetBitmapResourcePath("SplitterHorBK")))
                .convertToFormat(QImage::Format_RGB32) };
    };
    const auto [vertical, horizontal] = pictures();
    ASSERT_FALSE(vertical.isNull());
    ASSERT_FALSE(horizontal.isNull());
    CSkinSplitter& outer = *frame.OuterSplitter();
    CSkinSplitter& right = *frame.RightSplitter();
    EXPECT_EQ(outer.GetDrawMode(), CSkinSplitter::kModeBitmaps);
    EXPECT_EQ(BarPixelsOffThePicture(outer, outer.VerticalBarRects().at(0), vertical), 0);
    // Four rows make three bars; the count is checked first, because the loop below would pass on
    // an empty list.
    ASSERT_EQ(right.HorizontalBarRects().size(), 3u);
    for (const RECT& bar : right.HorizontalBarRects())
        EXPECT_EQ(BarPixelsOffThePicture(right, bar, horizontal), 0);
    const QImage before = outer.grab().toImage();
    QDir().mkpath(QString(MJ_TEST_IMAGE_FOLDER));
    before.save(QString(MJ_TEST_IMAGE_FOLDER) + "mahjong-frame-skin1.png");

    // The index is flipped, 0 to 1 or 1 to 0, so the test counts on two skins with these indexes.
    ASSERT_NO_FATAL_FAILURE(SwitchSkin(1 - skin.FindCurrentIndex()));
    const auto [vertical2, horizontal2] = pictures();
    ASSERT_NE(vertical2, vertical) << "the other skin has other bars";
    EXPECT_EQ(BarPixelsOffThePicture(outer, outer.VerticalBarRects().at(0), vertical2), 0);
    for (const RECT& bar : right.HorizontalBarRects())
        EXPECT_EQ(BarPixelsOffThePicture(right, bar, horizontal2), 0);
    outer.grab().toImage().save(QString(MJ_TEST_IMAGE_FOLDER) + "mahjong-frame-skin2.png");
}

TEST_F(MainFrameTest, TheOperationBarsButtonsShowTheSkinsFacesAndTips)
{
    ASSERT_NO_FATAL_FAILURE(StartWithSkins());
    TestFrame& frame = *app->Frame();
    CMJOperateView& bar = *frame.OperateView();
    struct Case {
        int id;
        const char* face;
        // Null where the button has no tip; the test then expects an empty one.
        const char* tip;
    };
    const Case cases[] = {
        { CMJOperateView::kRulesButton, "OperateRules", "查看游戏规则" },
        { CMJOperateView::kSettingsButton, "OperateSetting", "游戏设置" },
        { CMJOperateView::kSpareButton, "OperateSpare", nullptr },
        { CMJOperateView::kCloseButton, "OperateClose", "退出游戏" },
    };
    // One grab serves all four buttons. Shot and strip are both RGB32, whose pixels read with a
    // full alpha, so they can be compared as whole values.
    const QImage shot = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(QString(MJ_TEST_IMAGE_FOLDER));
    shot.save(QString(MJ_TEST_IMAGE_FOLDER) + "operation-bar-skin1.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const SkinBitmap face = skinppGetBitmapRes(c.face);
        ASSERT_TRUE(face && !face->isNull()) << "the skin has the face";
        const QImage strip = face->convertToFormat(QImage::Format_RGB32);
        // The strip holds two pictures side by side: a button 60 pixels wide needs a strip of 120.
        // The comparison below stays in columns 0 to 59, the first of them.
        ASSERT_EQ(strip.width(), 2 * bar.ButtonWidth());
        ASSERT_EQ(strip.height(), bar.ButtonHeight());
        const QRect place = bar.Button(c.id)->geometry();
        ASSERT_EQ(place.size(), QSize(bar.ButtonWidth(), bar.ButtonHeight()));
        // The button as it stands shows the face's first half, its text included.
        int off = 0;
        for (int y = 0; y < place.height(); ++y)
            for (int x = 0; x < place.width(); ++x)
                off += shot.pixel(place.left() + x, place.top() + y) != strip.pixel(x, y) ? 1 : 0;
        // Fewer than a twentieth of the pixels may differ: for a button of 60 x 25, which has 1500
        // pixels, at most 74.
        EXPECT_LT(off, place.width() * place.height() / 20) << "pixels off the face";
        std::set<QRgb> colours;
        for (int y = 0; y < place.height(); ++y)
            for (int x = 0; x < place.width(); ++x)
                colours.insert(shot.pixel(place.left() + x, place.top() + y));
        EXPECT_GT(colours.size(), 20u) << "a face with a text, not a blank";
        if (c.tip != nullptr)
            EXPECT_EQ(bar.Button(c.id)->toolTip().toStdString(), platform::GbkToUtf8(c.tip));
        else
            EXPECT_TRUE(bar.Button(c.id)->toolTip().isEmpty());
    }
}

// The panes' widths, for a failure's message.
std::string Widths(TestFrame& frame)
{
    return "frame " + std::to_string(frame.width()) + ", client " + std::to_string(frame.OuterSplitter()->width())
        + ", table " + std::to_string(frame.GetTableView()->width()) + ", column "
        + std::to_string(frame.RightSplitter()->width()) + ", bar " + std::to_string(frame.OperateView()->width());
}

TEST_F(MainFrameTest, TheRightHandColumnHoldsTheFourFacesOfEitherSkinAtTheLeastAndALargeFrame)
{
    ASSERT_NO_FATAL_FAILURE(StartWithSkins());
    TestFrame& frame = *app->Frame();
    CSkinManager& skin = *app->GetSkinManager();
    const CMJGameDesc& desc = *app->GetTableDesc();
    // Kept before the loop, as the current index changes with the switch. The loop begins with the
    // skin already applied and so switches only once.
    const int first = skin.FindCurrentIndex();
    for (const int index : { first, 1 - first }) {
        if (index != skin.FindCurrentIndex()) {
            ASSERT_NO_FATAL_FAILURE(SwitchSkin(index));
        }
        CMJOperateView& bar = *frame.OperateView();
        // A width of 0 would make the check of the column's least width below pass for any column.
        ASSERT_GT(bar.ButtonWidth(), 0);
        // The column's least holds the skin's four buttons (skin 2's are wider than 240 allows).
        EXPECT_GE(frame.RightColumnLeastWidth(), 4 * bar.ButtonWidth());
        frame.showNormal();
        frame.resize(1, 1); // the least the frame allows
        PumpUntil([] { return false; }, 100);
        // Read after the pump, when the frame has taken its least size instead of the 1 x 1 asked
        // for; the loop below goes back to this size.
        const QSize least = frame.size();
        // The least asks the table for no more than its own least, never the
        // description's width: on a 1400-pixel screen the frame could not
        // be narrower than 1335 pixels, more than a 1280-pixel screen holds.
        EXPECT_LE(frame.MinimumClientSize().width(),
            CMJGameFrameWnd::kTableMinWidth + frame.RightColumnLeastWidth() + frame.OuterSplitter()->BarWidth()
                + 2 * frame.OuterSplitter()->BorderWidth());
        for (const QSize size : { least, QSize(1400, 900) }) {
            frame.resize(size);
            PumpUntil([] { return false; }, 100);
            SCOPED_TRACE(testing::Message() << "skin " << index << ", " << Widths(frame));
            // The client in the outer splitter's own coordinates, which the right column's
            // geometry uses too. The column is shrunk by one pixel on each side before the check,
            // as a pane reaches that far beyond its cell.
            const QRect client(QPoint(0, 0), frame.OuterSplitter()->size());
            EXPECT_TRUE(frame.rect().contains(frame.OuterSplitter()->geometry())) << "the client lies in the frame";
            EXPECT_GE(frame.RightSplitter()->width(), frame.RightColumnLeastWidth());
            EXPECT_TRUE(client.contains(frame.RightSplitter()->geometry().adjusted(1, 1, -1, -1)))
                << "the column lies whole in the client";
            // The table keeps the description's width where the frame holds it
            // beside the column; the least frame fits the screen, the table
            // giving way on a screen too narrow for both.
            const int tableCell = frame.GetTableView()->width() - 2;
            // The frame's geometry is used here, not its size, so that the window's border and
            // title count towards what has to fit on the screen.
            if (size == least)
                EXPECT_LE(frame.frameGeometry().width(), QGuiApplication::primaryScreen()->availableGeometry().width());
            else
                EXPECT_EQ(tableCell, desc.GetTableViewWidth());
            EXPECT_GT(tableCell, 0);
            // The first column still free. QRect::right() is the last column inside, hence the 1
            // added below: a button at 0 with a width of 60 has right() 59, and the next may start
            // at 60. The loop relies on the buttons' ids being consecutive and running from left
            // to right.
            int right = 0;
            for (int id = CMJOperateView::kRulesButton; id <= CMJOperateView::kCloseButton; ++id) {
                const QRect place = bar.Button(id)->geometry();
                EXPECT_GE(place.left(), right) << "button " << id << " clear of the one before";
                right = place.right() + 1;
                EXPECT_TRUE(bar.rect().contains(place)) << "button " << id << " whole in the bar";
                EXPECT_TRUE(bar.Button(id)->isVisible());
            }
            for (const int row :
                { CMJGameFrameWnd::kAdvertRow, CMJGameFrameWnd::kPlayerRow, CMJGameFrameWnd::kChatRow }) {
                const QWidget* pane = frame.RightSplitter()->GetPane(row, 0);
                EXPECT_TRUE(pane->isVisible()) << "row " << row;
                EXPECT_GE(pane->width(), CMJGameFrameWnd::kRightColumnMinWidth) << "row " << row;
            }
        }
    }
    // Read after the loop, so it speaks of the skin applied last, the one the test switched to.
    EXPECT_GT(frame.RightColumnLeastWidth(), CMJGameFrameWnd::kRightColumnMinWidth)
        << "the wider skin widens the column";
}

TEST_F(MainFrameTest, TheChatPanesFaceButtonShowsItsWholeFaceAtTheLeastAndALargeFrame)
{
    ASSERT_NO_FATAL_FAILURE(StartWithSkins());
    TestFrame& frame = *app->Frame();
    ASSERT_TRUE(PumpUntil([&] { return frame.isVisible(); }));
    auto* chat = dynamic_cast<CGameChatView*>(frame.ChatPaneWidget());
    ASSERT_NE(chat, nullptr);
    const QImage icon = CSkinButton::LoadIconResource(CMJGameChatView::kFaceIconId);
    ASSERT_FALSE(icon.isNull());
    // The face's outline, the icon's darkest yellow, at the top of its circle.
    const QRgb outline = icon.pixel(icon.width() / 2, 1) & 0xFFFFFF;
    frame.showNormal();
    frame.resize(1, 1);
    PumpUntil([] { return false; }, 100);
    // The first size is read when the list is built, before the loop resizes anything, so it is
    // the least size.
    for (const QSize size : { frame.size(), QSize(1400, 900) }) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        frame.resize(size);
        PumpUntil([] { return false; }, 100);
        const QImage shot = chat->FaceButton()->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        // Grows into the smallest rectangle around all pixels of the outline's colour, since
        // uniting an empty rectangle with a pixel gives that pixel. If none is found it stays
        // empty, and the checks below fail.
        QRect drawn;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if ((shot.pixel(x, y) & 0xFFFFFF) == outline)
                    drawn |= QRect(x, y, 1, 1);
        // Whole inside the button, clear of its edges, not a cut part of it.
        EXPECT_TRUE(shot.rect().adjusted(1, 1, -1, -1).contains(drawn))
            << drawn.x() << "," << drawn.y() << " " << drawn.width() << " x " << drawn.height() << " in "
            << shot.width() << " x " << shot.height();
        // The outline may fall short of the icon by two pixels each way: for an icon of 32 pixels,
        // 30 are enough.
        EXPECT_GE(drawn.width(), icon.width() - 2);
        EXPECT_GE(drawn.height(), icon.height() - 2);
    }
}

// What is done to the box: None sets up no answer, as no box is expected; Countdown advances the
// clock until the box closes; First presses its OK button.
enum class Answer { None, Countdown, First };

// The rows show the rule. Room option 2, or two quit requests sent, brings the timed box, and only
// its OK gives 1. The leaving lock changes that box's text and makes even OK give 0. With fewer
// requests and no such option the quit-request dialog decides, locked or not, and its answer is
// the result.
TEST_F(MainFrameTest, TheCloseDecisionFollowsTheRoomTheQuitRequestsSentAndTheLock)
{
    const std::string question = "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？";
    const std::string locked = "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)";
    struct Case {
        const char* name;
        std::int32_t roomOptions;
        std::int32_t requestsSent;
        bool leaveLocked;
        Answer answer;
        std::string box; // the box's text; empty: none
        int exitDialogs;
        int result;
    };
    const Case cases[] = {
        { "room option 2, the countdown runs out", 2, 0, false, Answer::Countdown, question, 0, 0 },
        { "room option 2, OK", 2, 0, false, Answer::First, question, 0, 1 },
        { "two requests sent", 0, 2, false, Answer::Countdown, question, 0, 0 },
        { "two requests sent, OK", 0, 2, false, Answer::First, question, 0, 1 },
        { "leaving locked", 2, 0, true, Answer::Countdown, locked, 0, 0 },
        { "leaving locked, OK", 0, 2, true, Answer::First, locked, 0, 0 },
        { "one request sent: the quit-request dialog", 0, 1, false, Answer::None, "", 1, 1 },
        { "none sent, leaving locked: the dialog still", 0, 0, true, Answer::None, "", 1, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionOptions options;
        options.roomOptions = c.roomOptions;
        Start(options);
        if (HasFatalFailure())
            return;
        TestFrame& frame = *app->Frame();
        // Set to 1, so that a row expecting 1 from the dialog shows that its answer was passed on,
        // as the default is 0.
        frame.exitDialogAnswer = 1;
        app->SetRoomFlags(c.leaveLocked ? 0x4000 : 0);
        // The quit requests sent are written straight into the client's table image, in the word
        // of the own chair, without the server taking part. This has to come after Start, which
        // makes the app and its table.
        auto& image = *reinterpret_cast<rules::TableSnapshotRecord*>(app->TableDesc().GetTableImage().data());
        image.nVariantWords[kChair] = c.requestsSent;
        // Filled from inside the box's loop while ConfirmClose below has not yet returned; it
        // stays empty when no answer is set up, which matches the rows without a box.
        std::string shown;
        // The box runs its own loop: the answer comes from inside it.
        if (c.answer != Answer::None)
            QTimer::singleShot(0, &frame, [this, &shown, answer = c.answer] {
                if (!PumpUntil([] { return OpenTimedBox() != nullptr; }, 5000)) {
                    ADD_FAILURE() << "no box";
                    return;
                }
                CTimedBoxBase* box = OpenTimedBox();
                // The text is read before the box is answered, as the box may be gone afterwards.
                shown = box->Settings().message;
                if (answer == Answer::First) {
                    PressButton(box, "确定");
                    return;
                }
                // At most six steps of 1000 ms, ending early once the box is gone. The short pump
                // after each step lets the box notice the new time; a single large step would not
                // show it counting down.
                for (int second = 0; second < 6 && OpenTimedBox(); ++second) {
                    boxClock.Advance(1000);
                    PumpUntil([] { return false; }, 30);
                }
            });
        EXPECT_EQ(frame.ConfirmClose(), c.result);
        EXPECT_EQ(Gbk(shown), Gbk(c.box));
        EXPECT_EQ(frame.exitDialogs, c.exitDialogs);
        EXPECT_EQ(OpenTimedBox(), nullptr);
        // The client has to end before the next Start, which replaces the session first and would
        // otherwise take hall and server away from an app still running.
        TearDown();
    }
}

TEST_F(MainFrameTest, ALookerOnOrATableWithoutARunningGameClosesWithoutAQuestion)
{
    for (const bool lookOn : { true, false }) {
        SCOPED_TRACE(lookOn ? "looker-on" : "no game running");
        SessionOptions options;
        options.lookOn = lookOn;
        Start(options);
        if (HasFatalFailure())
            return;
        TestFrame& frame = *app->Frame();
        // Kept before the close, as the frame may no longer give its handle once the exit is
        // reported.
        const HWND window = frame.Handle();
        PostMessage(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return !session->Hall().ExitReports().empty(); })) << Gbk(session->ClientLog());
        EXPECT_EQ(session->Hall().ExitReports().front().report.nMainWindow, window);
        EXPECT_EQ(frame.confirmations, 0);
        // A looker-on leaves without asking the server whether a game is running; a player asks
        // once, and closes without a question because none is.
        EXPECT_EQ(session->Server().CountRequests(GAME_QUERY_RUNNING), lookOn ? 0 : 1);
        TearDown();
    }
}

TEST_F(MainFrameTest, TheOperationBarsCloseButtonRunsTheFramesClose)
{
    Start();
    if (HasFatalFailure())
        return;
    TestFrame& frame = *app->Frame();
    frame.OperateView()->Button(CMJOperateView::kCloseButton)->click();
    const std::optional<test_hall::ReceivedExitReport> report = session->Hall().WaitForExitReport(kWaitMs);
    ASSERT_TRUE(report);
    // The loop first: a pump that waited for the server could take the
    // frame's quit, and the loop would then wait in vain.
    bool quit = false;
    // Sets quit only if the loop ended by the frame's quit, so running out of time is told apart
    // from a proper end.
    RunLoopUntilQuit(kWaitMs, &quit);
    EXPECT_TRUE(quit);
    // The leave request may reach the server's log a little after the loop has ended, so it is
    // waited for, not read once.
    EXPECT_TRUE(PumpUntil([&] { return session->Server().CountRequests(GAME_LEAVE) >= 1; }));
}

} // namespace
