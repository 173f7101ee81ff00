// The view's host test: scripts without the file, the file read with the
// key of "keys.ini" at every navigation, and the program's schemes.
#include "client/panes/UrlAction.h"
#include "tests/client/panes/BrowserPaneFixture.h"
#include "tools/test-hall/HallFolder.h"

using panes_testing::BrowserPaneFixture;

namespace {

using FixHtmlViewTest = BrowserPaneFixture;

TEST_F(FixHtmlViewTest, IsHostAllowedReadsTheFileAnewAndNeedsItForAllButScripts)
{
    CFixHtmlView view;
    // No allow-list file is set yet, so a script address must pass without one, while even
    // about:blank is refused: it needs an entry of its own.
    EXPECT_TRUE(view.IsHostAllowed("javascript:void(0)")) << "without a file";
    EXPECT_FALSE(view.IsHostAllowed("about:blank"));
    EXPECT_FALSE(view.IsHostAllowed(Listed("/")));
    EXPECT_FALSE(view.IsHostAllowed(""));

    view.SetAllowListFile(folder.File("domain.dat"));
    std::vector<std::string> list;
    // The count returned is that of the fixture's two entries, "other.example" and the listed
    // server with its port.
    EXPECT_EQ(view.LoadAllowList(list), 2);
    EXPECT_TRUE(view.IsHostAllowed(Listed("/index.html")));
    EXPECT_TRUE(view.IsHostAllowed("https://www.OTHER.example/"));
    EXPECT_FALSE(view.IsHostAllowed(Unlisted("/index.html")));

    // Another file in its place counts at once; an empty one refuses all.
    testing_support::WriteFile(folder.File("domain.dat"), "");
    // The same view allowed this address a moment ago and was not told of the change, so the
    // refusal shows that no earlier list is kept.
    EXPECT_FALSE(view.IsHostAllowed(Listed("/index.html")));
    EXPECT_TRUE(view.IsHostAllowed("JAVASCRIPT:x"));
}

TEST_F(FixHtmlViewTest, WithoutTheAllowListKeyEveryHostIsRefused)
{
    // Only the key goes; domain.dat stays as the fixture sealed it, so the refusal comes from the
    // missing key and not from a missing file.
    testing_support::WriteFile(folder.File("keys.ini"), "[KEYS]\r\n");
    CFixHtmlView view;
    view.SetAllowListFile(folder.File("domain.dat"));
    EXPECT_FALSE(view.IsHostAllowed(Listed("/index.html")));
}

TEST(UrlAction, SchemesAreKnownInAnyCaseAndTheHttpFormKeepsAllFromTheColon)
{
    struct Case {
        const char* url;
        bool oldScheme, newScheme, blank, http, app;
        const char* httpForm;
    };
    // ToHttp puts "http" in place of all before the first colon, whatever the scheme:
    // "zelqapp:run" becomes "http:run". Without a colon nothing is left to keep, so "zelqold"
    // gives just "http", and it does not count as the old scheme either. IsHttp is false for
    // https.
    const Case cases[] = {
        { "zelqold://h.example/a?b=1", true, false, false, false, false, "http://h.example/a?b=1" },
        { "ZelqNew://h.example:81/", false, true, false, false, false, "http://h.example:81/" },
        { "zelqapp:run", false, false, false, false, true, "http:run" },
        { "about:blank", false, false, true, false, false, "http:blank" },
        { "HTTP://h/", false, false, false, true, false, "http://h/" },
        { "https://h/", false, false, false, false, false, "http://h/" },
        { "zelqold", false, false, false, false, false, "http" },
        { "", false, false, false, false, false, "http" },
    };
    for (const Case& c : cases) {
        const CUrlAction action(c.url, nullptr);
        EXPECT_EQ(action.IsOldScheme() != 0, c.oldScheme) << c.url;
        EXPECT_EQ(action.IsNewScheme() != 0, c.newScheme) << c.url;
        EXPECT_EQ(action.IsBlank() != 0, c.blank) << c.url;
        EXPECT_EQ(action.IsHttp() != 0, c.http) << c.url;
        EXPECT_EQ(action.IsAppScheme() != 0, c.app) << c.url;
        EXPECT_EQ(action.ToHttp(), c.httpForm) << c.url;
    }
}

TEST(UrlAction, OnlyTheProgramsTwoRequestsArePostedToTheBrowser)
{
    CUrlAction app("zelqapp:run", nullptr);
    EXPECT_FALSE(app.PostToBrowser());
    // The old scheme is recognised, but with a null browser the call still has to return false.
    CUrlAction noBrowser("zelqold://h/", nullptr);
    EXPECT_FALSE(noBrowser.PostToBrowser());
}

} // namespace
