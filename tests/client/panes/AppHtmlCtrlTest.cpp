// The browser control in a dialog, with pages from the loopback HTTP server:
// the host filter, the program's schemes, new windows, clicks by text.
#include "client/app/FrameMessages.h"
#include "client/panes/UrlAction.h"
#include "platform/messages/Messages.h"
#include "tests/client/panes/BrowserPaneFixture.h"
#include "tests/support/EventLoop.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <algorithm>

using panes_testing::BrowserPaneFixture;
using panes_testing::kBrowserId;
using panes_testing::kButtonId;
using panes_testing::kLoadMs;
using testing_support::PumpFor;
using testing_support::PumpUntil;
using testing_support::TestHttpServer;

namespace {

using AppHtmlCtrlTest = BrowserPaneFixture;

TEST_F(AppHtmlCtrlTest, CreateFromStaticTakesTheStaticControlsPlaceAndId)
{
    // Read before Html replaces the static control, because the new control has to take over
    // exactly this place.
    const RECT rect = dialog->ControlRect(kBrowserId);
    ASSERT_NE(qobject_cast<QLabel*>(dialog->Control(kBrowserId)), nullptr);
    CAppHtmlCtrl& control = Html(false);
    EXPECT_EQ(dialog->Control(kBrowserId), &control);
    EXPECT_EQ(control.parentWidget(), dialog.get());
    // RECT holds edges and QRect a size, hence the subtractions.
    EXPECT_EQ(control.geometry(), QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
    EXPECT_TRUE(control.isVisibleTo(dialog.get()));
    EXPECT_TRUE(dialog->findChildren<QLabel*>().isEmpty()) << "the static control has gone";

    // No static control of that id: nothing changes.
    auto other = std::make_unique<CAppHtmlCtrl>();
    // Three refusals: an id that doesn't exist, an id whose control is a button and not a static,
    // and no dialog at all. The control must stay without a parent each time, since the unique_ptr
    // still owns it and a parent would delete it too.
    EXPECT_FALSE(other->CreateFromStatic(9999, dialog.get()));
    EXPECT_FALSE(other->CreateFromStatic(kButtonId, dialog.get()));
    EXPECT_FALSE(other->CreateFromStatic(kBrowserId, nullptr));
    EXPECT_EQ(other->parentWidget(), nullptr);
    EXPECT_NE(dialog->Control(kButtonId), other.get());
}

TEST_F(AppHtmlCtrlTest, WithTheFilterOnOnlyListedHostsLoadAndLinksAreClickedByText)
{
    // The argument turns the host filter on; listed is the server whose host passes it, unlisted
    // the one whose host doesn't.
    Html(true);
    unlisted.Serve("/away.html", TestHttpServer::Reply::Html("<p>away</p>"));
    listed.Serve("/next.html", TestHttpServer::Reply::Html("<p>next</p>"));
    Load("/index.html",
        "<html><body><a href=\"" + Unlisted("/away.html")
            + "\">外站</a> <a href=\"/next.html\">下一页</a>"
              "<iframe src=\""
            + Unlisted("/frame.html") + "\"></iframe></body></html>");

    // The count tells how many elements were clicked, not whether the click led anywhere: it is 1
    // although the navigation is then cancelled.
    EXPECT_EQ(Click("外站"), 1);
    // Something that must not happen has no event to wait for, so the loop runs for a while to
    // give a wrong navigation time to show.
    PumpFor(500);
    EXPECT_EQ(html->CurrentUrl(), Listed("/index.html")) << "the unlisted host is cancelled";
    html->Navigate(Unlisted("/away.html"));
    PumpFor(500);
    EXPECT_TRUE(unlisted.Requests().empty()) << "neither the link, the frame nor the program reach it";

    EXPECT_EQ(Click("下一页"), 1);
    // The address alone can change before the page is there, so the document is waited for as
    // well.
    EXPECT_TRUE(PumpUntil([&] { return html->CurrentUrl() == Listed("/next.html") && html->HasDocument(); }, kLoadMs));
    // The address changes when the navigation starts, maybe before the
    // server has the request: the request is waited for itself.
    EXPECT_TRUE(PumpUntil([&] { return Requested(listed, "/next.html"); }, kLoadMs));
}

TEST_F(AppHtmlCtrlTest, WithoutTheFilterEveryAddressLoads)
{
    // With the filter off, the same kind of address that is cancelled above loads normally.
    Html(false);
    unlisted.Serve("/away.html", TestHttpServer::Reply::Html("<p>away</p>"));
    html->Navigate(Unlisted("/away.html"));
    EXPECT_TRUE(
        PumpUntil([&] { return html->CurrentUrl() == Unlisted("/away.html") && html->HasDocument(); }, kLoadMs));
}

TEST_F(AppHtmlCtrlTest, ANewSchemeLinkNeverNavigatesAndOpensOutsideSignedOnlyForAListedHost)
{
    Html(false);
    // This address already has a query, so the user id and signature are added with "&": "?game=1"
    // becomes "?game=1&uid=10001&sign=test-sign". The scheme of the second address is in capitals
    // and must be recognised all the same. The filter is off here, so signing goes by the host
    // list and not by the filter.
    const std::string listedRules = "zelqnew://" + listed.HostAndPort() + "/rules.html?game=1";
    const std::string unlistedRules = "ZELQNEW://" + unlisted.HostAndPort() + "/rules.html";
    Load("/index.html",
        "<html><body><a href=\"" + listedRules + "\">规则</a> <a href=\"" + unlistedRules
            + "\">别处</a></body></html>");
    EXPECT_EQ(Click("规则"), 1);
    EXPECT_EQ(Click("别处"), 1);
    ASSERT_TRUE(PumpUntil([&] { return Opened().size() == 2; }, kLoadMs));
    std::vector<std::string> expected { Listed("/rules.html?game=1&uid=10001&sign=test-sign"),
        Unlisted("/rules.html") };
    // Which address sorts first depends on the servers' hosts and ports, so the expected list is
    // sorted here; Opened() has to return its entries in sorted order to match.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Opened(), expected);
    PumpFor(300);
    EXPECT_EQ(html->CurrentUrl(), Listed("/index.html"));
    // The control itself must not fetch the link: it is only handed outside, and neither server
    // sees a request.
    EXPECT_FALSE(Requested(listed, "/rules.html?game=1"));
    EXPECT_TRUE(unlisted.Requests().empty());
}

TEST_F(AppHtmlCtrlTest, AnOldSchemeLinkNavigatesToTheSignedHttpFormOfAListedHostOnly)
{
    Html(true);
    // Served under the full signed target, query included, so the page is found only if the
    // control asks for exactly this. The link has no query, so here the signature starts with "?".
    listed.Serve("/score.html?uid=10001&sign=test-sign", TestHttpServer::Reply::Html("<p>score</p>"));
    Load("/index.html",
        "<html><body><a href=\"zelqold://" + unlisted.HostAndPort() + "/steal.html\">偷</a> <a href=\"zelqold://"
            + listed.HostAndPort() + "/score.html\">成绩</a></body></html>");

    // The unlisted link is tried first, while nothing else has been asked for, so any request at
    // that server would come from it.
    EXPECT_EQ(Click("偷"), 1);
    PumpFor(500);
    EXPECT_TRUE(unlisted.Requests().empty()) << "the filter refuses the unlisted host, signed or not";

    EXPECT_EQ(Click("成绩"), 1);
    const std::string signedScore = Listed("/score.html?uid=10001&sign=test-sign");
    EXPECT_TRUE(PumpUntil([&] { return html->CurrentUrl() == signedScore && html->HasDocument(); }, kLoadMs))
        << html->CurrentUrl();
    EXPECT_TRUE(PumpUntil([&] { return Requested(listed, "/score.html?uid=10001&sign=test-sign"); }, kLoadMs));
    // Unlike a link of the new scheme, this one stays inside the control and opens nothing
    // outside.
    EXPECT_TRUE(Opened().empty());
}

TEST_F(AppHtmlCtrlTest, ANewWindowRequestOpensOutsideOnlyWhereTheControlWouldGo)
{
    Html(true);
    Load("/index.html",
        "<html><body><a target=\"_blank\" href=\"/help.html\">帮助</a> <a target=\"_blank\" href=\""
            + Unlisted("/ad.html") + "\">广告</a></body></html>");
    // The refused link is clicked before the allowed one, and the wait after the first opening
    // leaves time for a late second one to appear.
    EXPECT_EQ(Click("广告"), 1);
    EXPECT_EQ(Click("帮助"), 1);
    ASSERT_TRUE(PumpUntil([&] { return !Opened().empty(); }, kLoadMs));
    PumpFor(500);
    EXPECT_EQ(Opened(), std::vector<std::string> { Listed("/help.html") })
        << "unsigned, and the unlisted one not at all";
    EXPECT_EQ(html->CurrentUrl(), Listed("/index.html"));
    EXPECT_TRUE(unlisted.Requests().empty());
    // The one top-level window is the dialog.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 1) << "no second browser window";
}

TEST_F(AppHtmlCtrlTest, ClickingByTextWithoutADocumentDoesNothing)
{
    Html(true);
    bool answered = false;
    // Starts at -1 so that a callback reporting 0 differs from one that never ran.
    int clicked = -1;
    // The callback must run before the call returns: no message is pumped between here and the
    // checks.
    html->ClickElementByText("x", [&](int count) {
        answered = true;
        clicked = count;
    });
    EXPECT_TRUE(answered) << "at once";
    EXPECT_EQ(clicked, 0);
}

TEST_F(AppHtmlCtrlTest, ANavigationWithHeadersAndPostDataReachesTheServerAsSent)
{
    Html(true);
    listed.Serve("/post", TestHttpServer::Reply::Html("<p>ok</p>"));
    // The last argument is the size of the post data; 0 means the data is taken as a string, here
    // 13 bytes. Passing post data is what makes the request a POST.
    html->Navigate(Listed("/post"), 0, nullptr, "X-Table: 3\r\n", "seat=2&name=a", 0);
    ASSERT_TRUE(PumpUntil([&] { return listed.Requests().size() == 1; }, kLoadMs));
    EXPECT_EQ(listed.Requests()[0].rfind("POST /post ", 0), 0u);
    EXPECT_NE(listed.Requests()[0].find("\r\nX-Table: 3"), std::string::npos);
    EXPECT_EQ(listed.RequestBodies()[0], "seat=2&name=a") << "its string length when none is given";

    const char bytes[] = { 'a', '\0', 'b' };
    // An explicit size sends all 3 bytes. Taken as a string, the data would end at the zero and
    // only "a" would arrive.
    html->Navigate(Listed("/post"), 0, nullptr, nullptr, bytes, sizeof bytes);
    ASSERT_TRUE(PumpUntil([&] { return listed.Requests().size() == 2; }, kLoadMs));
    EXPECT_EQ(listed.Requests()[1].rfind("POST /post ", 0), 0u);
    EXPECT_EQ(listed.RequestBodies()[1], std::string(bytes, sizeof bytes));
}

TEST_F(AppHtmlCtrlTest, TheControlOutlivesItsWindowAndDropsWhatComesAfter)
{
    CAppHtmlCtrl& control = Html(false);
    // Ends the window but not the object, which the dialog keeps under its id; the reference stays
    // valid for the calls below.
    control.DestroyWindow();
    EXPECT_TRUE(control.IsWindowDestroyed());
    EXPECT_FALSE(control.isVisibleTo(dialog.get()));
    // An action that arrives now is freed, never performed.
    auto action = std::make_unique<CUrlAction>("zelqnew://" + listed.HostAndPort() + "/late.html", &control);
    // A successful post hands the action over, so the unique_ptr must let go of it or it would be
    // freed twice. If the post fails, the assertion returns first and the unique_ptr still frees
    // it.
    ASSERT_TRUE(action->PostToBrowser());
    action.release();
    // The listed server and the filter being off would let this load; only the destroyed window
    // stops it.
    control.Navigate(Listed("/late.html"));
    PumpFor(500);
    EXPECT_EQ(dialog->Control(kBrowserId), &control) << "the dialog still holds it";
    EXPECT_TRUE(Opened().empty());
    EXPECT_TRUE(listed.Requests().empty());

    // A view, by contrast, goes with its window.
    QPointer<CFixHtmlView> view = new CFixHtmlView;
    view->DestroyWindow();
    EXPECT_TRUE(PumpUntil([&] { return view.isNull(); }, 2000));
}

} // namespace
