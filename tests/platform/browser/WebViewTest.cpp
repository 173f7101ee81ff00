// The web view on the engine, with pages from the loopback HTTP server.
#include "platform/browser/WebView.h"

#include "platform/base/GbkText.h"
#include "platform/browser/AppSchemes.h"
#include "tests/support/EventLoop.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/TestHttpServer.h"

#include <QApplication>
#include <QWebEnginePage>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using platform::browser::LinkInfo;
using platform::browser::NavigationRequest;
using testing_support::PumpFor;
using testing_support::PumpUntil;
using testing_support::TestHttpServer;

namespace {

// The limit in milliseconds for waits that must succeed. Checks that something does not happen use
// a short PumpFor instead.
constexpr int kLoadMs = 60000;

// Turns the view's protected hooks into public lists in order of arrival, which the tests poll
// while events are pumped.
class RecordingView final : public platform::browser::WebView {
public:
    // Lets everything through unless a test replaces it with a filter of its own.
    std::function<bool(const NavigationRequest&)> allow = [](const NavigationRequest&) { return true; };
    std::vector<NavigationRequest> asked;
    std::vector<std::string> completed;
    std::vector<std::pair<std::string, int>> failed;
    std::vector<std::string> newWindows;

protected:
    bool OnBeforeNavigate(const NavigationRequest& request) override
    {
        // Recorded before the answer is worked out, so a refused navigation is in the list too.
        asked.push_back(request);
        return allow(request);
    }
    void OnDocumentComplete(const std::string& url) override { completed.push_back(url); }
    void OnNavigateError(const std::string& url, int code) override { failed.emplace_back(url, code); }
    void OnNewWindow(const std::string& url) override { newWindows.push_back(url); }
};

class WebViewTest : public testing::Test {
protected:
    // The members' initializers have run by now, so the view already exists here.
    WebViewTest()
    {
        view->resize(400, 300);
        view->show();
    }

    std::string Url(const std::string& path) const { return "http://" + server.HostAndPort() + path; }

    // Loads a page the server serves and waits for its document.
    void Load(const std::string& path, const std::string& html)
    {
        // The sources' literals are GBK; the pages are served in UTF-8, as they say.
        server.Serve(path, TestHttpServer::Reply::Html(platform::GbkToUtf8(html)));
        // Counted before navigating, so that a document completed by an earlier Load cannot end
        // the wait for this one.
        const std::size_t before = view->completed.size();
        view->Navigate(Url(path));
        ASSERT_TRUE(PumpUntil([&] { return view->completed.size() > before; }, kLoadMs)) << path;
        ASSERT_TRUE(view->HasDocument());
    }

    // The index of the first request whose head begins so.
    std::optional<std::size_t> FindRequest(const std::string& start) const
    {
        // The index also picks the matching entry of RequestBodies, so it must count from the
        // front of the full request list.
        const std::vector<std::string> heads = server.Requests();
        for (std::size_t i = 0; i < heads.size(); ++i)
            if (heads[i].rfind(start, 0) == 0)
                return i;
        return std::nullopt;
    }

    bool Requested(const std::string& path) const
    {
        const std::vector<std::string> heads = server.Requests();
        // The blank after the path makes it match whole: "/a" does not match "GET /a.html ".
        return std::any_of(heads.begin(), heads.end(),
            [&](const std::string& head) { return head.rfind("GET " + path + " ", 0) == 0; });
    }

    std::vector<LinkInfo> Links()
    {
        // An optional tells "no answer yet" from an answer with no links, which would be an empty
        // list.
        std::optional<std::vector<LinkInfo>> links;
        view->ReadLinks([&](std::vector<LinkInfo> got) { links = std::move(got); });
        EXPECT_TRUE(PumpUntil([&] { return links.has_value(); }, kLoadMs));
        return links.value_or(std::vector<LinkInfo> {});
    }

    // Returns how many links the view says it clicked. The fatal ASSERT macros need a void
    // function, so a missing answer is reported with EXPECT and a fallback value.
    int Click(const std::string& text)
    {
        std::optional<int> clicked;
        view->ClickLinksByText(text, [&](int count) { clicked = count; });
        EXPECT_TRUE(PumpUntil([&] { return clicked.has_value(); }, kLoadMs));
        // -1 is no possible count, so a caller's comparison fails as well when no answer came.
        return clicked.value_or(-1);
    }

