/*
 * Runs a test server with one table and plays it through scripted clients, keeping a local copy of
 * each seated client's hand. Seat comes first, then TakeStartRecords, which fills the banker and
 * the hands; after that Throw and Catch send requests and change the copies only on REPLY_OK. A
 * chair without a client stays null in m_clients, and the loops here skip it. The numbers given to
 * Word and Body are byte offsets into a message.
 */
#include "tests/tools/test-server/TableSession.h"

#include "client/net/GameRequestCodes.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "rules/TileRules.h"
#include "tests/rules/support/HandNotation.h"
#include "tests/rules/support/TableFixture.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace server_test {

namespace {

// Lays the deck on a probe table with the rule suite's builder, then writes it as ini text. Each
// tile id is followed by a bar, the last one too: ids 5 and 17 give "5|17|". An empty hand string
// is not passed to the builder.
std::string DeckIni(const StackedDeck& deck)
{
    rules_test::StackedVariantTable probe;
    rules_test::DeckBuilder builder(probe);
    for (int chair = 0; chair < 4; ++chair)
        if (!deck.hands[static_cast<std::size_t>(chair)].empty())
            builder.Hand(chair, deck.hands[static_cast<std::size_t>(chair)]);
    builder.Indicator("7z").HeadDraws(deck.headDraws).Build();
    std::string total;
    for (int tile : probe.deck)
        total += std::to_string(tile) + "|";
    return "[Card]\nMade=1\nTotal=" + total + "\nDie1=" + std::to_string(probe.die1)
        + "\nDie2=" + std::to_string(probe.die2) + "\nBanker=" + std::to_string(probe.banker) + "\n";
}

} // namespace

TableGameSettings ScriptedTableSettings()
{
    TableGameSettings settings;
    settings.dealPauseMs = 0;
    settings.clientDealMs = 0; // they play from their start records on
    settings.botDelayMs = 0;
    // Ten minutes, so that no second hand starts while a test still looks at the first.
    settings.nextHandPauseMs = 600000;
    return settings;
}

TableSession::TableSession(TableGameSettings settings, const StackedDeck* deck)
    : m_clients(4)
{
    // The deck file has to be there before the server starts. m_folder is declared before
    // m_server, so the folder also outlives the server.
    if (deck) {
        testing_support::WriteFile(m_folder.File("test.ini"), DeckIni(*deck));
        settings.deckFolder = m_folder.Path();
    }
    TestServerOptions options;
    std::memcpy(options.key.data(), kKey, sizeof kKey);
    options.greeting = kGreeting;
    options.table = settings;
    m_server = std::make_unique<CGameTestServer>(options);
    // An ASSERT cannot be used in a constructor, so after a failed start the test is marked failed
    // but runs on.
    EXPECT_TRUE(m_server->Start());
}

// The clients hang up while the server still runs; the members then go in reverse order, clients
// before server.
TableSession::~TableSession()
{
    for (auto& client : m_clients)
        if (client)
            client->Close();
    m_server->Stop();
}

// A failed ASSERT returns from Seat only: that chair and those after it in the list stay null, and
// Client() must not be called for them.
void TableSession::Seat(std::initializer_list<int> chairs)
{
    for (int chair : chairs) {
        auto client = std::make_unique<ScriptedTableClient>(10000 + chair, chair);
        ASSERT_TRUE(client->Connect(m_server->Port()));
        ASSERT_EQ(client->Enter().code, 200500) << "chair " << chair;
        client->Ready();
        m_clients[static_cast<std::size_t>(chair)] = std::move(client);
    }
}

void TableSession::TakeStartRecords()
{
    for (int chair = 0; chair < 4; ++chair) {
        auto& client = m_clients[static_cast<std::size_t>(chair)];
        if (!client)
            continue;
        const auto start = client->Take(MJ_HAND_START);
        ASSERT_TRUE(start) << "chair " << chair << " got no start record";
        m_banker = start->Word(44);
        // Kept from the lowest seated chair; a later call does not replace it.
        if (m_startRecord.data.empty())
            m_startRecord = *start;
        auto& hand = m_hands[static_cast<std::size_t>(chair)];
        hand.clear();
        // The record has 32 tile slots, and a negative id marks an empty one.
        for (int i = 0; i < 32; ++i) {
            const int tile = start->Word(212 + 4 * static_cast<std::size_t>(i));
            if (tile >= 0)
                hand.push_back(tile);
        }
    }
}

// Several tile ids share one shape, so the comparison is by shape, not by id. The notation needs
// at least two characters, as in "5p".
std::vector<int> TableSession::HeldAll(int chair, std::string_view one) const
{
    const int shape = rules_test::ShapeOf(one[0], one[1]);
    std::vector<int> found;
    for (int tile : Hand(chair))
        if (rules::GetTileShape(tile, 0) == shape)
            found.push_back(tile);
    return found;
}

int TableSession::Held(int chair, std::string_view one) const
{
    const auto found = HeldAll(chair, one);
    return found.empty() ? -1 : found.front();
}

// Does nothing when the tile is not in the hand.
void TableSession::Forget(int chair, int tile)
{
    auto& hand = m_hands.at(static_cast<std::size_t>(chair));
    hand.erase(std::remove(hand.begin(), hand.end(), tile), hand.end());
}

Reply TableSession::Throw(int chair, int tile)
{
    ScriptedTableClient& client = Client(chair);
    const Reply reply = client.Request(MJ_THROW,
        client.Body(108, { { 20, 3 }, { 24, chair }, { 28, client.UserId() }, { 80, 1 }, { 100, 1 }, { 104, tile } }));
    // A refused throw leaves the tile in the copy, so the copy still matches the server's hand.
    if (reply.code == REPLY_OK)
        Forget(chair, tile);
    return reply;
}

Notice TableSession::PassAll(int thrower, std::initializer_list<int> claimers)
{
    Notice first;
    bool any = false;
    for (int chair = 0; chair < 4; ++chair) {
        auto& client = m_clients[static_cast<std::size_t>(chair)];
        if (!client)
            continue;
        // Takes the notice for the thrower and the named claimers too, so that their next Take of
        // this code gets the next throw.
        const auto thrown = client->Take(MJ_TILE_THROWN);
        EXPECT_TRUE(thrown) << "chair " << chair << " saw no throw";
        if (!thrown)
            continue;
        if (!any)
            first = *thrown;
        any = true;
        const bool claims = std::find(claimers.begin(), claimers.end(), chair) != claimers.end();
        // Each chair's bits come from its own notice: chair 2 reads the word at 24 + 8 = 32. A
        // chair with no bits sends no pass.
        if (chair != thrower && !claims && BitsOf(*thrown, chair) != 0)
            client->Send(MJ_PASS, client->Body(40, { { 16, thrower }, { 20, thrown->Word(84) } }));
    }
    return first;
}

Reply TableSession::Catch(int chair)
{
    ScriptedTableClient& client = Client(chair);
    const Reply reply
        = client.Request(MJ_CATCH, client.Body(96, { { 20, 3 }, { 24, chair }, { 28, client.UserId() } }));
    // Word 4 of the reply is the caught tile; it goes to the end of the hand, so
    // Hand(chair).back() is the tile just caught.
    if (reply.code == REPLY_OK)
        Keep(chair, reply.Word(4));
    return reply;
}

} // namespace server_test
