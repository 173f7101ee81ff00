// The advert and results pane offscreen: the tab strip as drawn, which tab a
// point hits, selection by hovering with its limited returns, the return to
// the advert once its page has loaded and the pointer has left, and the
// results table's hand columns.
#include "client/app/FrameMessages.h"
#include "client/hall/HallFiles.h"
#include "client/records/PlayerRecord.h"
#include "client/ui/ColumnListCtrl.h"
#include "foundation/KeySettings.h"
#include "mahjong/app/VariantApp.h"
#include "mahjong/views/AdvertBetView.h"
#include "mahjong/views/AdvertHtmlCtrl.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/messages/Messages.h"
#include "rules/TableRecords.h"
#include "tests/support/EventLoop.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHttpServer.h"
#include "tools/test-hall/HallFolder.h"

#include <QApplication>
#include <QMouseEvent>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using testing_support::Gbk;

namespace {

// Qt keeps a pixel as 0xAARRGGBB while a COLORREF holds red in its lowest byte, so the channels
// are taken apart and put together again. The alpha is dropped, and the result compares directly
// with the view's colour constants.
COLORREF PixelAt(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return RGB(static_cast<BYTE>(qRed(p)), static_cast<BYTE>(qGreen(p)), static_cast<BYTE>(qBlue(p)));
}

// The braces zero the record first, so fields that are not set here, such as the scores, read as
// 0. snprintf cuts the name to the field's size and keeps its terminating null.
PlayerRecord SeatedPlayer(std::int32_t userId, int chair)
{
    PlayerRecord record {};
    record.nUserId = userId;
    record.nChair = chair;
    std::snprintf(record.szUserName, sizeof record.szUserName, "玩家%d", userId);
    return record;
}

// The members are destroyed in reverse order, and the declarations rely on it: the pane goes
// first, while the application that gave it its ports and the clock it was built on still exist.
// The temporary folder is declared first and so outlives the settings that point into it.
class AdvertPaneTest : public testing::Test {
protected:
    AdvertPaneTest() { }
    // The tests call this themselves instead of leaving it to the constructor, because those that
    // need the hall's files must run ListHosts before the application and the pane are built.
    void Make()
    {
        app = std::make_unique<CVariantApp>();
        // The pane takes the fake clock, so its timers come due by the time a test sets in RunTo
        // and not by real time passing.
        pane = std::make_unique<CAdvertBetView>(nullptr, clock);
        pane->SetPorts(app->GetPanePorts());
        // The lambda reads the field anew at each call, so a test moves the pointer by assigning
        // to it. The machine's real mouse position plays no part.
        pane->SetCursorReader([this] { return pointer; });
        // The expected browser rectangle and the sampled page pixel further down are worked out
        // from this size.
        pane->resize(240, 160);
        pane->OnInitialUpdate();
    }
    // Sends the move straight to the pane, which handles it before this returns. It does not touch
    // the pointer field, so hovering over a tab and the pointer being inside the pane are set
    // independently of each other.
    void Hover(int x, int y)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(x, y), QPointF(pane->mapToGlobal(QPoint(x, y))), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pane.get(), &event);
    }
    // Takes a moment on the clock, not a span: RunTo(5000) followed by RunTo(10000) advances five
    // seconds. Due timers are then fired by hand.
    void RunTo(std::uint64_t ms)
    {
        clock.Set(ms);
        pane->Timers().FireDue();
    }
    // The hall's list of advert hosts, in the hall's folder, under the key of the program's keys.ini.
    void ListHosts(const std::vector<std::string>& hosts)
    {
        // The same sixteen bytes go into keys.ini as hex and into the encoder below. If the two
        // differed, the program could not decode the list.
        const CKeySettings::Key key = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
        std::string hex;
        for (const std::uint8_t byte : key) {
            char digits[3];
            // Two digits with a leading zero for each byte, so 1 becomes 01 and 16 becomes 10, and
            // the whole key gives 32 characters. The third element of the buffer is for the
            // terminating null.
            std::snprintf(digits, sizeof digits, "%02X", byte);
            hex += digits;
        }
        testing_support::WriteFile(folder.File("keys.ini"), "[KEYS]\r\nAllowListKey=" + hex + "\r\n");
        ::chmod(folder.File("keys.ini").c_str(), 0600);
        const std::string system = folder.Path() + "system/";
        std::filesystem::create_directories(system);
        // Replaces the fixture's no-hall/ value. This comes before GetAdvertDomainFile is asked
        // for the list's path, so that the hall described by the hqnw.ini written next is the one
        // in effect.
        systemFolder.Set(system);
        WritePrivateProfileString(
            "SYSTEM", "ExePath", (folder.Path() + "hall/hall.exe").c_str(), (system + "hqnw.ini").c_str());
        std::filesystem::create_directories(folder.Path() + "hall/Share/advert");
        const std::vector<std::uint8_t> list = test_hall::CHallFolder::EncodeAllowList(hosts, key);
        testing_support::WriteFile(GetAdvertDomainFile(), std::string(list.begin(), list.end()));
    }
    // Ownership of the string travels with the message: release() gives up the pointer and the
    // receiver has to free it. SendMessage returns after the pane has handled the message, so a
    // test can check the result on its next line.
    void EnterTable(const std::string& address)
    {
        auto text = std::make_unique<std::string>(address);
        SendMessage(pane->Handle(), WM_TABLE_ENTERED, reinterpret_cast<WPARAM>(text.release()), 0);
    }
    // The null check allows polling from before the browser exists.
    bool Loaded() const { return pane->Browser() != nullptr && pane->Browser()->IsLoaded(); }
    // Returns a reference into the application's own table image, not a copy, so what a test
    // writes here is what the pane finds when it adds a round.
    rules::TableSnapshotRecord& Image()
    {
        return *reinterpret_cast<rules::TableSnapshotRecord*>(app->TableDesc().GetTableImage().data());
    }

    testing_support::TempDir folder;
    testing_support::ScopedProgramFolder programFolder { folder.Path() };
    // Starts on a folder that the fixture does not create, so there is no hall until ListHosts
    // sets one up.
    testing_support::ScopedEnvironmentVariable systemFolder { "GAMEHALL_SYSTEM_DIR", folder.Path() + "no-hall/" };
    platform::FakeTickClock clock { 0 };
    // Far outside the pane, so by default the pointer counts as having left it.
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
    EXPECT_EQ(pane->Browser(), nullptr) << "no browser before a page is asked for";

    const int w0 = pane->TabWidth(0);
    const int w1 = pane->TabWidth(1);
    // The second tab starts after a margin of 12, the first tab's width and a gap of 12. With a
    // first tab 60 wide it would start at 84. The slanted ends reach into that gap, which is where
    // the overlap is sampled.
    const int x1 = 12 + w0 + 12;
    QImage strip = pane->RenderStrip();
    strip.save(QString::fromStdString(folder.Path() + "strip-results.png"));
    // Near the bottom corners, away from the titles.
    EXPECT_EQ(PixelAt(strip, 14, 20), CAdvertBetView::kDefaultUnselectedColor);
    EXPECT_EQ(PixelAt(strip, x1 + w1 - 2, 20), CAdvertBetView::kDefaultSelectedColor);
    // The selected tab covers its neighbour where their slants overlap.
    EXPECT_EQ(PixelAt(strip, x1 - 8, 21), CAdvertBetView::kDefaultSelectedColor);
    // Two pixels from the right edge lies beyond both tabs, so the bare strip shows.
    EXPECT_EQ(PixelAt(strip, strip.width() - 2, 5), CAdvertBetView::kStripColor);

    // The pane itself has not been shown in this test, so isVisible would be false whatever the
    // tab. isVisibleTo asks whether the list would show if the pane did.
    EXPECT_TRUE(pane->List()->isVisibleTo(pane.get())) << "the results' window shows";
    // A point within the first tab. The move alone selects it, with no button pressed.
    Hover(20, 12);
    ASSERT_EQ(pane->SelectedTab(), 0);
    EXPECT_FALSE(pane->List()->isVisibleTo(pane.get()));
    strip = pane->RenderStrip();
    EXPECT_EQ(PixelAt(strip, 14, 20), CAdvertBetView::kDefaultSelectedColor);
    EXPECT_EQ(PixelAt(strip, x1 + w1 - 2, 20), CAdvertBetView::kDefaultUnselectedColor);
    // This is x1 - 4, already past the first tab's width but still inside its slanted end. The two
    // ends cross here, so the colour tells which tab was painted last.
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
    // The test is made against the unselected tab's shape alone, and a miss answers the selected
    // tab, even at x 400, which is outside the pane. The slants make the height matter: with the
    // advert selected, x1 - 11 belongs to the results at y 22, near the wide bottom, but not at y
    // 1.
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
        // Hovers just when the wanted tab is not selected yet, since the cases are grouped by
        // selection.
        if (pane->SelectedTab() != c.selected)
            Hover(c.selected == 0 ? 20 : x1 + 5, 12);
        ASSERT_EQ(pane->SelectedTab(), c.selected);
        EXPECT_EQ(pane->HitTestTab(c.x, c.y), c.hit) << "selected " << c.selected << " at " << c.x << "," << c.y;
    }
    // This view never gets its initial update, so it has no tabs and the answer is -1 instead of a
    // selected index.
    CAdvertBetView empty;
    EXPECT_EQ(empty.HitTestTab(20, 12), -1) << "no tabs before they are built";
}

