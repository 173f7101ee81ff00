// The web view in a program that does not link the engine: nothing of the
// engine is mapped until a view navigates; the engine's module, loaded then
// (long after the application started), shows pages and still hands the
// program's scheme to the hook; and a module that cannot be loaded, or an
// engine switched off for diagnosis, leaves the view empty with the reason in
// the log.
#include "platform/browser/EngineModuleLoader.h"
#include "platform/browser/WebView.h"

#include "foundation/DailyLog.h"
#include "platform/base/Paths.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ScopedEngineModuleCandidates.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHttpServer.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using platform::browser::LinkInfo;
using platform::browser::NavigationRequest;
using testing_support::PumpFor;
using testing_support::PumpUntil;
using testing_support::TempDir;
using testing_support::TestHttpServer;

namespace {

constexpr int kLoadMs = 60000;

// The libraries that come with the engine, by the names they are mapped under.
const std::vector<std::string> kEngineLibraries = { "libQt6WebEngineCore", "libQt6Quick", "libGLX_mesa", "libLLVM",
    "libmjwebengine" };

std::vector<std::string> MappedEngineLibraries()
{
    std::ifstream maps("/proc/self/maps");
    const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    std::vector<std::string> found;
    for (const std::string& name : kEngineLibraries)
        if (text.find(name) != std::string::npos)
            found.push_back(name);
    return found;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

class RecordingView final : public platform::browser::WebView {
public:
    std::vector<NavigationRequest> asked;
    std::vector<std::string> completed;
    std::vector<std::pair<std::string, int>> failed;

protected:
    bool OnBeforeNavigate(const NavigationRequest& request) override
    {
        asked.push_back(request);
        return true;
    }
    void OnDocumentComplete(const std::string& url) override { completed.push_back(url); }
    void OnNavigateError(const std::string& url, int code) override { failed.emplace_back(url, code); }
};

// A fresh process for what the first navigation of the process decides: the
// statement runs in a child started anew, which says "ok" and exits 0 when
// every check held, or says what did not.
class FreshProcessTest : public testing::Test {
protected:
    FreshProcessTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    [[noreturn]] static void Finish(const std::string& fault)
    {
        std::fputs(fault.empty() ? "ok\n" : (fault + "\n").c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(fault.empty() ? 0 : 1);
    }
};

// What a view that has never navigated answers, which is also all a view
// answers when the engine cannot be had: an empty document, answered later
// as the engine would, never at once inside the call.
std::string EmptyDocumentFault(RecordingView& view)
{
    std::optional<std::vector<LinkInfo>> links;
    std::optional<std::string> text;
    std::optional<int> clicked;
    view.ReadLinks([&](std::vector<LinkInfo> got) { links = std::move(got); });
    view.ReadText([&](std::string got) { text = std::move(got); });
    view.ClickLinksByText("x", [&](int count) { clicked = count; });
    view.StopLoading();
    if (links || text || clicked)
        return "an answer came inside the call";
    if (!PumpUntil([&] { return links && text && clicked; }, kLoadMs))
        return "no answer came";
    if (!links->empty() || !text->empty() || *clicked != 0)
        return "the answers are not those of an empty document";
    if (view.HasDocument() || !view.CurrentUrl().empty() || view.page() != nullptr)
        return "the view claims a document";
    return {};
}

// Child: a view shown and asked, never navigated.
std::string NeverNavigatedFault()
{
    RecordingView view;
    view.resize(400, 300);
    view.show();
    PumpFor(200);
    std::string fault = EmptyDocumentFault(view);
    if (fault.empty() && !MappedEngineLibraries().empty())
        fault = "mapped: " + Joined(MappedEngineLibraries());
    return fault;
}

// A view shown and navigated (to a page the server would serve) where the
// engine is not to be had: it shows nothing, reports no navigation, asks
// the server for nothing, maps nothing of the engine, and the log says why
// with each of the texts given.
std::string EmptyAfterNavigationFault(const TempDir& folder, const std::vector<std::string>& said)
{
    const testing_support::ScopedProgramFolder programFolder(folder.Path());
    InitLog("Browser", LOG_CRLF | LOG_FILE);
    TestHttpServer server;
    server.Serve("/index.html", TestHttpServer::Reply::Html("<p>page</p>"));
    RecordingView view;
    view.show();
    view.Navigate("http://" + server.HostAndPort() + "/index.html");
    PumpFor(200);
    const std::string fault = EmptyDocumentFault(view);
    if (!fault.empty())
        return fault;
    if (!view.asked.empty() || !view.completed.empty() || !view.failed.empty())
        return "the view reported a navigation";
    if (!server.Requests().empty())
        return "the page was asked for";
    if (!MappedEngineLibraries().empty())
        return "mapped: " + Joined(MappedEngineLibraries());
    std::string log;
    const QString path = QString::fromStdString(folder.Path());
    for (const QString& name : QDir(path).entryList({ "Browser*.log" })) {
        QFile file(path + name);
        if (file.open(QIODevice::ReadOnly))
            log += file.readAll().toStdString();
    }
    for (const std::string& text : said)
        if (log.find(text) == std::string::npos)
            return "the log does not say \"" + text + "\": " + log;
    return {};
}

// Child: a view that navigates where the module cannot be found.
std::string WithoutModuleFault()
{
    const TempDir folder;
    const std::string module = folder.File("libmjwebengine.so");
    const testing_support::ScopedEngineModuleCandidates candidates({ module });
    return EmptyAfterNavigationFault(folder, { "web engine cannot be loaded", module + ": no such file" });
}

// Child: a view that navigates in a client started without the engine, for
// telling the client's own memory from the engine's; the module is there.
std::string EngineSwitchedOffFault()
{
    const TempDir folder;
    const testing_support::ScopedEnvironmentVariable off("MJ_NO_WEB_ENGINE", "1");
    return EmptyAfterNavigationFault(folder, { "web engine cannot be loaded", "MJ_NO_WEB_ENGINE is set" });
}

// Child: navigations made while the engine loads. The last one given goes;
// one stopped before the engine came never does.
std::string WhileLoadingFault()
{
    TestHttpServer server;
    for (const char* path : { "/first.html", "/second.html", "/stopped.html" })
        server.Serve(path, TestHttpServer::Reply::Html("<p>page</p>"));
    const std::string base = "http://" + server.HostAndPort();
    RecordingView view;
    view.show();
    view.Navigate(base + "/first.html");
    view.Navigate(base + "/second.html");
    RecordingView stopped;
    stopped.Navigate(base + "/stopped.html");
    stopped.StopLoading();
    if (view.page() != nullptr)
        return "the engine was there at once";
    if (!PumpUntil([&] { return !view.completed.empty(); }, kLoadMs))
        return "no page came";
    PumpFor(300);
    if (view.completed != std::vector<std::string> { base + "/second.html" })
        return "completed: " + Joined(view.completed);
    for (const std::string& head : server.Requests())
        if (head.find("/first.html") != std::string::npos || head.find("/stopped.html") != std::string::npos)
            return "requested: " + head.substr(0, head.find('\r'));
    if (stopped.page() != nullptr || !stopped.asked.empty())
        return "the stopped view navigated";
    return {};
}

TEST_F(FreshProcessTest, WhileTheEngineLoadsTheLastNavigationGivenGoesAndAStoppedOneNever)
{
    EXPECT_EXIT(Finish(WhileLoadingFault()), testing::ExitedWithCode(0), "(^|\n)ok\n");
}

TEST_F(FreshProcessTest, AViewThatNeverNavigatesMapsNothingOfTheEngine)
{
    EXPECT_EXIT(Finish(NeverNavigatedFault()), testing::ExitedWithCode(0), "(^|\n)ok\n");
}

TEST_F(FreshProcessTest, WithoutItsModuleTheViewShowsNothingAndTheLogSaysWhy)
{
    EXPECT_EXIT(Finish(WithoutModuleFault()), testing::ExitedWithCode(0), "(^|\n)ok\n");
}

TEST_F(FreshProcessTest, SwitchedOffByTheEnvironmentTheEngineIsNeverLoadedThoughItsModuleIsThere)
{
    EXPECT_EXIT(Finish(EngineSwitchedOffFault()), testing::ExitedWithCode(0), "(^|\n)ok\n");
}

TEST(EngineModuleLoaderTest, EachCandidateThatIsNoModuleIsPassedOverWithItsReason)
{
    const TempDir folder;
    testing_support::WriteFile(folder.File("text.so"), "not a library");
    const std::string missing = folder.File("missing.so");
    const std::string text = folder.File("text.so");
    const std::string foreign = MJ_SAMPLE_LIBRARY_NEWER; // a library, but of another interface

    std::string why;
    EXPECT_EQ(platform::browser::LoadEngineModule({ missing, text, foreign }, why), nullptr);
    EXPECT_NE(why.find(missing + ": no such file"), std::string::npos) << why;
    EXPECT_NE(why.find(text + ": "), std::string::npos) << why;
    EXPECT_NE(why.find(foreign + ": no mj_webengine_module"), std::string::npos) << why;

    EXPECT_EQ(platform::browser::LoadEngineModule({}, why), nullptr);
    EXPECT_FALSE(why.empty());

    std::vector<std::string> candidates = { missing };
    for (const std::string& found : platform::browser::EngineModuleCandidates())
        candidates.push_back(found);
    const platform::browser::engine::Module* module = platform::browser::LoadEngineModule(candidates, why);
    ASSERT_NE(module, nullptr) << why;
    EXPECT_TRUE(why.empty()) << why;
    EXPECT_EQ(module->interfaceVersion, platform::browser::engine::kInterfaceVersion);
}

TEST(LateEngineTest, TheEngineLoadedAfterTheApplicationShowsAPageAndHandsTheProgramsSchemeToTheHook)
{
    std::vector<std::string> warnings;
    static std::vector<std::string>* seen = nullptr;
    seen = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        // The engine says this whenever GL is off, as it is here by design, however it was loaded.
        if (type != QtDebugMsg && type != QtInfoMsg && seen != nullptr
            && text.trimmed() != QLatin1String("No suitable graphics backend found"))
            seen->push_back(text.toStdString());
    });

    TestHttpServer server;
    server.Serve("/index.html",
        TestHttpServer::Reply::Html("<html><body><a href=\"lateapp://127.0.0.1/x?y=1\">app</a></body></html>"));
    const std::string address = "http://" + server.HostAndPort() + "/index.html";
    {
        RecordingView view;
        view.resize(400, 300);
        view.show();
        view.Navigate(address);
        ASSERT_TRUE(PumpUntil([&] { return !view.completed.empty(); }, kLoadMs));
        EXPECT_EQ(view.completed.back(), address);
        EXPECT_TRUE(view.HasDocument());
        ASSERT_NE(view.page(), nullptr);

        std::optional<int> clicked;
        view.ClickLinksByText("app", [&](int count) { clicked = count; });
        ASSERT_TRUE(PumpUntil([&] { return clicked.has_value(); }, kLoadMs));
        EXPECT_EQ(*clicked, 1);
        ASSERT_TRUE(PumpUntil([&] { return view.asked.back().url == "lateapp://127.0.0.1/x?y=1"; }, kLoadMs))
            << "the program's scheme is a navigation the hook sees";
        EXPECT_EQ(view.asked.back().kind, NavigationRequest::Kind::LinkClicked);
        // Let through, it is refused rather than handed to the desktop or shown.
        ASSERT_TRUE(PumpUntil([&] { return !view.failed.empty(); }, kLoadMs));
        EXPECT_EQ(view.failed.back().first, "lateapp://127.0.0.1/x?y=1");
    }
    PumpFor(200);
    qInstallMessageHandler(previous);
    seen = nullptr;
    EXPECT_TRUE(warnings.empty()) << Joined(warnings);
}

} // namespace
