// The advert and results pane offscreen: the tab strip as drawn, which tab a
// point hits, selection by hovering with its limited returns, the return to
// the advert once its page has loaded and the pointer has left, and the
// results table's hand columns.
#include "client/app/FrameMessages.h"
#include "client/hall/HallFiles.h"
#include "client/records/PlayerRecord.h"
#include "client/ui/ColumnListCtrl.h"
#include "mahjong/app/VariantApp.h"
#include "mahjong/views/AdvertBetView.h"
#include "mahjong/views/AdvertHtmlCtrl.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/messages/Messages.h"
#include "rules/TableRecords.h"
#include "tests/support/EventLoop.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHttpServer.h"

#include <QApplication>
#include <QMouseEvent>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

using testing_support::Gbk;

namespace {

COLORREF PixelAt(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return RGB(static_cast<BYTE>(qRed(p)), static_cast<BYTE>(qGreen(p)), static_cast<BYTE>(qBlue(p)));
}

PlayerRecord Player(std::int32_t userId, int chair)
{
    PlayerRecord record {};
    record.nUserId = userId;
    record.nChair = chair;
    std::snprintf(record.szUserName, sizeof record.szUserName, "玩家%d", userId);
    return record;
}

class AdvertPaneTest : public testing::Test {
protected:
    AdvertPaneTest()
    {
        platform::SetProgramFolderForTesting(folder.Path());
        ::setenv("GAMEHALL_SYSTEM_DIR", (folder.Path() + "no-hall/").c_str(), 1);
    }
    void Make()
    {
        app = std::make_unique<CVariantApp>();
        pane = std::make_unique<CAdvertBetView>(nullptr, clock);
        pane->SetCursorReader([this] { return pointer; });
        pane->resize(240, 160);
        pane->OnInitialUpdate();
    }
    void Hover(int x, int y)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(x, y), QPointF(pane->mapToGlobal(QPoint(x, y))), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pane.get(), &event);
    }
    void RunTo(std::uint64_t ms)
    {
        clock.Set(ms);
        pane->Timers().FireDue();
    }
    rules::TableSnapshotRecord& Image()
    {
        return *reinterpret_cast<rules::TableSnapshotRecord*>(app->TableDesc().GetTableImage().data());
    }

    testing_support::TempDir folder;
    platform::FakeTickClock clock { 0 };
    QPoint pointer { -1000, -1000 };
    std::unique_ptr<CVariantApp> app;
    std::unique_ptr<CAdvertBetView> pane;
};

TEST_F(AdvertPaneTest, TheStripDrawsTheSelectedTabBoldOnTopInItsColourAndTheOtherInItsOwn)
{
    Make();
    EXPECT_EQ(pane->TabCount(), 2);
    EXPECT_EQ(pane->TabHeight(), 24);
    EXPECT_EQ(pane->SelectedTab(), 1) << "the results first";
    EXPECT_EQ(pane->SelectedColor(), CAdvertBetView::kDefaultSelectedColor);
    EXPECT_EQ(pane->UnselectedColor(), CAdvertBetView::kDefaultUnselectedColor);
    EXPECT_TRUE(pane->Browser()->IsHostFilterEnabled());
    EXPECT_EQ(pane->Browser()->AllowListFile(), GetAdvertDomainFile());

    const int w0 = pane->TabWidth(0);
    const int w1 = pane->TabWidth(1);
    const int x1 = 12 + w0 + 12;
    QImage strip = pane->RenderStrip();
    strip.save(QString::fromStdString(folder.Path() + "strip-results.png"));
    // Near the bottom corners, away from the titles.
    EXPECT_EQ(PixelAt(strip, 14, 20), CAdvertBetView::kDefaultUnselectedColor);
    EXPECT_EQ(PixelAt(strip, x1 + w1 - 2, 20), CAdvertBetView::kDefaultSelectedColor);
    // The selected tab covers its neighbour where their slants overlap.
    EXPECT_EQ(PixelAt(strip, x1 - 8, 21), CAdvertBetView::kDefaultSelectedColor);
    EXPECT_EQ(PixelAt(strip, strip.width() - 2, 5), CAdvertBetView::kStripColor);

    Hover(20, 12);
    ASSERT_EQ(pane->SelectedTab(), 0);
    strip = pane->RenderStrip();
    EXPECT_EQ(PixelAt(strip, 14, 20), CAdvertBetView::kDefaultSelectedColor);
    EXPECT_EQ(PixelAt(strip, x1 + w1 - 2, 20), CAdvertBetView::kDefaultUnselectedColor);
    EXPECT_EQ(PixelAt(strip, 12 + w0 + 8, 21), CAdvertBetView::kDefaultSelectedColor)
        << "now the advert tab lies on top";
}