TEST_F(AdvertPaneTest, HoveringTheResultsArmsTheReturnOnlyAsOftenAsTheSettingSays)
{
    Make();
    const int x1 = 12 + pane->TabWidth(0) + 12;
    // There is no settings file yet, so this is the built-in count.
    EXPECT_EQ(pane->ReturnsLeft(), 3);
    for (int time = 1; time <= 4; ++time) {
        SCOPED_TRACE(time);
        Hover(20, 12);
        EXPECT_EQ(pane->SelectedTab(), 0);
        EXPECT_FALSE(pane->Timers().IsSet(CAdvertBetView::kReturnTimer)) << "the advert tab arms nothing";
        Hover(x1 + 5, 12);
        EXPECT_EQ(pane->SelectedTab(), 1) << "selected by hovering every time";
        // Rounds 1 to 3 each use up one return, taking the count from 3 to 0. Round 4 still
        // selects the tab but finds none left and arms no timer.
        EXPECT_EQ(pane->Timers().IsSet(CAdvertBetView::kReturnTimer), time <= 3);
        // Killed by hand so that the check after the next move can see a new arming and not the
        // timer left over from this one.
        pane->Timers().Kill(CAdvertBetView::kReturnTimer);
        Hover(x1 + 6, 13);
        EXPECT_FALSE(pane->Timers().IsSet(CAdvertBetView::kReturnTimer)) << "moving within the tab arms nothing";
    }
    EXPECT_EQ(pane->ReturnsLeft(), 0);

    // The settings file's values and colours.
    const std::string ini = folder.Path() + "Korvo.ini";
    WritePrivateProfileString("GAMESET", "AdvertACMaxCount", "1", ini.c_str());
    WritePrivateProfileString("GAMESET", "AdvertACSencond", "2", ini.c_str());
    // Read as a decimal COLORREF: 255 is pure red. The other tab's colour is left out of the file,
    // so it must keep its default.
    WritePrivateProfileString("GAMESET", "TabSelColor", "255", ini.c_str());
    // Reads the settings again and starts the count afresh: it stood at 0 and becomes 1, the
    // file's value.
    pane->InitTabs();
    EXPECT_EQ(pane->ReturnsLeft(), 1);
    EXPECT_EQ(pane->ReturnDelaySeconds(), 2);
    EXPECT_EQ(pane->SelectedColor(), 255u);
    EXPECT_EQ(pane->UnselectedColor(), CAdvertBetView::kDefaultUnselectedColor);
}

