// The rig of the table's end-to-end runs: the test server with computer
// players at the chairs no client takes, dealt from a deck in id order with
// the banker a test names; a hall for each client, each with a private
// endpoint folder, all naming the same players at the same chairs (user
// 10001 + chair; lookers-on their own ids); the variant's application in
// the test's own process for one of them.
#pragma once

#include "mahjong/protocol/MJRequestCodes.h"
#include "tests/mahjong/play/PlaySession.h"
#include "tests/mahjong/play/StackedDeck.h"
#include "tests/mahjong/restore/TableViews.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace restore_test {

inline constexpr std::int32_t kFirstUser = 10001;
// The lookers-on of the watched chair 0: the one who asks, and another.
inline constexpr std::int32_t kAskingLooker = 20001;
inline constexpr std::int32_t kOtherLooker = 20002;

inline std::int32_t UserAt(int chair)
{
    return kFirstUser + chair;
}

// Every hall's table: the same player at each chair, and the lookers-on given.
inline void SameSeats(test_hall::HallTable& table, const std::vector<std::pair<std::int32_t, int>>& lookers = {})
{
    for (int chair = 0; chair < 4; ++chair)
        table.players[static_cast<std::size_t>(chair)]
            = test_hall::HallTable::MakePlayer(UserAt(chair), table.nTableNo, chair, false);
    table.lookers.clear();
    for (const auto& [user, chair] : lookers)
        table.lookers.push_back(test_hall::HallTable::MakePlayer(user, table.nTableNo, chair, true));
}

class RestoreRig : public testing::Test {
protected:
    // The server's table for these runs: long turns, so that a table waits
    // for the chair whose turn it is while a test looks at it, and short
    // claim windows.
    TableGameSettings ServerTable(std::vector<int> botChairs, int banker)
    {
        TableGameSettings table = play_test::StackedDeckTable(deck, play_test::DealOrderDeck(), banker);
        table.botChairs = std::move(botChairs);
        table.throwSeconds = 60;
        table.claimSeconds = 1;
        // The clients' dice and deal run their course before the first throw.
        table.dealPauseMs = 5000;
        table.botDelayMs = 50;
        return table;
    }
    // A session at the chair (or watching it) with the server's table, or
    // against a server already running.
    std::unique_ptr<client_e2e::ClientSession> Session(std::int32_t user, int chair, bool lookOn,
        const TableGameSettings* table, const std::vector<std::pair<std::int32_t, int>>& lookers = {})
    {
        client_e2e::SessionOptions options;
        options.userId = user;
        options.chair = chair;
        options.lookOn = lookOn;
        options.adjustTable = [lookers](test_hall::HallTable& seats) { SameSeats(seats, lookers); };
        if (table) {
            options.serverTable = *table;
        } else {
            options.startServer = false;
            options.serverPort = server->Server().Port();
        }
        auto session = std::make_unique<client_e2e::ClientSession>(options);
        testing_support::LinkSharedAssetTree(MJ_ASSETS_FOLDER, session->ProgramFolder());
        return session;
    }
    // The application in this process for the session, entered.
    void StartClient(client_e2e::ClientSession& session)
    {
        app = std::make_unique<play_test::PlayApp>();
        play_test::EnterTable(*app, session);
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
        sessions.clear();
        server.reset();
    }
    CGameTestServer& Server() { return server->Server(); }
    // The client's table and the server's, read in one quiet moment: the
    // server's first, then the client's, again until they agree, since a
    // notice the server has sent may still be on its way to the client (or
    // waiting behind an animation). Only a table that never comes to
    // agree fails.
    void ExpectTableEqualsTheServers(int ownChair, bool ownHandShown)
    {
        TableView served;
        TableView shown;
        const bool agreed = client_e2e::PumpUntil([&] {
            int jokerPos = -1;
            served = ServerView(Server(), ownChair, ownHandShown, &jokerPos);
            shown = ClientView(app->Scene(), jokerPos);
            return shown == served;
        });
        EXPECT_TRUE(agreed) << "client:\n" << shown << "\nserver:\n" << served;
    }

    testing_support::TempDir deck;
    // The session whose server the table plays on, then the others.
    std::unique_ptr<client_e2e::ClientSession> server;
    std::vector<std::unique_ptr<client_e2e::ClientSession>> sessions;
    std::unique_ptr<play_test::PlayApp> app;
};

} // namespace restore_test
