/*
 * Runs hall links over real Unix sockets and checks what a sender sees when the other side
 * answers, stalls, vanishes or sends bad frames, then checks where the endpoint files live. Most
 * link tests get a listener and both links from Connect, all in one process. Window handlers run
 * on a WindowThread of their own, so the test thread can block in a send while the handler works.
 * The endpoint tests steer the folder through environment variables.
 */
#include "HallPeer.h"
#include "platform/base/Sync.h"
#include "platform/hall/HallEndpoint.h"
#include "platform/messages/WindowMessages.h"
#include "tests/support/ScopedSetting.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>

using hall_test::Connect;
using hall_test::WindowThread;
using platform::CHallLink;
using namespace std::chrono_literals;

namespace {

constexpr UINT WM_HALL_GAME_WINDOW = 0x9105;
constexpr UINT WM_HALL_PLAYER_INFO = 0x9108;

// What a window's handler saw. The handler writes it on the window's thread and the test reads it
// on its own, both under the lock.
struct Seen {
    std::mutex lock;
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> messages;
    std::vector<std::uint8_t> record;
    std::uintptr_t recordType = 0;
    LPARAM recordFrom = 0;
    bool deliveredByLink = false;
};

// Polls every 5 ms and checks once more at the end, so a condition that came true during the last
// sleep still counts. The caller must not hold a lock the condition takes.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 3000ms)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(5ms);
    }
    return condition();
}

} // namespace

TEST(HallLink, SendWaitsForTheHallsReply)
{
    testing_support::TempDir folder;
    Seen seen;
    WindowThread hallWindow([&](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        std::lock_guard lock(seen.lock);
        seen.messages.emplace_back(message, wParam, lParam);
        return message == WM_HALL_GAME_WINDOW ? 77 : -5;
    });
    // The client link gets the first handle as its peer window, the hall link the second. No
    // window is made for 0x777, as nothing is delivered to it here.
    auto pair = Connect(folder, hallWindow.Handle(), 0x777);
    ASSERT_TRUE(pair.client && pair.hall);
    EXPECT_TRUE(pair.client->IsOpen());
    EXPECT_TRUE(pair.client->IsPeerWindow(hallWindow.Handle()));
    EXPECT_FALSE(pair.client->IsPeerWindow(hallWindow.Handle() + 1));

    LRESULT result = 0;
    ASSERT_TRUE(pair.client->SendMessageTimeout(
        hallWindow.Handle(), 0x777, WM_HALL_GAME_WINDOW, 0x777, 7, CHallLink::kSendTimeoutMs, &result));
    EXPECT_EQ(result, 77);
    // The -1 going out and the -5 coming back cross the socket as 32-bit words and must come out
    // negative.
    ASSERT_TRUE(pair.client->SendMessageTimeout(hallWindow.Handle(), 0x777, 0x9999, 1, -1, 2000, &result));
    EXPECT_EQ(result, -5) << "results keep their sign";
    EXPECT_TRUE(pair.client->PostMessage(hallWindow.Handle(), 0x777, WM_HALL_PLAYER_INFO, 0x777, 1001));
    // A post does not wait for the handler, so the third message may still be on its way. The two
    // sends were answered and are already recorded.
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(seen.lock);
        return seen.messages.size() == 3;
    }));
    std::lock_guard lock(seen.lock);
    EXPECT_EQ(seen.messages[0], std::make_tuple(WM_HALL_GAME_WINDOW, WPARAM { 0x777 }, LPARAM { 7 }));
    EXPECT_EQ(seen.messages[1], std::make_tuple(UINT { 0x9999 }, WPARAM { 1 }, LPARAM { -1 }));
    EXPECT_EQ(seen.messages[2], std::make_tuple(WM_HALL_PLAYER_INFO, WPARAM { 0x777 }, LPARAM { 1001 }));
}