TEST_F(AdvertPaneTest, TheFirstPageMakesTheBrowserWhichShowsItAndTheAdvertReturnsOnceLoadedAndThePointerLeft)
{
    testing_support::TestHttpServer server;
    server.Serve("/advert.html",
        testing_support::TestHttpServer::Reply::Html(
            "<html><body style='margin:0;background:#ff0000'>advert</body></html>"));
    ListHosts({ server.HostAndPort() });
    Make();
    // Here the pane must really be shown, because the checks below use isVisible, which is false
    // for a child of a hidden parent.
    pane->show();
    EnterTable("http://" + server.HostAndPort() + "/advert.html");
    EXPECT_EQ(pane->AdvertUrl(), "http://" + server.HostAndPort() + "/advert.html");
    EXPECT_EQ(Gbk(pane->List()->ColumnTitle(0)), Gbk("用户名"));
    EXPECT_EQ(Gbk(pane->List()->ColumnTitle(1)), Gbk("总成绩"));
    ASSERT_TRUE(pane->Timers().IsSet(CAdvertBetView::kReturnTimer)) << "armed at the table's entry";
    EXPECT_EQ(pane->Browser(), nullptr) << "the table first";
    // Entering the table only schedules the navigation. The browser is created when this delay has
    // run out, and not before.
    RunTo(CAdvertBetView::kFirstPageDelayMs);
    ASSERT_NE(pane->Browser(), nullptr) << "the first navigation made it";
    EXPECT_TRUE(pane->Browser()->IsHostFilterEnabled());
    EXPECT_EQ(pane->Browser()->AllowListFile(), GetAdvertDomainFile());
    EXPECT_EQ(pane->Browser()->geometry(), QRect(0, pane->TabHeight(), 240, 160 - pane->TabHeight()));
    EXPECT_FALSE(pane->Browser()->isVisible()) << "behind the results";
    // The clock moves on while the page has not been seen to load. The return is put off and not
    // given up, since the timer armed at the table's entry brings it about later without being
    // armed again.
    RunTo(5000);
    EXPECT_EQ(pane->SelectedTab(), 1) << "no page yet";
    // The load runs on the event loop while the fake clock stands still at 5000, so no return can
    // happen during this wait.
    ASSERT_TRUE(testing_support::PumpUntil([&] { return Loaded(); }, 20000));
    // Global coordinates, as the cursor reader gives them. The page is loaded now, so the pointer
    // alone holds the return back.
    pointer = pane->mapToGlobal(QPoint(50, 50));
    RunTo(10000);
    EXPECT_EQ(pane->SelectedTab(), 1) << "the pointer is still in the pane";
    pointer = QPoint(-1000, -1000);
    // Both conditions are met at last: the advert is selected and the timer ends.
    RunTo(15000);
    EXPECT_EQ(pane->SelectedTab(), 0);
    EXPECT_FALSE(pane->Timers().IsSet(CAdvertBetView::kReturnTimer));
    // The wait's answer is dropped on purpose, because the next line makes the same check and
    // reports it.
    testing_support::PumpUntil([&] { return pane->Browser()->isVisible(); }, 2000);
    EXPECT_TRUE(pane->Browser()->isVisible());
    EXPECT_FALSE(pane->List()->isVisible());
    // The page's red, painted into the pane as any widget's pixels are.
    const auto red = [&] {
        // A fresh grab at each poll, since the page's pixels can arrive some time after it counts
        // as loaded. The sampled point is below the strip and halfway across, and the page has no
        // margin that could leave it white.
        const QImage shown = pane->grab().toImage();
        return PixelAt(shown, 120, pane->TabHeight() + 60) == RGB(255, 0, 0);
    };
    EXPECT_TRUE(testing_support::PumpUntil(red, 10000)) << "the page shows in the advert's place";

    // The server's advert text goes to the browser through the pane, which frees it.
    auto text = std::make_unique<std::string>("http://" + server.HostAndPort() + "/other.html");
    SendMessage(pane->Handle(), WM_ADVERT_TEXT, reinterpret_cast<WPARAM>(text.release()), 0);
}

