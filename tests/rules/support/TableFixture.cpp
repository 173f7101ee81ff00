/*
 * Stacks the wall and drives a table for the tests. The table subclass replaces shuffle, dice and
 * banker with fixed choices, and the deck builder works out from those choices where each chair's
 * tiles and draws will lie. Dice and banker must therefore be set before a builder is made, and
 * the deck built before the game starts. The fixture then seats players, starts the game and wraps
 * the table calls for a throw, a draw or a claim in the order the table needs them.
 */
#include "tests/rules/support/TableFixture.h"

#include "rules/TableFunctions.h"
#include "tests/rules/support/HandNotation.h"

#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace rules_test {

using namespace rules;

// Without a stacked deck the ordinary shuffle runs, so a test may leave the deck alone.
int StackedVariantTable::ShuffleDeck()
{
    if (deck.empty()) {
        return CVariantTable::ShuffleDeck();
    }
    return SetDeck(deck.data(), static_cast<int>(deck.size()));
}

int StackedVariantTable::RollDice()
{
    nDice[0] = die1;
    nDice[1] = die2;
    nDice[2] = nDice[3] = 0;
    return 1;
}

int StackedVariantTable::ChooseBanker()
{
    return banker;
}

DeckBuilder::DeckBuilder(StackedVariantTable& table)
    : m_table(table)
    , m_deck(kVariantTileCount, -1)
    , m_used(kVariantTileCount, 0)
    , m_dealPositions(4)
{
    // The table computes the wall break and the indicator's place itself, so it is first given the
    // same dice and banker that the start will use.
    table.nDice[0] = table.die1;
    table.nDice[1] = table.die2;
    table.nBanker = table.banker;
    m_break = table.GetWallBreakPos();
    table.nWallBreak = m_break;
    m_jokerPos = table.GetJokerPos();
    // The deal: three rounds of four from the banker in play order, two more
    // to the banker, then one to each other chair.
    int p = m_break;
    // Records positions in the order they are dealt, wrapping at the end of the wall. With the
    // break at 48 and chair 0 as banker, chair 0 gets 48 to 51 first and chair 3 gets 52 to 55.
    const auto give = [&](int chair, int k) {
        for (int i = 0; i < k; ++i) {
            m_dealPositions[static_cast<std::size_t>(chair)].push_back(p % kVariantTileCount);
            ++p;
        }
    };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0, c = table.banker; i < 4; ++i, c = (c + 3) % 4) {
            give(c, 4);
        }
    }
    give(table.banker, 2);
    for (int i = 1, c = (table.banker + 3) % 4; i < 4; ++i, c = (c + 3) % 4) {
        give(c, 1);
    }
}

// Only the shape of the request counts. Each notation string numbers its copies from the start
// again, so two hands with a 5m would otherwise ask for the same id.
int DeckBuilder::Take(int tile)
{
    // Any free copy of the tile's shape.
    const int shape = GetTileShape(tile, 0);
    for (int id = 0; id < kVariantTileCount; ++id) {
        if (!m_used[static_cast<std::size_t>(id)] && GetTileShape(id, 0) == shape) {
            m_used[static_cast<std::size_t>(id)] = 1;
            return id;
        }
    }
    throw std::invalid_argument("more than four copies asked for");
}

// Each position should be filled once: a second tile there would replace the first, which stays
// marked as used and so drops out of the deck.
void DeckBuilder::Place(int position, int tile)
{
    m_deck[static_cast<std::size_t>(position)] = Take(tile);
}

// Fewer tiles than the chair is dealt are allowed; Build fills the other positions.
DeckBuilder& DeckBuilder::Hand(int chair, std::string_view tiles)
{
    const std::vector<int> ids = Tiles(tiles);
    const auto& positions = m_dealPositions[static_cast<std::size_t>(chair)];
    if (ids.size() > positions.size()) {
        throw std::invalid_argument("too many tiles for the hand");
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        Place(positions[i], ids[i]);
    }
    return *this;
}

DeckBuilder& DeckBuilder::Indicator(std::string_view tile)
{
    Place(m_jokerPos, Tiles(tile).at(0));
    return *this;
}

DeckBuilder& DeckBuilder::HeadDraws(std::string_view tiles)
{
    // The deal takes 53 tiles, so the first draw lies that far past the break.
    int p = (m_break + 53) % kVariantTileCount;
    for (int id : Tiles(tiles)) {
        Place(p, id);
        p = (p + 1) % kVariantTileCount;
    }
    return *this;
}

DeckBuilder& DeckBuilder::TailDraws(std::string_view tiles)
{
    // Kept outside the loop so that the positions follow on from one draw to the next.
    int counter = 0;
    for (int id : Tiles(tiles)) {
        int skipped = 0;
        Place(NextTailDrawPos(m_break, m_jokerPos, kVariantTileCount, counter, skipped), id);
    }
    return *this;
}