TEST(HallLink, CopyDataReachesTheNamedWindowAsWmCopyData)
{
    testing_support::TempDir folder;
    Seen seen;
    // Connect needs the window's handle, so the handler is made before the link exists and reaches
    // it through this pointer, set before the first send.
    std::unique_ptr<CHallLink>* clientLink = nullptr;
    WindowThread frame([&](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message != WM_COPYDATA)
            return 0;
        // The record's address comes in wParam and the sender's window in lParam, the reverse of
        // the Win32 order.
        const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(wParam);
        std::lock_guard lock(seen.lock);
        seen.recordType = record->dwData;
        const auto* bytes = static_cast<const std::uint8_t*>(record->lpData);
        // Copied, because the test compares the bytes after the handler has returned.
        seen.record.assign(bytes, bytes + record->cbData);
        seen.recordFrom = lParam;
        seen.deliveredByLink = clientLink && (*clientLink)->IsDelivering(record);
        return 1;
    });
    auto pair = Connect(folder, 4660, frame.Handle());
    ASSERT_TRUE(pair.client && pair.hall);
    clientLink = &pair.client;

    // The pattern wraps at 256, so byte 37 holds 259 - 256 = 3; lost or shifted bytes would show
    // in the comparison.
    std::vector<std::uint8_t> record(3000);
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<std::uint8_t>(i * 7);
    LRESULT result = 0;
    ASSERT_TRUE(pair.hall->SendCopyData(frame.Handle(), 4660, 1, record, 2000, &result));
    EXPECT_EQ(result, 1);
    std::lock_guard lock(seen.lock);
    EXPECT_EQ(seen.recordType, 1u);
    EXPECT_EQ(seen.record, record);
    EXPECT_EQ(seen.recordFrom, 4660);
    EXPECT_TRUE(seen.deliveredByLink);

    COPYDATASTRUCT local;
    EXPECT_FALSE(pair.client->IsDelivering(&local)) << "a record from inside the program is not the link's";
}

TEST(HallLink, AFrameForAWindowThatIsGoneIsAnsweredWithZero)
{
    testing_support::TempDir folder;
    auto pair = Connect(folder, 4660, 0x777);
    ASSERT_TRUE(pair.client && pair.hall);
    // Starts at 99 so that the zero below must come from the answer.
    LRESULT result = 99;
    EXPECT_TRUE(pair.client->SendMessageTimeout(0x7FFFFFF0, 0x777, 0x9105, 0, 0, 2000, &result));
    EXPECT_EQ(result, 0);
}

TEST(HallLink, SendToAStalledHallTimesOut)
{
    testing_support::TempDir folder;
    // Starts unset and must stay set after Set, since the handler waits on it again for the second
    // send. Declared before the window, it outlives the thread that uses it.
    platform::Event release(true, false);
    WindowThread slowHall([&](UINT, WPARAM, LPARAM) -> LRESULT {
        // The limit lets the window's thread end even when a failed assertion leaves the test
        // before Set.
        release.Wait(3000);
        return 1;
    });
    auto pair = Connect(folder, slowHall.Handle(), 0x777);
    ASSERT_TRUE(pair.client && pair.hall);
    const auto start = std::chrono::steady_clock::now();
    LRESULT result = 5;
    EXPECT_FALSE(pair.client->SendMessageTimeout(slowHall.Handle(), 0x777, 0x9105, 0, 0, 300, &result));
    const auto waited = std::chrono::steady_clock::now() - start;
    // 10 ms of slack for timer rounding. The upper bound stays below the handler's 3000 ms, so the
    // time-out must have ended the send.
    EXPECT_GE(waited, 290ms);
    EXPECT_LT(waited, 2000ms);
    EXPECT_EQ(result, 5) << "no result without a reply";
    release.Set();
    EXPECT_TRUE(pair.client->IsOpen()) << "a late reply does not break the link";
    // One thread runs the handler, so this message is handled only after the stalled one has
    // returned.
    EXPECT_TRUE(pair.client->SendMessageTimeout(slowHall.Handle(), 0x777, 0x9105, 0, 0, 2000, &result));
    EXPECT_EQ(result, 1);
}

