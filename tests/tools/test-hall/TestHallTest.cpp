// The test hall against a small stand-in client: a window on a message
// thread of its own that connects to the hall link, deciphers the hall's
// records and answers as the client does.
#include "tools/test-hall/TestHall.h"

#include "client/hall/EnterTableRecord.h"
#include "client/hall/HallCommandLine.h"
#include "client/hall/HallRecordCipher.h"
#include "client/hall/HallRecordTypes.h"
#include "client/hall/HallRecords.h"
#include "platform/hall/HallLink.h"
#include "platform/messages/MessageTarget.h"
#include "platform/messages/MessageThread.h"
#include "platform/messages/WindowMessages.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>

using test_hall::CTestHall;
using test_hall::HallTable;
using test_hall::TestHallSettings;

namespace {

// Shared by both ends: Settings gives it to the hall for enciphering and Target opens the records
// with it. With two different keys no record would be stored and the waits would run out.
const CKeySettings::Key kHallKey = { 0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 1, 3, 5, 7, 9, 11, 13, 15 };
constexpr std::int32_t kUser = 10001;
constexpr std::int32_t kTable = 3;
// The upper limit of a wait, not a delay: the waits on a condition return as soon as it holds, so
// only a failing test takes the whole ten seconds.
constexpr DWORD kWaitMs = 10000;

struct Received {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> payload; // deciphered
};

// The client's main window as far as the hall can tell.
class StandInClient : public platform::MessageThread {
public:
    StandInClient() { EXPECT_TRUE(Start()); }
    // The wait for the thread has no limit because its Target writes to m_records under m_lock,
    // and those members are destroyed right after this body.
    ~StandInClient() override { Quit(INFINITE); }
    HWND Window() const { return m_window; }

    // Searches the whole list and removes nothing, so a record that came before the call is found
    // at once and a second call for the same type can return the same record. With several of one
    // type the latest wins. Empty when the time runs out.
    std::optional<Received> WaitForRecord(std::uint32_t type, DWORD timeoutMs = kWaitMs)
    {
        std::unique_lock lock(m_lock);
        std::optional<Received> found;
        m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (const Received& record : m_records)
                if (record.type == type)
                    found = record;
            return found.has_value();
        });
        return found;
    }
    std::size_t RecordCount()
    {
        std::lock_guard lock(m_lock);
        return m_records.size();
    }

protected:
    // The target is made here and released in ExitInstance, so its window lives within the run of
    // the message thread and not within the constructor and destructor of the client.
    bool InitInstance() override
    {
        m_target = std::make_unique<Target>(*this);
        m_window = m_target->Handle();
        return true;
    }
    int ExitInstance(int exitCode) override
    {
        m_target.reset();
        return exitCode;
    }

private:
    class Target : public platform::MessageTarget {
    public:
        explicit Target(StandInClient& owner)
            : m_owner(owner)
        {
        }
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
        {
            if (message != WM_COPYDATA)
                return 0;
            const auto& record = *reinterpret_cast<const COPYDATASTRUCT*>(wParam);
            const auto type = static_cast<std::uint32_t>(record.dwData);
            // The record's type goes into the opening along with the key and the bytes. A record
            // that does not open is answered with 0 and not stored, so a test sees it as a record
            // that never came.
            auto opened
                = OpenHallRecord(type, { static_cast<const std::uint8_t*>(record.lpData), record.cbData }, &kHallKey);
            if (!opened)
                return 0;
            // Taken only after the deciphering, so a waiting test is held up just for the push.
            // The lock pairs with the predicate in WaitForRecord, which reads the list under it.
            std::lock_guard lock(m_owner.m_lock);
            m_owner.m_records.push_back({ type, std::move(*opened) });
            m_owner.m_changed.notify_all();
            return 1;
        }

    private:
        StandInClient& m_owner;
    };

    std::unique_ptr<Target> m_target;
    HWND m_window = 0;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Received> m_records;
};

// The table and the launch data describe the same seat, so user, table number and chair 2 must
// agree in both. The socket lies in the test's own temporary folder, which keeps the endpoints of
// two tests apart.
TestHallSettings Settings(const testing_support::TempDir& folder)
{
    TestHallSettings settings;
    settings.table = HallTable::FourPlayers(kUser, kTable, 2, false);
    settings.launch.nGameId = 1001;
    settings.launch.nUserId = kUser;
    settings.launch.nTableNo = kTable;
    settings.launch.nChair = 2;
    settings.hallKey = kHallKey;
    settings.signature = "sig-of-10001";
    settings.socketPath = folder.File("hall.sock");
    return settings;
}

