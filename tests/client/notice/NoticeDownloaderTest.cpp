/*
 * Drives notice downloads from start to finish: a NoticeJob goes to StartNoticeDownload, a worker
 * fetches the file from a loopback server into a temporary folder, and the job's address is posted
 * back to a window. Posts arrive only while the test pumps messages, so the tests wait with
 * PumpUntil rather than sleep. RunningNoticeDownloads tells when the workers are done, which can
 * be later than the post. TakeNoticeText then reads the file and removes it. Tests that stop the
 * workers for good, or end the process under them, run in child processes.
 */
#include "client/notice/NoticeDownloader.h"

#include "client/notice/NoticeWorkers.h"
#include "platform/messages/MessageTarget.h"
#include "platform/messages/Messages.h"
#include "tests/support/EventLoop.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/ProxyDaemon.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHttpServer.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using testing_support::Gbk;
using testing_support::TestHttpServer;
using Reply = TestHttpServer::Reply;
using namespace std::chrono_literals;

namespace {

// Stands in for the frame: keeps what the workers post to it.
class FrameStandIn : public platform::MessageTarget {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        // wParam carries the job's bare address, with no share in its ownership. The pointer may
        // dangle by the time it is looked at, so the tests compare it and never follow it.
        if (message == WM_NOTIFY_FILE_READY)
            posted.push_back(reinterpret_cast<const NoticeJob*>(wParam));
        return 0;
    }
    std::vector<const NoticeJob*> posted;
};

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s)
{
    return testing_support::PumpUntil(done, static_cast<int>(limit.count()));
}

// Counts whatever is in the folder, so a temporary file left beside the notice is noticed too.
std::size_t FilesIn(const std::string& folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

NoticeDownloadSettings Timeout(unsigned ms)
{
    NoticeDownloadSettings settings;
    settings.timeoutMs = ms;
    return settings;
}

NoticeDownloadSettings Cap(std::size_t bytes)
{
    NoticeDownloadSettings settings;
    settings.maxBytes = bytes;
    return settings;
}

constexpr std::int32_t kGameId = 1001;
constexpr std::int32_t kRoomSerial = 5;
// Two slashes: the job's own path already starts with one, and the request is made with another
// after the host. A reply served under a single slash would not be found.
constexpr const char* kNoticePath = "//notify/game/1001.txt";

// Members are destroyed in reverse order: the frame first, then the server, then the folder. A
// test should see its workers finished before it returns, since they use all three.
class NoticeDownload : public testing::Test {
protected:
    std::shared_ptr<NoticeJob> Job(const std::string& host) const
    {
        return MakeNoticeJob(frame.Handle(), host, kGameId, temp.Path(), kRoomSerial);
    }
    std::shared_ptr<NoticeJob> Job() const { return Job(server.HostAndPort()); }
    // Room serial 5 and game 1001 make the name, so jobs from Job() all share this one local file.
    std::string LocalFile() const { return temp.File("5_1001.txt"); }

    // Runs the job to its end and checks that it came back to the frame.
    void RunToTheEnd(const std::shared_ptr<NoticeJob>& job, const NoticeDownloadSettings& settings = {})
    {
        // The frame serves several jobs in one test; posts of an earlier job would end the wait
        // below at once.
        frame.posted.clear();
        ASSERT_TRUE(StartNoticeDownload(job, settings));
        ASSERT_TRUE(PumpUntil([&] { return !frame.posted.empty(); })) << "the job was never posted back";
        EXPECT_EQ(frame.posted.size(), 1u);
        EXPECT_EQ(frame.posted.front(), job.get());
        // The post leaves the worker before the worker itself is finished, so its end is awaited
        // separately. Otherwise it could still be running when the caller looks at the folder or
        // starts another job.
        EXPECT_TRUE(PumpUntil([] { return RunningNoticeDownloads() == 0; }));
    }

    testing_support::TempDir temp;
    TestHttpServer server;
    FrameStandIn frame;
};

} // namespace