// Gives each open position the lowest unused id, so the deck is complete and the same on every
// run. Nothing reaches the table's deck before this call.
void DeckBuilder::Build()
{
    for (int& slot : m_deck) {
        if (slot != -1) {
            continue;
        }
        for (int id = 0; id < kVariantTileCount; ++id) {
            if (!m_used[static_cast<std::size_t>(id)]) {
                m_used[static_cast<std::size_t>(id)] = 1;
                slot = id;
                break;
            }
        }
    }
    m_table.deck = m_deck;
}

TableFixture::TableFixture()
    : table(std::make_unique<StackedVariantTable>())
{
    table->SetClock(&clock);
    table->SetRandom(&random);
}

// The table's user map owns the user, and the seat only points to it. Each chair needs its own id,
// since reusing one would destroy the user the other seat points to.
void TableFixture::Seat(int chair, DWORD userId, int score, int deposit)
{
    auto user = std::make_unique<TableUser>();
    user->nUserId = userId;
    user->nScore = score;
    user->nDeposit = deposit;
    table->seats[chair] = user.get();
    table->users[userId] = std::move(user);
}

void TableFixture::SeatAll(int score, int deposit)
{
    for (int c = 0; c < 4; ++c) {
        Seat(c, 1000u + static_cast<DWORD>(c), score, deposit);
    }
}

// The score limits are wide enough not to refuse ordinary test scores.
int TableFixture::Start()
{
    int chair = -1;
    StartParams params;
    params.nScoreUnitArg = 1;
    params.nMinScore = -1000000;
    params.nMaxScore = 1000000;
    return table->StartGame(chair, params);
}

// Returns false before anything is thrown if the chair lacks the tile or the table forbids the
// throw. AfterThrow has to follow the throw, because the tests read the claims right after this
// returns.
bool TableFixture::Throw(int chair, int tile)
{
    int tiles[64];
    FillMinusOne(tiles, 64);
    tiles[0] = tile;
    int out[64];
    if (!table->HoldsTile(chair, tile) || !table->CheckThrow(chair, tiles, 0, 0, out)) {
        return false;
    }
    table->ThrowTile(chair, tiles);
    table->AfterThrow();
    return true;
}

// Returns the id of the drawn tile, or -1 if the table has none to give. DrawTile answers with a
// position in the wall, which is then looked up.
int TableFixture::PassAndDraw()
{
    table->AdvanceTurn();
    table->BeginTurn();
    const int position = table->DrawTile(table->GetCurrentChair());
    return position < 0 ? -1 : table->GetWallTile(position);
}

std::vector<std::uint8_t> TableFixture::ServerSnapshot(int chair, int hide) const
{
    std::vector<std::uint8_t> bytes(sizeof(TableSnapshotRecord));
    if (table->FillSnapshot(bytes.data(), static_cast<int>(bytes.size()), chair, hide) != 1)
        throw std::runtime_error("the table gave no snapshot");
    // While claims are open, the snapshot's current chair is overwritten with the next one. The
    // bytes are copied because the buffer is a plain byte vector and not a record object.
    if ((table->nState & table_state::kClaimsOpen) != 0) {
        const std::int32_t next = table->NextChair(table->GetCurrentChair());
        std::memcpy(bytes.data() + offsetof(TableSnapshotRecord, header.nCurrentChair), &next, sizeof next);
    }
    return bytes;
}

// Matches by shape and keeps the order of the hand, so the tiles returned are different copies of
// one kind, at most as many as asked for.
std::vector<int> TableFixture::HeldTiles(int chair, std::string_view one, std::size_t most) const
{
    const int shape = GetTileShape(Tile(one), 0);
    int hand[64];
    const int n = table->GetHandTiles(chair, hand, 64);
    std::vector<int> tiles;
    for (int i = 0; i < n && tiles.size() < most; ++i) {
        if (GetTileShape(hand[i], 0) == shape) {
            tiles.push_back(hand[i]);
        }
    }
    return tiles;
}

int TableFixture::HeldTile(int chair, std::string_view one) const
{
    const std::vector<int> tiles = HeldTiles(chair, one, 1);
    return tiles.empty() ? -1 : tiles[0];
}

ClaimRequest TableFixture::Claim(int chair, int other, int tile, std::vector<int> words) const
{
    ClaimRequest request {};
    request.header.nChair = chair;
    request.nOtherChair = other;
    request.nTile = tile;
    // Only four words fit and further ones are dropped. Words not given stay 0, which is also the
    // id of a 1m, so a test that means no tile passes -1.
    for (std::size_t i = 0; i < words.size() && i < 4; ++i) {
        request.nWords[i] = words[i];
    }
    return request;
}

} // namespace rules_test