// The client's side of the start: connect and name the main window.
std::unique_ptr<platform::CHallLink> ConnectAndAnnounce(CTestHall& hall, StandInClient& client)
{
    std::string error;
    auto link = platform::CHallLink::ConnectPath(hall.SocketPath(), hall.Window(), &error);
    EXPECT_TRUE(link) << error;
    if (!link)
        return link;
    EXPECT_TRUE(hall.WaitForClient(kWaitMs));
    LRESULT result = 0;
    // The client's window goes in twice, as the sender and as the message's first parameter, with
    // the table number as the second. The hall sends its enter record only after this message, so
    // the tests that wait for that record depend on it.
    EXPECT_TRUE(link->SendMessageTimeout(hall.Window(), client.Window(), WM_HALL_GAME_WINDOW, client.Window(), kTable,
        platform::CHallLink::kSendTimeoutMs, &result));
    return link;
}

// Polls until the condition holds or the wait ends; whether it holds.
template <typename Condition> bool WaitUntil(Condition condition, int pollMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!condition() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    // Asked once more after the loop, so that a condition which came true during the last sleep
    // still counts.
    return condition();
}

// A hall on its own socket folder and a stand-in client beside it.
class TestHall : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(hall.Ok()) << hall.Error(); }
    // The client connects and names its window, as every client start does.
    void Connect()
    {
        // A failed connection gives a null link, which the next line turns into a fatal failure.
        // That ends only this function, so the tests wrap the call in ASSERT_NO_FATAL_FAILURE to
        // stop as well.
        link = ConnectAndAnnounce(hall, client);
        ASSERT_TRUE(link);
    }

    // The order of these members matters: the hall's settings read the folder, so it comes first.
    // Destruction runs the other way, closing the link before the client, the hall and the folder
    // go.
    testing_support::TempDir folder;
    CTestHall hall { Settings(folder) };
    StandInClient client;
    std::unique_ptr<platform::CHallLink> link;
};

} // namespace

TEST_F(TestHall, SendsTheEnterRecordEncipheredOnceTheClientNamesItsWindow)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    EXPECT_EQ(hall.WaitForGameWindow(kWaitMs), client.Window());

    auto received = client.WaitForRecord(CD_ENTER_TABLE);
    ASSERT_TRUE(received) << "the enter record reached the main window";
    auto enter = EnterTableRecord::Decode(received->payload);
    ASSERT_TRUE(enter) << "it deciphers with the hall key and passes the client's checks";
    ASSERT_EQ(enter->players.size(), 4u);
    // The decoded players stand in chair order, so index 2 is the user's own chair from Settings.
    EXPECT_EQ(enter->players[2].nUserId, kUser);
    EXPECT_EQ(enter->players[2].nChair, 2);
    EXPECT_EQ(enter->table.nTableNo, kTable);
    EXPECT_EQ(testing_support::Gbk(enter->room.szRoomName), testing_support::Gbk("测试房间"));
    EXPECT_EQ(enter->levelNames.size(), 4u);

    const auto messages = hall.Messages();
    // The announcement from Connect is the one message the hall has received so far.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_HALL_GAME_WINDOW);
    EXPECT_EQ(messages[0].lParam, kTable);
}

TEST_F(TestHall, AnswersPlayerDetailsAndWebSignatures)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Waiting for the enter record first makes the count at the end of the test definite.
    ASSERT_TRUE(client.WaitForRecord(CD_ENTER_TABLE));

    // Someone not at the table gets no answer; the player at chair 0 does.
    ASSERT_TRUE(link->PostMessage(hall.Window(), client.Window(), WM_HALL_PLAYER_INFO, client.Window(), 424242));
    // In Settings the user sits at chair 2, and the player with the next id, 10002, sits at chair
    // 0.
    ASSERT_TRUE(link->PostMessage(hall.Window(), client.Window(), WM_HALL_PLAYER_INFO, client.Window(), kUser + 1));
    auto detail = client.WaitForRecord(CD_PLAYER_DETAIL);
    ASSERT_TRUE(detail);
    auto player = DecodePlayerRecordPayload(CD_PLAYER_DETAIL, detail->payload);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->nUserId, kUser + 1);
    EXPECT_EQ(player->nChair, 0);

    ASSERT_TRUE(link->PostMessage(hall.Window(), client.Window(), WM_HALL_WEB_SIGN, client.Window(), 0x5150));
    auto sign = client.WaitForRecord(CD_WEB_SIGN);
    ASSERT_TRUE(sign);
    auto answer = WebSignRecord::Decode(sign->payload);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->nUserId, kUser);
    EXPECT_EQ(answer->nRequestId, 0x5150u) << "the request's value comes back unchanged";
    EXPECT_EQ(answer->Signature(), "sig-of-10001");
    // Read after the answer to the last request. If the hall works through its messages in order,
    // an answer to the unknown player 424242 would have been counted by now and made it four.
    EXPECT_EQ(client.RecordCount(), 3u) << "enter, one detail, one signature";
}