TEST_F(NoticeDownload, AWholeNoticeFileComesBackWithTheFlagAndItsText)
{
    // The tag that marks a notice file is recognised in any mix of case, and the text keeps it as
    // it was written.
    for (const std::string tag : { "<notify>", "<NOTIFY>", "<NoTiFy>" }) {
        SCOPED_TRACE(tag);
        const std::string text = tag + "今晚八点<a href=\"http://example.com/\">比赛</a>" + std::string(5000, '.');
        server.Serve(kNoticePath, text);
        const std::shared_ptr<NoticeJob> job = Job();
        RunToTheEnd(job);
        EXPECT_EQ(job->bDownloaded, 1);
        EXPECT_EQ(FilesIn(temp.Path()), 1u) << "the file, and no temporary one beside it";
        EXPECT_EQ(Gbk(testing_support::ReadFile(LocalFile())), Gbk(text));

        const std::optional<std::string> taken = TakeNoticeText(*job);
        ASSERT_TRUE(taken);
        EXPECT_EQ(Gbk(*taken), Gbk(text));
        EXPECT_EQ(FilesIn(temp.Path()), 0u) << "the file goes once its text is taken";
        EXPECT_FALSE(TakeNoticeText(*job)) << "a second take finds nothing";
    }
    // One request for each of the three tags: neither taking the text nor taking it twice asks the
    // server again.
    EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(NoticeDownload, ANewerFileReplacesTheOldOne)
{
    // The first text is deliberately not taken, so its file is still in place when the second
    // download has to put its own under the same name.
    server.Serve(kNoticePath, "<notify>first");
    const std::shared_ptr<NoticeJob> first = Job();
    RunToTheEnd(first);
    server.Serve(kNoticePath, "<notify>second");
    const std::shared_ptr<NoticeJob> second = Job();
    RunToTheEnd(second);
    EXPECT_EQ(FilesIn(temp.Path()), 1u);
    EXPECT_EQ(TakeNoticeText(*second), "<notify>second");
}

TEST_F(NoticeDownload, AFailedDownloadComesBackWithoutTheFlagAndLeavesNoFile)
{
    const std::string body = "<notify>" + std::string(3000, 'n');
    const std::string unused = "127.0.0.1:" + std::to_string(testing_support::UnusedLoopbackPort());
    struct Case {
        const char* name;
        std::optional<Reply> reply; // none: nothing served at the path (404)
        std::string host; // empty: the test server
        NoticeDownloadSettings settings {};
    };
    // The body is 3008 bytes, the 8-byte tag and 3000 letters, so it is cut or stalled about
    // halfway and is well over the cap of 1000. The row for the default cap goes over it by just
    // the 8 bytes of the tag. "<notif" is 6 bytes, too short to hold the tag. The server errors
    // carry a proper notice body, so only the status can make them fail.
    const Case cases[] = {
        { "not a notice file", Reply::Ok("<html><body>ad</body></html>"), "" },
        { "shorter than the tag", Reply::Ok("<notif"), "" },
        { "empty", Reply::Ok(""), "" },
        { "closed mid-body", Reply::ClosedAfter(body, 1500), "" },
        { "stalled mid-body", Reply::StalledAfter(body, 1500), "", Timeout(300) },
        { "over the cap", Reply::Ok("<notify>" + std::string(CNoticeFileWriter::kDefaultMaxBytes, 'x')), "" },
        { "over a smaller cap", Reply::Ok(body), "", Cap(1000) },
        { "not found", std::nullopt, "" },
        { "server error", Reply::WithStatus(500, body), "" },
        { "redirect", Reply::WithStatus(302, body), "" },
        { "nobody listening", Reply::Ok(body), unused },
        { "https host", Reply::Ok(body), "https://" + server.HostAndPort() },
        { "host with a blank", Reply::Ok(body), "bad host" },
        { "host that injects a header", Reply::Ok(body), server.HostAndPort() + "/x HTTP/1.0\r\nX-A: b\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server for each row, so the "not found" row can't be answered by a reply left
        // from an earlier one.
        TestHttpServer caseServer;
        if (c.reply)
            caseServer.Serve(kNoticePath, *c.reply);
        const std::shared_ptr<NoticeJob> job = MakeNoticeJob(
            frame.Handle(), c.host.empty() ? caseServer.HostAndPort() : c.host, kGameId, temp.Path(), kRoomSerial);
        const auto start = std::chrono::steady_clock::now();
        RunToTheEnd(job, c.settings);
        // Failures have to come back promptly as well: the stalled row ends by its own 300 ms
        // timeout, far below this limit.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        EXPECT_EQ(job->bDownloaded, 0);
        EXPECT_EQ(FilesIn(temp.Path()), 0u) << "no partial or temporary file stays";
        EXPECT_FALSE(TakeNoticeText(*job));
    }
}

TEST_F(NoticeDownload, AJobWithoutHostOrLocalFileIsPostedBackUndone)
{
    server.Serve(kNoticePath, "<notify>x");
    const std::shared_ptr<NoticeJob> noHost = Job("");
    RunToTheEnd(noHost);
    EXPECT_EQ(noHost->bDownloaded, 0);
    // A folder name of 300 bytes does not fit the job's field, which leaves the local file name
    // empty.
    const std::shared_ptr<NoticeJob> noFile
        = MakeNoticeJob(frame.Handle(), server.HostAndPort(), kGameId, std::string(300, 'd'), kRoomSerial);
    RunToTheEnd(noFile);
    EXPECT_EQ(noFile->bDownloaded, 0);
    // Both jobs are given up before anything is sent, yet each is still posted back, so the frame
    // hears of every job that was started.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(StartNoticeDownload(nullptr));
}

TEST_F(NoticeDownload, AWindowThatHasGoneGetsNoPostAndTheFileGoesWithTheJob)
{
    // Sends "<no" and holds the rest until ReleaseStalls, which pins the worker in the middle of
    // its download.
    server.Serve(kNoticePath, Reply::StalledAfter("<notify>late", 3));
    auto gone = std::make_unique<FrameStandIn>();
    const HWND goneHandle = gone->Handle();
    const std::shared_ptr<NoticeJob> job
        = MakeNoticeJob(goneHandle, server.HostAndPort(), kGameId, temp.Path(), kRoomSerial);
    ASSERT_TRUE(StartNoticeDownload(job));
    // The request must have arrived before the window goes; otherwise the worker might not have
    // started, and the test would not cover a window lost during a download.
    ASSERT_TRUE(PumpUntil([&] { return !server.Requests().empty(); }));
    gone.reset();
    server.ReleaseStalls();
    ASSERT_TRUE(PumpUntil([] { return RunningNoticeDownloads() == 0; }));
    // The flag tells that the file was complete, not that it is still there: with no window to
    // post to, it has been removed again.
    EXPECT_EQ(job->bDownloaded, 1) << "the file was whole";
    EXPECT_EQ(FilesIn(temp.Path()), 0u) << "nobody would ever take it";
    EXPECT_TRUE(frame.posted.empty());
}

TEST_F(NoticeDownload, AWorkerOutlivesTheFramesListSafely)
{
    server.Serve(kNoticePath, Reply::StalledAfter("<notify>late", 3));
    std::vector<std::shared_ptr<NoticeJob>> frameList { Job(), Job() };
    // Watches the job without keeping it alive. The bare address beside it serves only for
    // comparison after the job is freed.
    const std::weak_ptr<NoticeJob> watched = frameList.front();
    const NoticeJob* const address = frameList.front().get();
    for (const std::shared_ptr<NoticeJob>& job : frameList)
        ASSERT_TRUE(StartNoticeDownload(job));
    ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() == 2; }));
    // From here on the workers hold the only references to the two jobs.
    frameList.clear();
    EXPECT_FALSE(watched.expired()) << "the worker still holds its job";

    server.ReleaseStalls();
    ASSERT_TRUE(PumpUntil([&] { return frame.posted.size() == 2; }));
    // The posts alone don't prove the jobs are freed, as a worker may still hold its reference
    // just after posting; only its end does.
    ASSERT_TRUE(PumpUntil([] { return RunningNoticeDownloads() == 0; }));
    EXPECT_TRUE(watched.expired()) << "the last reference went with the worker";
    // The frame gets the address back only to look it up in its list, where it is no more.
    EXPECT_TRUE(frame.posted[0] == address || frame.posted[1] == address);
}

