/*
 * Gives each test a temporary folder with a key file, an allow-list sealed with that key and a
 * script that records addresses, then an application and a modeless dialog. A test calls Html
 * first, since it sets the html pointer that Load and Click use. Both pump the event loop until
 * the control has answered or kLoadMs is over. Opened and Requested then show the effects, from
 * the script's file and a server's request heads.
 */
#include "tests/client/panes/BrowserPaneFixture.h"

#include "client/hall/SignedUrl.h"
#include "platform/base/GbkText.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "tests/support/EventLoop.h"
#include "tools/test-hall/HallFolder.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace panes_testing {

namespace {

// Written to keys.ini as hex and used to seal domain.dat; both must come from this one array, or
// the list cannot be read back.
const CKeySettings::Key kAllowListKey
    = { 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07, 0x18, 0x29, 0x3A, 0x4B, 0x5C, 0x6D, 0x7E, 0x8F, 0x90 };

const platform::ui::ControlTemplate kControls[] = {
    { kBrowserId, platform::ui::ControlKind::Static, "", 5, 5, 200, 120 },
    { kButtonId, platform::ui::ControlKind::Button, "OK", 5, 130, 50, 14 },
};
const platform::ui::DialogTemplate kTemplate { 950, "Browser", 210, 150, 0, "宋体", 9, kControls };

std::string Hex(const CKeySettings::Key& key)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const std::uint8_t byte : key) {
        // High half first and zeros kept: 0x07 gives "07", so 16 bytes make 32 digits.
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

} // namespace

SigningApp::SigningApp()
    : CGameApp("Korvo", 21393, 4, 0)
{
}

std::string SigningApp::BuildSignedUrl(const std::string& url, int sign)
{
    // The leading :: reaches the free function; without it the name would find this member, which
    // takes other arguments.
    return ::BuildSignedUrl(url, sign != 0, GetUserId(), [] { return std::string("test-sign"); });
}

BrowserPaneFixture::BrowserPaneFixture()
{
    testing_support::WriteFile(folder.File("keys.ini"), "[KEYS]\r\nAllowListKey=" + Hex(kAllowListKey) + "\r\n");
    ::chmod(folder.File("keys.ini").c_str(), 0600);
    testing_support::WriteFile(folder.File("domain.dat"), [this] {
        const std::vector<std::uint8_t> bytes
            = test_hall::CHallFolder::EncodeAllowList({ "other.example", listed.HostAndPort() }, kAllowListKey);
        return std::string(bytes.begin(), bytes.end());
    }());

    m_openedFile = folder.File("opened.txt");
    const std::string opener = folder.File("opener.sh");
    // ">>" adds one line per run, so earlier addresses stay in the file.
    testing_support::WriteFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + m_openedFile + "\"\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    m_webOpener.emplace(opener);

    app = std::make_unique<SigningApp>();
    EXPECT_EQ(app->ParseHallCommandLine("1001|127.0.0.1|7|65537|0|10001|3|2|0"), 1);
    dialog = std::make_unique<platform::ui::Dialog>(kTemplate);
    dialog->CreateModeless();
    dialog->show();
}

BrowserPaneFixture::~BrowserPaneFixture()
{
    // Frees the control along with the dialog. The loop then runs once more while the application,
    // the servers and the folder still exist, as members go only after this body.
    dialog.reset();
    testing_support::PumpFor(50);
}

CAppHtmlCtrl& BrowserPaneFixture::Html(bool filter)
{
    auto control = std::make_unique<CAppHtmlCtrl>();
    EXPECT_TRUE(control->CreateFromStatic(kBrowserId, dialog.get()));
    html = control.release(); // the dialog's now
    html->EnableHostFilter(filter ? TRUE : FALSE);
    // The file was written as "domain.dat", so it is found only by a lookup that ignores case.
    html->SetAllowListFile(folder.Path() + "Domain.dat");
    return *html;
}

std::string BrowserPaneFixture::Listed(const std::string& path) const
{
    return "http://" + listed.HostAndPort() + path;
}

std::string BrowserPaneFixture::Unlisted(const std::string& path) const
{
    return "http://" + unlisted.HostAndPort() + path;
}

void BrowserPaneFixture::Load(const std::string& path, const std::string& page)
{
    listed.Serve(path, testing_support::TestHttpServer::Reply::Html(platform::GbkToUtf8(page)));
    html->Navigate(Listed(path));
    // The address is compared too, because a document may still be there from the page loaded
    // before.
    ASSERT_TRUE(
        testing_support::PumpUntil([&] { return html->HasDocument() && html->CurrentUrl() == Listed(path); }, kLoadMs))
        << path;
}

int BrowserPaneFixture::Click(const std::string& text)
{
    std::optional<int> clicked;
    html->ClickElementByText(text, [&](int count) { clicked = count; });
    EXPECT_TRUE(testing_support::PumpUntil([&] { return clicked.has_value(); }, kLoadMs));
    // -1 says that no answer came in time, which a count of 0 does not.
    return clicked.value_or(-1);
}

std::vector<std::string> BrowserPaneFixture::Opened() const
{
    std::vector<std::string> lines;
    if (!std::filesystem::exists(m_openedFile))
        return lines;
    std::istringstream text(testing_support::ReadFile(m_openedFile));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    // Sorted, so tests compare the addresses and their number, not the order of opening.
    std::sort(lines.begin(), lines.end());
    return lines;
}

bool BrowserPaneFixture::Requested(const testing_support::TestHttpServer& server, const std::string& pathAndQuery)
{
    const std::vector<std::string> heads = server.Requests();
    // The blank after the target ends the match: "/a" does not match a request for "/a?uid=5".
    return std::any_of(heads.begin(), heads.end(),
        [&](const std::string& head) { return head.rfind("GET " + pathAndQuery + " ", 0) == 0; });
}

} // namespace panes_testing