    // Declared before the view, so it is destroyed after it and the view never outlives the server
    // its pages come from.
    TestHttpServer server;
    std::unique_ptr<RecordingView> view = std::make_unique<RecordingView>();
};

TEST_F(WebViewTest, APageLoadsItsLinksAndTextReadBackInGbk)
{
    EXPECT_FALSE(view->HasDocument());
    Load("/index.html",
        "<html><body><p>欢迎光临</p><a href=\"/a.html\">规则</a> <a "
        "href=\"http://other.example/b\">B</a></body></html>");
    EXPECT_EQ(view->completed.back(), Url("/index.html"));
    EXPECT_EQ(view->CurrentUrl(), Url("/index.html"));
    ASSERT_FALSE(view->asked.empty());
    EXPECT_EQ(view->asked.front().url, Url("/index.html"));
    EXPECT_TRUE(view->asked.front().mainFrame);
    EXPECT_EQ(view->asked.front().kind, NavigationRequest::Kind::Typed);

    const std::vector<LinkInfo> links = Links();
    ASSERT_EQ(links.size(), 2u);
    // Both sides are GBK here: the page was converted to UTF-8 for serving, and the view converts
    // its text back.
    EXPECT_EQ(links[0].text, "规则");
    // The page gives "/a.html"; the view reports it resolved against the page's address.
    EXPECT_EQ(links[0].href, Url("/a.html"));
    EXPECT_EQ(links[1].href, "http://other.example/b");

    std::optional<std::string> text;
    view->ReadText([&](std::string got) { text = std::move(got); });
    ASSERT_TRUE(PumpUntil([&] { return text.has_value(); }, kLoadMs));
    // Searched for rather than compared whole, since the body holds the link texts as well.
    EXPECT_NE(text->find("欢迎光临"), std::string::npos) << testing_support::Gbk(*text);
}

TEST_F(WebViewTest, TheHookSeesMainAndSubFrameNavigationsAndCancelsThem)
{
    // One filter covers both pages, as "/refused-frame.html" and "/refused.html" both contain the
    // word.
    view->allow = [](const NavigationRequest& request) { return request.url.find("refused") == std::string::npos; };
    server.Serve("/refused-frame.html", TestHttpServer::Reply::Html("<p>frame</p>"));
    server.Serve("/refused.html", TestHttpServer::Reply::Html("<p>refused</p>"));
    Load("/page.html",
        "<html><body><iframe src=\"/refused-frame.html\"></iframe>"
        "<a href=\"/refused.html\">go</a></body></html>");
    // Searched by address, because the main page's own navigation is in the same list.
    const auto frame = std::find_if(view->asked.begin(), view->asked.end(),
        [](const NavigationRequest& request) { return request.url.find("refused-frame") != std::string::npos; });
    ASSERT_NE(frame, view->asked.end()) << "the sub-frame passes the hook";
    EXPECT_FALSE(frame->mainFrame);

    // The count is of links clicked, so it is 1 even though the hook then refuses the navigation.
    EXPECT_EQ(Click("go"), 1);
    ASSERT_TRUE(PumpUntil([&] { return view->asked.back().url == Url("/refused.html"); }, kLoadMs));
    EXPECT_EQ(view->asked.back().kind, NavigationRequest::Kind::LinkClicked);
    // An absence cannot be waited for, so a request sent by mistake gets 300 ms to reach the
    // server before the checks.
    PumpFor(300);
    EXPECT_FALSE(Requested("/refused-frame.html"));
    EXPECT_FALSE(Requested("/refused.html"));
    EXPECT_EQ(view->CurrentUrl(), Url("/page.html")) << "the document stays";
    EXPECT_TRUE(view->HasDocument());
}

TEST_F(WebViewTest, LinksAreClickedByTheirWholeTextWhichStaysData)
{
    // A text that would end the script's string and run code if it were spliced in.
    const std::string tricky = "x\"]);document.title='hacked';//'\\";
    server.Serve("/next.html", TestHttpServer::Reply::Html("<p>next</p>"));
    // The first link's onclick counts and returns false, so the page stays and window.clicks can
    // still be read. The longer of the two similar texts comes first, so a match by prefix would
    // follow it to /never.html.
    Load("/links.html",
        "<html><head><title>t</title></head><body>"
        "<a href=\"/never.html\" id=\"t\" onclick=\"window.clicks = (window.clicks || 0) + 1; return false;\"></a>"
        " <a href=\"/never.html\">下一页面</a> <a href=\"/next.html\">下一页</a>"
        "<script>document.getElementById('t').textContent = 'x\"]);document.title=\\'hacked\\';//\\'\\\\';"
        "</script></body></html>");
    // Makes sure the page's script built exactly this text; otherwise the click below would prove
    // nothing about it.
    ASSERT_EQ(Links().at(0).text, tricky);

    EXPECT_EQ(Click(tricky), 1);
    std::optional<QString> state;
    // Reads both effects at once: a changed title would mean the text ran as script, and the
    // counter shows the number of clicks.
    view->page()->runJavaScript(
        "document.title + '|' + window.clicks", [&](const QVariant& result) { state = result.toString(); });
    ASSERT_TRUE(PumpUntil([&] { return state.has_value(); }, kLoadMs));
    EXPECT_EQ(state->toStdString(), "t|1") << "clicked once, and the text ran as no script";

    EXPECT_EQ(Click("下一页"), 1) << "the text must match whole: not the longer one";
    // The list already holds /links.html, so the wait looks at the last entry and not just for one
    // being there.
    ASSERT_TRUE(
        PumpUntil([&] { return !view->completed.empty() && view->completed.back() == Url("/next.html"); }, kLoadMs));
    EXPECT_FALSE(Requested("/never.html"));
}

TEST_F(WebViewTest, ANavigationWithHeadersAndPostDataReachesTheServerAsSent)
{
    server.Serve("/form", TestHttpServer::Reply::Html("<p>posted</p>"));
    // The escapes must arrive untouched, as the body is compared byte for byte below.
    const std::string post = "name=%D6%D0&n=1";
    view->Navigate(Url("/form"), "X-Game: mahjong\r\nX-Seat: 2\r\n", &post);
    ASSERT_TRUE(PumpUntil([&] { return !view->completed.empty(); }, kLoadMs));
    const std::optional<std::size_t> posted = FindRequest("POST /form ");
    ASSERT_TRUE(posted);
    const std::string head = server.Requests()[*posted];
    // The leading line end ties the match to the start of a header line.
    EXPECT_NE(head.find("\r\nX-Game: mahjong"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nX-Seat: 2"), std::string::npos) << head;
    EXPECT_EQ(server.RequestBodies().at(*posted), post);

    // Without post data it is a GET, still with the headers.
    server.Serve("/page", TestHttpServer::Reply::Html("<p>got</p>"));
    // The header text has no final line end this time and must still be sent.
    view->Navigate(Url("/page"), "X-Game: again");
    // Waits on the server's list, because the view's completed list already holds the posted page.
    ASSERT_TRUE(PumpUntil([&] { return FindRequest("GET /page ").has_value(); }, kLoadMs));
    EXPECT_NE(server.Requests()[*FindRequest("GET /page ")].find("\r\nX-Game: again"), std::string::npos);
    EXPECT_FALSE(FindRequest("GET /favicon.ico ")) << "no page icon is fetched";
}

TEST_F(WebViewTest, ANewWindowRequestOpensNothingAndReportsItsAddress)
{
    server.Serve("/popup.html", TestHttpServer::Reply::Html("<p>popup</p>"));
    Load("/opener.html", "<html><body><a href=\"/popup.html\" target=\"_blank\">pop</a></body></html>");
    EXPECT_EQ(Click("pop"), 1);
    ASSERT_TRUE(PumpUntil([&] { return !view->newWindows.empty(); }, kLoadMs));
    EXPECT_EQ(view->newWindows.front(), Url("/popup.html"));

    bool scripted = false;
    // The script ends in 1, so its result is a plain number rather than what window.open returns.
    view->page()->runJavaScript("window.open('/popup.html?by=script'); 1", [&](const QVariant&) { scripted = true; });
    ASSERT_TRUE(PumpUntil([&] { return view->newWindows.size() == 2; }, kLoadMs));
    EXPECT_EQ(view->newWindows.back(), Url("/popup.html?by=script"));
    PumpFor(300);
    EXPECT_FALSE(Requested("/popup.html")) << "no second page loads it";
    // The one top-level widget is the view itself, shown by the fixture.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 1) << "no second window";
}

TEST_F(WebViewTest, AProgramSchemeLinkIsANavigationTheHookSeesAndIsNeverLoaded)
{
    Load("/app.html", "<html><body><a href=\"testapp://127.0.0.1/x?y=1\">app</a></body></html>");
    EXPECT_EQ(Click("app"), 1);
    ASSERT_TRUE(PumpUntil([&] { return view->asked.back().url == "testapp://127.0.0.1/x?y=1"; }, kLoadMs));
    // A link in the page itself counts as a main-frame navigation, also with a scheme that is not
    // http.
    EXPECT_TRUE(view->asked.back().mainFrame);
    // Let through, the scheme is refused rather than shown.
    ASSERT_TRUE(PumpUntil([&] { return !view->failed.empty(); }, kLoadMs));
    EXPECT_EQ(view->failed.back().first, "testapp://127.0.0.1/x?y=1");
    // Only the sign is checked, so the test does not depend on one particular error number.
    EXPECT_LT(view->failed.back().second, 0);

    EXPECT_FALSE(platform::browser::RegisterAppSchemes({ "late" })) << "too late once the application exists";
}

TEST_F(WebViewTest, AnAddressThatCannotBeReachedIsAnError)
{
    // Kept outside the block, since the address is needed after the server has gone.
    std::string address;
    {
        // This server lives only to the end of the block: it supplies a host and port at which
        // nothing is left to answer.
        const TestHttpServer gone;
        address = "http://" + gone.HostAndPort() + "/x.html";
    }
    view->Navigate(address);
    ASSERT_TRUE(PumpUntil([&] { return !view->failed.empty(); }, kLoadMs));
    EXPECT_EQ(view->failed.back().first, address);
    EXPECT_LT(view->failed.back().second, 0);
    // A failed load must not be reported as a finished document too.
    EXPECT_TRUE(view->completed.empty());
}

TEST_F(WebViewTest, AScriptAnswerAfterTheViewHasGoneReachesNobody)
{
    Load("/index.html", "<html><body><a href=\"/a\">a</a></body></html>");
    // Outlives the view and the pumping below, so a late answer could still set it and be noticed.
    bool called = false;
    view->ReadLinks([&](std::vector<LinkInfo>) { called = true; });
    view->ReadText([&](std::string) { called = true; });
    // Destroyed before any events are pumped, while both answers are still outstanding.
    view.reset();
    PumpFor(500);
    EXPECT_FALSE(called);
}

} // namespace