TEST_F(NoticeDownload, ManyDownloadsAtOnceEachComeBackOnce)
{
    server.Serve(kNoticePath, "<notify>same");
    std::vector<std::shared_ptr<NoticeJob>> jobs;
    for (int i = 0; i < 8; ++i) {
        // The room serial i gives each job a file of its own, 0_1001.txt to 7_1001.txt. With one
        // serial the eight would write and take the same file.
        jobs.push_back(MakeNoticeJob(frame.Handle(), server.HostAndPort(), kGameId, temp.Path(), i));
        ASSERT_TRUE(StartNoticeDownload(jobs.back()));
    }
    ASSERT_TRUE(PumpUntil([&] { return frame.posted.size() == jobs.size(); }));
    ASSERT_TRUE(PumpUntil([] { return RunningNoticeDownloads() == 0; }));
    for (const std::shared_ptr<NoticeJob>& job : jobs) {
        EXPECT_EQ(std::count(frame.posted.begin(), frame.posted.end(), job.get()), 1);
        EXPECT_EQ(TakeNoticeText(*job), "<notify>same");
    }
    EXPECT_EQ(FilesIn(temp.Path()), 0u);
}

// A download whose server answers three bytes and then nothing, started and
// on the wire.
struct StalledDownload {
    // Returns once the server has the request. The result of the start is not checked here: a test
    // has to look at RunningNoticeDownloads if it depends on it. The job is a temporary, so
    // afterwards only the worker keeps it alive.
    StalledDownload()
    {
        server.Serve(kNoticePath, Reply::StalledAfter("<notify>never", 3));
        StartNoticeDownload(Job());
        PumpUntil([this] { return !server.Requests().empty(); });
    }
    // Makes a new job on each call, which lets a test try another start after the workers have
    // been stopped.
    std::shared_ptr<NoticeJob> Job()
    {
        return MakeNoticeJob(frame.Handle(), server.HostAndPort(), kGameId, temp.Path(), kRoomSerial);
    }

