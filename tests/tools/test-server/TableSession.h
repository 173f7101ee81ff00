// One table of the test server for the tests: the server on a free loopback
// port with the table settings a test gives (a stacked deck laid by the rule
// engine suite's deck builder when it names hands), scripted clients at the
// chairs it seats, and each seated client's hand as the server dealt it.
#pragma once

#include "tests/support/TempDir.h"
#include "tests/tools/test-server/support/ScriptedTableClient.h"
#include "tools/test-server/GameTestServer.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace server_test {

// The hands and head draws of a stacked deck; dice 3 and 4, banker chair 0,
// the joker indicator 7z (so 5z is the joker).
struct StackedDeck {
    std::array<std::string, 4> hands;
    std::string headDraws;
};

// A table for scripted clients, which play every move themselves from their
// start records on: no deal pause, no wait before a computer player's move,
// no next hand.
TableGameSettings ScriptedTableSettings();

class TableSession {
public:
    explicit TableSession(TableGameSettings settings, const StackedDeck* deck = nullptr);
    ~TableSession();

    CGameTestServer& Server() { return *m_server; }
    ScriptedTableClient& Client(int chair) { return *m_clients.at(static_cast<std::size_t>(chair)); }
    // Connects, enters and readies a client at each chair (user 10000 + chair).
    void Seat(std::initializer_list<int> chairs);
    // Takes each seated client's start record and keeps its hand.
    void TakeStartRecords();
    // The banker, who throws first, as the start records name him.
    int Banker() const { return m_banker; }
    // The start record the first seated client got.
    const Notice& StartRecord() const { return m_startRecord; }
    const std::vector<int>& Hand(int chair) const { return m_hands.at(static_cast<std::size_t>(chair)); }
    // The id of a held tile of the notation's shape ("5p"), or -1.
    int Held(int chair, std::string_view one) const;
    std::vector<int> HeldAll(int chair, std::string_view one) const;

    Reply Throw(int chair, int tile);
    // Every client takes the throw notice; each chair with claim bits but
    // those named passes. The notice as the first client saw it.
    Notice PassAll(int thrower, std::initializer_list<int> claimers = {});
    Reply Catch(int chair);
    // The throw notice's claim bits for a chair.
    static std::int32_t BitsOf(const Notice& thrown, int chair)
    {
        return thrown.Word(24 + 4 * static_cast<std::size_t>(chair));
    }
    void Forget(int chair, int tile);
    void Keep(int chair, int tile) { m_hands.at(static_cast<std::size_t>(chair)).push_back(tile); }

private:
    testing_support::TempDir m_folder;
    std::unique_ptr<CGameTestServer> m_server;
    std::vector<std::unique_ptr<ScriptedTableClient>> m_clients;
    std::array<std::vector<int>, 4> m_hands;
    int m_banker = -1;
    Notice m_startRecord;
};

} // namespace server_test