TEST_F(AdvertPaneTest, APointHitsTheUnselectedTabWhoseShapeHoldsItElseTheSelectedOne)
{
    Make();
    const int w0 = pane->TabWidth(0);
    const int w1 = pane->TabWidth(1);
    const int x1 = 12 + w0 + 12;
    struct Case {
        int selected;
        int x, y;
        int hit;
    };
    const Case cases[] = {
        { 1, 20, 12, 0 },
        { 1, 12 + w0 + 4, 12, 0 }, // the point of the advert tab's right end
        { 1, 12 + w0 + 4, 2, 1 }, // above that point
        { 1, 5, 5, 1 }, // left of its slant
        { 1, 400, 12, 1 },
        { 0, x1 + 5, 12, 1 },
        { 0, x1 - 11, 22, 1 },
        { 0, x1 - 11, 1, 0 },
        { 0, x1 + w1 + 3, 12, 1 },
        { 0, x1 + w1 + 20, 12, 0 },
    };
    for (const Case& c : cases) {
        if (pane->SelectedTab() != c.selected)
            Hover(c.selected == 0 ? 20 : x1 + 5, 12);
        ASSERT_EQ(pane->SelectedTab(), c.selected);
        EXPECT_EQ(pane->HitTestTab(c.x, c.y), c.hit) << "selected " << c.selected << " at " << c.x << "," << c.y;
    }
    CAdvertBetView empty;
    EXPECT_EQ(empty.HitTestTab(20, 12), -1) << "no tabs before they are built";
}

TEST_F(AdvertPaneTest, HoveringTheResultsArmsTheReturnOnlyAsOftenAsTheSettingSays)
{
    Make();
    const int x1 = 12 + pane->TabWidth(0) + 12;
    EXPECT_EQ(pane->ReturnsLeft(), 3);
    for (int time = 1; time <= 4; ++time) {
        SCOPED_TRACE(time);
        Hover(20, 12);
        EXPECT_EQ(pane->SelectedTab(), 0);
        EXPECT_FALSE(pane->Timers().IsSet(CAdvertBetView::kReturnTimer)) << "the advert tab arms nothing";
        Hover(x1 + 5, 12);
        EXPECT_EQ(pane->SelectedTab(), 1) << "selected by hovering every time";
        EXPECT_EQ(pane->Timers().IsSet(CAdvertBetView::kReturnTimer), time <= 3);
        pane->Timers().Kill(CAdvertBetView::kReturnTimer);
        Hover(x1 + 6, 13);
        EXPECT_FALSE(pane->Timers().IsSet(CAdvertBetView::kReturnTimer)) << "moving within the tab arms nothing";
    }
    EXPECT_EQ(pane->ReturnsLeft(), 0);

    // The settings file's values and colours.
    const std::string ini = folder.Path() + "Korvo.ini";
    WritePrivateProfileString("GAMESET", "AdvertACMaxCount", "1", ini.c_str());
    WritePrivateProfileString("GAMESET", "AdvertACSencond", "2", ini.c_str());
    WritePrivateProfileString("GAMESET", "TabSelColor", "255", ini.c_str());
    pane->InitTabs();
    EXPECT_EQ(pane->ReturnsLeft(), 1);
    EXPECT_EQ(pane->ReturnDelaySeconds(), 2);
    EXPECT_EQ(pane->SelectedColor(), 255u);
    EXPECT_EQ(pane->UnselectedColor(), CAdvertBetView::kDefaultUnselectedColor);
}