    testing_support::TempDir temp;
    TestHttpServer server;
    FrameStandIn frame;
};

// The process may end while a download runs: at exit the workers are
// stopped, and none is left to post, log or write after that.
TEST(NoticeDownloadExit, TheProcessEndsCleanlyWhileADownloadRuns)
{
    // The threadsafe style runs the test program anew for the child instead of only forking, which
    // matters where threads may already exist. exit() does not destroy the local download, so its
    // worker is still waiting when the static objects go. Code 3 means there was no running
    // download to test; a crash on the way out fails the check for code 0.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StalledDownload download;
            // exit(): the static objects go, the download still waiting on the server.
            std::exit(RunningNoticeDownloads() == 1 ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

TEST(NoticeDownloadExit, StoppingEndsRunningDownloadsAndStartsNoMore)
{
    // Stopping is final for the process, since later starts are refused; in a child it can't spoil
    // the other tests. The server never releases its reply, so the end within 1 s comes from the
    // stop. Messages are pumped before looking at posted, because a post still in the queue would
    // otherwise go unseen.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StalledDownload download;
            const auto start = std::chrono::steady_clock::now();
            StopNoticeDownloads();
            const bool quick = std::chrono::steady_clock::now() - start < 1s;
            const bool none = RunningNoticeDownloads() == 0;
            const bool refused = !StartNoticeDownload(download.Job());
            platform::PumpMessages();
            const bool nothingPosted = download.frame.posted.empty();
            std::exit(
                quick && none && refused && nothingPosted && std::filesystem::is_empty(download.temp.Path()) ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

TEST(NoticeDownloadExit, AWorkerThatCannotStopInTimeIsKeptBehindTheGate)
{
    // The worker sleeps 300 ms, but StopAll waits only 50 ms for it and must return before 250 ms,
    // with the worker still asleep. The further 600 ms let it wake and try the gate before the
    // process exits.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::atomic<int> outcome { 0 };
            CNoticeWorkers::Instance().Start([](std::stop_token, CNoticeWorkers::Gate& gate) {
                // Deaf to the stop request, as a name look-up is.
                std::this_thread::sleep_for(300ms);
                // Outcome 1 means the gate still ran the work after the stop, 2 that it refused.
                // The initial 0 would mean the worker never got this far, so it fails the test as
                // well.
                outcome = gate.Run([] {}) ? 1 : 2;
            });
            const auto start = std::chrono::steady_clock::now();
            CNoticeWorkers::Instance().StopAll(50ms);
            const bool quick = std::chrono::steady_clock::now() - start < 250ms;
            std::this_thread::sleep_for(600ms);
            std::exit(quick && outcome == 2 ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}
