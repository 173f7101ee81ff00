/*
 * Builds the surroundings of one client session, then helps a test watch and drive the client. The
 * constructor works in dependency order: folders and key file, the hall's files, the game server,
 * and last the hall, since later parts take keys, paths or the port from earlier ones. Server and
 * hall get their keys from the key file as read back, so both use what was written there.
 */
#include "tests/client/e2e/support/ClientSession.h"

#include "client/ui/ModelessMsgBox.h"
#include "client/ui/TimedBoxBase.h"
#include "platform/base/GbkText.h"
#include "platform/base/Paths.h"
#include "platform/messages/Messages.h"
#include "tests/support/DailyLogFiles.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/ProxyDaemon.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace client_e2e {

namespace {

const CKeySettings::Key kGameKey
    = { 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF };
// The constructor dereferences the game key, hall key and greeting it loads from this text, so
// those three entries must stay loadable.
const char* const kKeysIni = "[KEYS]\r\n"
                             "GameKey=00112233445566778899AABBCCDDEEFF\r\n"
                             "HallKey=0F1E2D3C4B5A69788796A5B4C3D2E1F0\r\n"
                             "AllowListKey=FFEEDDCCBBAA99887766554433221100\r\n"
                             "Greeting=HELLO-MAHJONG-CLIENT\r\n";

void MakePrivateFolder(const std::string& path)
{
    std::filesystem::create_directories(path);
    ::chmod(path.c_str(), 0700);
}

} // namespace

ClientSession::ClientSession(SessionOptions options)
{
    m_programFolder = m_temp.Path() + "program/";
    MakePrivateFolder(m_programFolder);
    testing_support::WriteFile(KeysFile(), kKeysIni);
    ::chmod(KeysFile().c_str(), 0600);
    m_programFolderSetting.emplace(m_programFolder);
    m_keys = CKeySettings::LoadFile(KeysFile());

    // The hall's endpoint lives in a folder of this test alone, so that
    // tests running side by side never meet each other's hall.
    m_runtimeFolder = m_temp.Path() + "runtime/";
    MakePrivateFolder(m_runtimeFolder);
    m_runtimeFolderSetting.emplace("XDG_RUNTIME_DIR", m_runtimeFolder);

    test_hall::HallFolderContents contents;
    contents.userIds = { options.userId };
    contents.proxy = options.proxy;
    m_hallFolder = std::make_unique<test_hall::CHallFolder>(m_temp.Path() + "hall/", contents, m_keys.AllowListKey());
    // Opened before ExportSystemFolder, so that the value put back at the end is the one from
    // before this session.
    m_systemFolderSetting.emplace("GAMEHALL_SYSTEM_DIR", nullptr);
    m_hallFolder->ExportSystemFolder();

    TestServerOptions serverOptions;
    serverOptions.key = *m_keys.GameKey();
    serverOptions.greeting = *m_keys.Greeting();
    serverOptions.table = options.serverTable;
    // Made even when it is not to be started, because Server() and the destructor dereference it
    // regardless.
    m_server = std::make_unique<CGameTestServer>(serverOptions);
    int port = 0;
    if (options.startServer) {
        // Port 0 lets the system pick a free port, so parallel tests do not clash; the real number
        // can be read only after Start.
        m_server->Start(0);
        port = m_server->Port();
    } else {
        port = options.serverPort ? *options.serverPort : testing_support::UnusedLoopbackPort();
    }

    test_hall::TestHallSettings settings;
    settings.table = test_hall::HallTable::FourPlayers(options.userId, kTable, options.chair, options.lookOn);
    settings.table.room.nRoomOptions = options.roomOptions;
    settings.table.room.nRoomFlags = options.roomFlags;
    settings.table.room.nNoticeInterval = options.noticeInterval;
    platform::GbkCopyToField(
        settings.table.room.szNoticeHost, sizeof settings.table.room.szNoticeHost, options.noticeHost);
    settings.hallKey = *m_keys.HallKey();
    settings.launch.nGameId = 1001;
    settings.launch.nRoomId = 7;
    settings.launch.nUserId = options.userId;
    settings.launch.nTableNo = kTable;
    settings.launch.nChair = options.chair;
    settings.launch.nLookOn = options.lookOn ? 1 : 0;
    settings.launch.title = "四人麻将";
    settings.launch.nServerPort = port;
    settings.launch.nRoomOptions = options.roomOptions;
    settings.launch.nRoomFlags = options.roomFlags;
    // Runs after the room fields are filled, so it can override them; the launch values above were
    // already copied from the options and do not follow such a change.
    if (options.adjustTable)
        options.adjustTable(settings.table);
    settings.sendEnterRecordOnGameWindow = options.sendEnterRecord;
    settings.log = [](const std::string& line) { std::fprintf(stderr, "hall: %s\n", line.c_str()); };
    m_hall = std::make_unique<test_hall::CTestHall>(settings);
}

ClientSession::~ClientSession()
{
    // Ends the hall while the server still runs; left to member destruction, it would go only
    // after Stop. The remaining members then go in reverse order of declaration, the temporary
    // folder last.
    m_hall.reset();
    m_server->Stop();
}

std::string ClientSession::ClientLog() const
{
    return testing_support::DailyLogsIn(m_programFolder);
}

std::string ClientSession::InstallProgram(const std::string& built) const
{
    const std::filesystem::path target = m_programFolder + std::filesystem::path(built).filename().string();
    std::error_code error;
    std::filesystem::create_hard_link(built, target, error);
    if (error)
        std::filesystem::copy_file(built, target, std::filesystem::copy_options::overwrite_existing);
    return target.string();
}

// Words are copied before the body grows, so each offset needs four bytes within size. With size
// 8, a word at 4 and the text "ab" at 8, the body grows to max(8, 8 + 2 + 1) = 11 bytes, the last
// one the terminator.
std::vector<std::uint8_t> NoticeWords(std::size_t size,
    std::initializer_list<std::pair<std::size_t, std::int32_t>> words, std::size_t textAt, const std::string& text)
{
    std::vector<std::uint8_t> body(size, 0);
    for (const auto& [offset, word] : words)
        std::memcpy(body.data() + offset, &word, 4);
    if (!text.empty()) {
        body.resize(std::max(body.size(), textAt + text.size() + 1), 0);
        std::memcpy(body.data() + textAt, text.data(), text.size());
    }
    return body;
}

// A hidden box can still be among the widgets, so visibility is tested as well as type; the first
// match wins.
CModelessMsgBox* OpenModelessBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = dynamic_cast<CModelessMsgBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

CTimedBoxBase* OpenTimedBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = dynamic_cast<CTimedBoxBase*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

void PressButton(QWidget* box, const char* gbkCaption)
{
    for (QPushButton* button : box->findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8(platform::GbkToUtf8(gbkCaption).c_str())) {
            // The click runs directly connected slots before it returns, and these may destroy the
            // box, so nothing of it is touched afterwards.
            button->click();
            return;
        }
    ADD_FAILURE() << "no button " << testing_support::Gbk(gbkCaption);
}

std::chrono::milliseconds RunLoopUntilQuit(DWORD timeoutMs, bool* quit)
{
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    // The flag tells a timeout from a real quit, as the loop's exit code is not looked at. With a
    // limit of 5000 and a quit after 1200 ms, quit becomes true and about 1200 is returned.
    QObject::connect(&guard, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QApplication::exit(99);
    });
    guard.start(static_cast<int>(timeoutMs));
    const auto started = std::chrono::steady_clock::now();
    QApplication::exec();
    if (quit)
        *quit = !timedOut;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
}

} // namespace client_e2e