TEST_F(AdvertPaneTest, TheAdvertReturnsOnceItsPageHasLoadedAndThePointerHasLeft)
{
    testing_support::TestHttpServer server;
    server.Serve("/advert.html", testing_support::TestHttpServer::Reply::Html("<html><body>advert</body></html>"));
    Make();
    pane->Browser()->EnableHostFilter(FALSE);
    pane->show();
    auto address = std::make_unique<std::string>("http://" + server.HostAndPort() + "/advert.html");
    SendMessage(pane->Handle(), WM_TABLE_ENTERED, reinterpret_cast<WPARAM>(address.release()), 0);
    EXPECT_EQ(pane->AdvertUrl(), "http://" + server.HostAndPort() + "/advert.html");
    EXPECT_EQ(Gbk(pane->List()->ColumnTitle(0)), Gbk("用户名"));
    EXPECT_EQ(Gbk(pane->List()->ColumnTitle(1)), Gbk("总成绩"));
    ASSERT_TRUE(pane->Timers().IsSet(CAdvertBetView::kReturnTimer)) << "armed at the table's entry";
    RunTo(5000);
    EXPECT_EQ(pane->SelectedTab(), 1) << "no page yet";
    ASSERT_TRUE(testing_support::PumpUntil([&] { return pane->Browser()->IsLoaded(); }, 20000));
    pointer = pane->mapToGlobal(QPoint(50, 50));
    RunTo(10000);
    EXPECT_EQ(pane->SelectedTab(), 1) << "the pointer is still in the pane";
    pointer = QPoint(-1000, -1000);
    RunTo(15000);
    EXPECT_EQ(pane->SelectedTab(), 0);
    EXPECT_FALSE(pane->Timers().IsSet(CAdvertBetView::kReturnTimer));
    testing_support::PumpUntil([&] { return pane->Browser()->isVisible(); }, 2000);
    EXPECT_TRUE(pane->Browser()->isVisible());
    EXPECT_FALSE(pane->List()->isVisible());

    // The server's advert text goes to the browser through the pane, which frees it.
    auto text = std::make_unique<std::string>("http://" + server.HostAndPort() + "/other.html");
    SendMessage(pane->Handle(), WM_ADVERT_TEXT, reinterpret_cast<WPARAM>(text.release()), 0);
}

TEST_F(AdvertPaneTest, EachHandGetsAColumnNextToTheTotalsAndAPlayerLeavingClearsThemAll)
{
    Make();
    for (int chair = 0; chair < 4; ++chair)
        pane->AddPlayerRow(Player(10001 + chair, chair));
    pane->AddPlayerRow(PlayerRecord {});
    CColumnListCtrl& list = *pane->List();
    list.SetColumnSpec(CAdvertBetView::kColumnSpec);
    list.BuildColumns();
    ASSERT_EQ(list.ItemCount(), 4) << "no row for an empty seat";

    rules::GameResultRecord result {};
    pane->AddRound(result);
    EXPECT_TRUE(pane->Hands().empty()) << "no hand number: nothing added";

    for (int hand = 1; hand <= 2; ++hand) {
        Image().header.nBoutCount = hand;
        Image().header.bDepositsInPlay = hand == 2 ? 1 : 0;
        for (int chair = 0; chair < 4; ++chair) {
            result.nScoreDeltas[chair] = 10 * hand + chair;
            result.nDepositDeltas[chair] = -100 * chair;
        }
        pane->AddRound(result);
    }
    ASSERT_EQ(list.ColumnCount(), 4);
    EXPECT_EQ(Gbk(list.ColumnTitle(2)), Gbk("第2局")) << "the newest next to the totals";
    EXPECT_EQ(Gbk(list.ColumnTitle(3)), Gbk("第1局"));
    EXPECT_EQ(list.ColumnWidth(2), 75);
    // Hand 1 counted score, hand 2 silver.
    EXPECT_EQ(list.GetItemText(3, 1), "-287");
    EXPECT_EQ(list.GetItemText(3, 2), "-300");
    EXPECT_EQ(list.GetItemText(3, 3), "13");
    EXPECT_EQ(list.GetItemText(0, 1), "10");
    EXPECT_EQ(pane->Totals()[1], 11 - 100);

    pane->RemovePlayerRow(Player(10003, 2));
    EXPECT_EQ(list.ColumnCount(), 2) << "every hand column goes";
    ASSERT_EQ(list.ItemCount(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list.GetItemText(row, 1), "0");
    EXPECT_TRUE(pane->Hands().empty());
    EXPECT_EQ(pane->Totals()[0], 0);
    EXPECT_EQ(list.FindItemByData(10003), -1);
}

} // namespace