TEST_F(AdvertPaneTest, AnEmptyAdvertAddressMakesNoBrowserAndTheServersTextMakesItAtOnce)
{
    testing_support::TestHttpServer server;
    server.Serve("/text.html", testing_support::TestHttpServer::Reply::Html("<html><body>text</body></html>"));
    ListHosts({ server.HostAndPort() });
    Make();
    EnterTable("");
    // Ten times the usual delay, to show that an empty address schedules nothing and is not merely
    // late.
    RunTo(CAdvertBetView::kFirstPageDelayMs * 10);
    EXPECT_EQ(pane->Browser(), nullptr);
    auto text = std::make_unique<std::string>("http://" + server.HostAndPort() + "/text.html");
    // The clock is not moved after this, so the browser checked next was made while the message
    // was handled and not by a timer.
    SendMessage(pane->Handle(), WM_ADVERT_TEXT, reinterpret_cast<WPARAM>(text.release()), 0);
    ASSERT_NE(pane->Browser(), nullptr);
    EXPECT_TRUE(testing_support::PumpUntil([&] { return Loaded(); }, 20000));
}

TEST_F(AdvertPaneTest, EachHandGetsAColumnNextToTheTotalsAndAPlayerLeavingClearsThemAll)
{
    Make();
    for (int chair = 0; chair < 4; ++chair)
        pane->AddPlayerRow(SeatedPlayer(10001 + chair, chair));
    // A zeroed record has user id 0, which stands for an empty seat.
    pane->AddPlayerRow(PlayerRecord {});
    CColumnListCtrl& list = *pane->List();
    // This test never enters a table, so it sets up the list's two fixed columns itself. The hand
    // columns are inserted after them.
    list.SetColumnSpec(CAdvertBetView::kColumnSpec);
    list.BuildColumns();
    ASSERT_EQ(list.ItemCount(), 4) << "no row for an empty seat";

    rules::GameResultRecord result {};
    // The zeroed table image gives hand number 0, so the round is ignored.
    pane->AddRound(result);
    EXPECT_TRUE(pane->Hands().empty()) << "no hand number: nothing added";

    for (int hand = 1; hand <= 2; ++hand) {
        // The hand's number and the kind of stake come from the table image and not from the
        // result, so they must be set before AddRound is called.
        Image().header.nBoutCount = hand;
        Image().header.bDepositsInPlay = hand == 2 ? 1 : 0;
        for (int chair = 0; chair < 4; ++chair) {
            result.nScoreDeltas[chair] = 10 * hand + chair;
            // Both kinds of delta are filled for both hands, so a column taken from the wrong one
            // would show. Chair 3 has 13 in score for hand 1 and -300 in silver for hand 2.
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
    // Chair 1 won 11 in hand 1 and lost 100 in hand 2, so the running total is -89.
    EXPECT_EQ(pane->Totals()[1], 11 - 100);

    // Id 10003 is the player at chair 2. One player leaving ends the count for the whole table, so
    // the three who stay go back to 0 as well.
    pane->RemovePlayerRow(SeatedPlayer(10003, 2));
    EXPECT_EQ(list.ColumnCount(), 2) << "every hand column goes";
    ASSERT_EQ(list.ItemCount(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list.GetItemText(row, 1), "0");
    EXPECT_TRUE(pane->Hands().empty());
    EXPECT_EQ(pane->Totals()[0], 0);
    // Rows are found by user id, and -1 means there is none.
    EXPECT_EQ(list.FindItemByData(10003), -1);
}

TEST_F(AdvertPaneTest, TheAdvertAndTheServersTextGoOnlyToHostsTheHallsListNames)
{
    testing_support::TestHttpServer server;
    server.Serve("/advert.html", testing_support::TestHttpServer::Reply::Html("<html><body>advert</body></html>"));
    server.Serve("/text.html", testing_support::TestHttpServer::Reply::Html("<html><body>text</body></html>"));
    ListHosts({ server.HostAndPort() });
    Make();
    // Searches the request lines the server has received, so it tells whether a page was really
    // fetched and not merely whether the browser was told to fetch it.
    const auto asked = [&](const std::string& path) {
        for (const std::string& head : server.Requests())
            if (head.find("GET " + path) != std::string::npos)
                return true;
        return false;
    };
    EnterTable("http://" + server.HostAndPort() + "/advert.html");
    RunTo(CAdvertBetView::kFirstPageDelayMs);
    // The first page has to finish before the texts are sent, so that the requests that follow
    // come from them.
    ASSERT_TRUE(testing_support::PumpUntil([&] { return Loaded(); }, 20000));
    EXPECT_TRUE(asked("/advert.html"));

    // The same server under a name the list does not give, then under its listed one.
    const auto advertText = [&](const std::string& url) {
        auto text = std::make_unique<std::string>(url);
        SendMessage(pane->Handle(), WM_ADVERT_TEXT, reinterpret_cast<WPARAM>(text.release()), 0);
    };
    // The same server and port are reached, but the list holds the host under another name. The
    // names are compared, not where they lead.
    advertText("http://localhost:" + std::to_string(server.Port()) + "/text.html");
    // Gives a wrongly allowed request time to arrive. The wait ends early if one does, and the
    // check after it then fails.
    testing_support::PumpUntil([&] { return asked("/text.html"); }, 1500);
    EXPECT_FALSE(asked("/text.html")) << "refused by the list";
    // The same path under the listed name does arrive, which proves that the host was the reason
    // for the refusal and not the page.
    advertText("http://" + server.HostAndPort() + "/text.html");
    EXPECT_TRUE(testing_support::PumpUntil([&] { return asked("/text.html"); }, 20000));
}

} // namespace