TEST(HallLink, SendToAPeerThatNeverReadsTimesOut)
{
    testing_support::TempDir folder;
    // A raw hall that accepts and then does nothing at all.
    auto listener = platform::CHallListener::ListenPath(folder.File("hall-2.sock"));
    ASSERT_TRUE(listener);
    // Accept is not called: the kernel completes the connection from the listen queue, so the link
    // opens though nobody reads it.
    auto client = CHallLink::ConnectPath(listener->Path(), 4660);
    ASSERT_TRUE(client);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client->SendMessageTimeout(4660, 0x777, 0x9105, 0, 0, 200));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 190ms);
}

TEST(HallLink, PeerGoneClosesTheLink)
{
    testing_support::TempDir folder;
    platform::Event release(true, false);
    WindowThread stalledHall([&](UINT, WPARAM, LPARAM) -> LRESULT {
        release.Wait(5000);
        return 1;
    });
    auto pair = Connect(folder, 4660, 0x777);
    ASSERT_TRUE(pair.client && pair.hall);
    // Atomic, so the count holds up whichever thread runs the closed handler.
    std::atomic<int> closedCalls { 0 };
    pair.client->SetClosedHandler([&] { ++closedCalls; });

    // A send in flight when the hall goes ends then, not at its time-out.
    std::thread vanish([&] {
        // Gives the send below time to be under way before the hall closes.
        std::this_thread::sleep_for(100ms);
        pair.hall->Close();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(pair.client->SendMessageTimeout(stalledHall.Handle(), 0x777, 0x9105, 0, 0, 10000));
    // Well under the handler's 5000 ms and the send's 10000 ms, so only the closing can have ended
    // the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3000ms);
    // Joined before the reset below, because that thread uses pair.hall.
    vanish.join();
    release.Set();
    pair.hall.reset();
    EXPECT_TRUE(WaitUntil([&] { return !pair.client->IsOpen(); }));
    EXPECT_FALSE(pair.client->IsPeerWindow(4660));
    // Awaited separately from IsOpen, as the link may read as closed before its handler has run.
    EXPECT_TRUE(WaitUntil([&] { return closedCalls.load() == 1; }));
    EXPECT_FALSE(pair.client->PostMessage(4660, 0x777, 0x9108, 0, 0));
    EXPECT_FALSE(pair.client->SendMessageTimeout(4660, 0x777, 0x9105, 0, 0, 1000));
}

TEST(HallLink, OversizedFrameClosesTheLink)
{
    testing_support::TempDir folder;
    // A raw hall: listens and accepts without a link of its own.
    const std::string path = folder.File("hall-3.sock");
    platform::SocketHandle listening(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(listening.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening.Get(), 1), 0);
    // Succeeds before the accept below because the socket already listens, so one thread can play
    // both sides.
    auto client = CHallLink::ConnectPath(path, 4660);
    ASSERT_TRUE(client);
    platform::SocketHandle hall(::accept(listening.Get(), nullptr, nullptr));
    ASSERT_TRUE(hall.Valid());

    // A malformed frame is dropped and the link stays; a size above 1 MiB ends it.
    const std::uint32_t unknownKind[] = { 20, 9, 0, 0, 0, 0 };
    // The words go out in the machine's own order, which matches the frame layout on little-endian
    // machines. MSG_NOSIGNAL turns a closed peer into a failed assertion instead of a fatal
    // SIGPIPE.
    ASSERT_EQ(::send(hall.Get(), unknownKind, sizeof unknownKind, MSG_NOSIGNAL), ssize_t(sizeof unknownKind));
    // Staying open gives no event to wait for, so the link simply gets 50 ms to read the frame.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(client->IsOpen());
    const std::uint32_t oversized[] = { (1u << 20) + 1, 1, 0, 0, 0, 1 };
    ASSERT_EQ(::send(hall.Get(), oversized, sizeof oversized, MSG_NOSIGNAL), ssize_t(sizeof oversized));
    EXPECT_TRUE(WaitUntil([&] { return !client->IsOpen(); }));
}

TEST(HallLink, RecordTooLargeForAFrameIsRefusedBySender)
{
    testing_support::TempDir folder;
    auto pair = Connect(folder, 4660, 0x777);
    ASSERT_TRUE(pair.client && pair.hall);
    // The record alone fills the limit; with the 20 bytes of words that the size also counts it
    // would come to 1048596.
    std::vector<std::uint8_t> huge(1u << 20);
    EXPECT_FALSE(pair.hall->SendCopyData(0x777, 4660, 1, huge, 500));
    // Had the frame gone out, its size would have closed the client's link.
    EXPECT_TRUE(pair.client->IsOpen());
}

TEST(HallEndpoint, FolderAndPathFollowTheRuntimeFolder)
{
    testing_support::TempDir runtime;
    // Cleared because it takes precedence over XDG_RUNTIME_DIR and may be set where the tests run.
    const testing_support::ScopedEnvironmentVariable noHallFolder("GAMEHALL_RUNTIME_DIR", nullptr);
    const testing_support::ScopedEnvironmentVariable runtimeFolder("XDG_RUNTIME_DIR", runtime.Path());
    EXPECT_EQ(platform::HallEndpointFolder(), runtime.Path() + "gamehall/");
    EXPECT_EQ(platform::HallEndpointPath(4660), runtime.Path() + "gamehall/hall-4660.sock");
    EXPECT_TRUE(platform::PrepareHallEndpointFolder(platform::HallEndpointFolder()));
    struct stat info { };
    ASSERT_EQ(::stat(platform::HallEndpointFolder().c_str(), &info), 0);
    // The mask drops the file type bits; what remains must grant access to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Through the endpoint names, as the hall and the client find each other.
    auto listener = platform::CHallListener::Listen(4660);
    ASSERT_TRUE(listener);
    auto client = CHallLink::Connect(4660);
    ASSERT_TRUE(client);
    // The link takes its peer window from the number it connects to, the one in hall-4660.sock.
    EXPECT_EQ(client->PeerWindow(), 4660u);
    EXPECT_FALSE(CHallLink::Connect(4661)) << "no hall listens as 4661";

    ::chmod(platform::HallEndpointFolder().c_str(), 0755);
    EXPECT_FALSE(platform::PrepareHallEndpointFolder(platform::HallEndpointFolder()))
        << "a folder others can open is refused";
    const testing_support::ScopedEnvironmentVariable noRuntimeFolder("XDG_RUNTIME_DIR", nullptr);
    // With neither variable set, the user id in the name gives each user a separate folder under
    // /tmp.
    EXPECT_EQ(platform::HallEndpointFolder(), "/tmp/gamehall-" + std::to_string(::getuid()) + "/");
}

TEST(HallEndpoint, AHallsOwnFolderComesBeforeTheRuntimeFolder)
{
    // Two halls side by side both listen as their first window: only folders
    // of their own keep them apart.
    testing_support::TempDir runtime, first, second;
    const testing_support::ScopedEnvironmentVariable runtimeFolder("XDG_RUNTIME_DIR", runtime.Path());
    // Neither created here nor ended with a slash: HallEndpointFolder adds the slash and Listen
    // has to make the folder.
    const std::string firstFolder = first.Path() + "endpoint";
    const testing_support::ScopedEnvironmentVariable hallFolder("GAMEHALL_RUNTIME_DIR", firstFolder);
    EXPECT_EQ(platform::HallEndpointFolder(), firstFolder + "/");
    auto firstHall = platform::CHallListener::Listen(4660);
    ASSERT_TRUE(firstHall);
    // The folder is looked up at each call, so the change steers the next Listen and Connect while
    // the first hall keeps its socket.
    hallFolder.Set(second.Path());
    auto secondHall = platform::CHallListener::Listen(4660);
    ASSERT_TRUE(secondHall) << "the second hall's endpoint is its own";
    EXPECT_NE(secondHall->Path(), firstHall->Path());
    EXPECT_TRUE(CHallLink::Connect(4660)) << "a client finds the hall of its own folder";
    hallFolder.Set("");
    EXPECT_EQ(platform::HallEndpointFolder(), runtime.Path() + "gamehall/") << "an empty variable counts as unset";
}
