// What the browser-control tests share: an application whose hall signs
// every address with "test-sign", "keys.ini" with the allow-list key, the
// hall's allow-list naming the listed server (not the other one), a dialog
// whose static control the browser replaces, and an opener that records the
// addresses opened outside.
#pragma once

#include "client/app/GameApp.h"
#include "client/panes/AppHtmlCtrl.h"
#include "platform/ui/Dialog.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace panes_testing {

inline constexpr int kLoadMs = 60000;
inline constexpr int kBrowserId = 1201;
inline constexpr int kButtonId = 1202;

class SigningApp final : public CGameApp {
public:
    SigningApp();
    std::string BuildSignedUrl(const std::string& url, int sign) override;
};

class BrowserPaneFixture : public testing::Test {
protected:
    BrowserPaneFixture();
    ~BrowserPaneFixture() override;

    // The control in the dialog's place for it, the filter on or off.
    CAppHtmlCtrl& Html(bool filter);
    std::string Listed(const std::string& path) const;
    std::string Unlisted(const std::string& path) const;
    // Serves a page (GBK source, sent as UTF-8) on the listed server and loads it.
    void Load(const std::string& path, const std::string& html);
    int Click(const std::string& text);
    // The addresses the opener was given so far.
    std::vector<std::string> Opened() const;
    static bool Requested(const testing_support::TestHttpServer& server, const std::string& pathAndQuery);

    testing_support::TempDir folder;
    testing_support::ScopedProgramFolder programFolder { folder.Path() };
    testing_support::ScopedEnvironmentVariable systemFolder { "GAMEHALL_SYSTEM_DIR", folder.Path() + "no-hall/" };
    testing_support::ScopedEnvironmentVariable runtimeFolder { "XDG_RUNTIME_DIR", folder.Path() };
    testing_support::TestHttpServer listed;
    testing_support::TestHttpServer unlisted;
    std::unique_ptr<SigningApp> app;
    std::unique_ptr<platform::ui::Dialog> dialog;
    CAppHtmlCtrl* html = nullptr; // the dialog's

private:
    std::string m_openedFile;
    std::optional<testing_support::ScopedWebOpener> m_webOpener;
};

} // namespace panes_testing