TEST_F(TestHall, KeepsTheExitReportAndDropsOtherRecords)
{
    ASSERT_NO_FATAL_FAILURE(Connect());

    // Right type, wrong size: the sending still succeeds, as the record is delivered, but the hall
    // must not keep it. The count of one further down proves that.
    const std::vector<std::uint8_t> shortRecord(100, 0);
    EXPECT_TRUE(link->SendCopyData(hall.Window(), client.Window(), CD_EXIT_REPORT, shortRecord, kWaitMs));
    ExitReport report;
    report.nMainWindow = client.Window();
    report.nUserId = kUser;
    report.nTableNo = kTable;
    report.nChair = 2;
    // This flag decides the record type: with 1 the report's RecordType gives
    // CD_EXIT_REPORT_RUNNING, which the hall hands back beside the report.
    report.nGameRanAtDisconnect = 1;
    report.nGameId = 1001;
    EXPECT_TRUE(link->SendCopyData(hall.Window(), client.Window(), report.RecordType(), report.ToBytes(), kWaitMs));
    auto received = hall.WaitForExitReport(kWaitMs);
    ASSERT_TRUE(received);
    EXPECT_EQ(hall.ExitReports().size(), 1u) << "a record of the wrong size is no exit report";
    EXPECT_EQ(received->recordType, CD_EXIT_REPORT_RUNNING);
    EXPECT_EQ(received->fromWindow, client.Window());
    EXPECT_EQ(received->report.nMainWindow, client.Window());
    EXPECT_EQ(received->report.nUserId, kUser);
    EXPECT_EQ(received->report.nChair, 2);
    EXPECT_EQ(received->report.nGameRanAtDisconnect, 1);
    EXPECT_EQ(received->report.nGameId, 1001);

    link.reset();
    EXPECT_TRUE(hall.WaitForClientGone(kWaitMs));
}

TEST_F(TestHall, VanishingClosesTheLinkAndTheEndpoint)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(link->IsOpen());

    hall.Vanish();
    // The link learns of the closing on its own time, so it is polled every 5 ms instead of being
    // asked once.
    EXPECT_TRUE(WaitUntil([&] { return !link->IsOpen(); }, 5)) << "the client sees the hall's window gone";
    EXPECT_FALSE(std::filesystem::exists(folder.File("hall.sock")));
    EXPECT_FALSE(platform::CHallLink::ConnectPath(folder.File("hall.sock"), hall.Window()));
    EXPECT_FALSE(hall.SendEnterRecord());
}

TEST_F(TestHall, StartsTheProgramWithTheHallsCommandLine)
{
    // A program that writes down the one argument it got.
    const std::string program = folder.File("client.sh");
    // The script writes to a temporary name and renames it when done, so the file the test polls
    // for is complete from the moment it exists. printf adds no line end, which lets the text be
    // compared exactly with the hall's command line.
    testing_support::WriteFile(
        program, "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n");
    ASSERT_EQ(::chmod(program.c_str(), 0700), 0);
    ASSERT_TRUE(hall.Launch(program));

    const std::string argsFile = program + ".args";
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(argsFile); }, 10));
    const std::string line = testing_support::ReadFile(argsFile);
    EXPECT_EQ(line, hall.CommandLine());
    // The port is an argument of Parse and comes back as nServerPort, while the window, the user
    // and the chair are read from the line itself.
    auto parsed = HallCommandLine::Parse(line, 21393);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->nHallWindow, static_cast<std::uint32_t>(hall.Window()));
    EXPECT_EQ(parsed->nUserId, kUser);
    EXPECT_EQ(parsed->nChair, 2);
    EXPECT_EQ(parsed->nServerPort, 21393);
}
