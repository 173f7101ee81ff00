// A variant table run as a server would run it, on a fake clock and a seeded
// generator, with a stacked deck and fixed dice and banker.
#pragma once

#include "platform/base/Random.h"
#include "platform/base/TickClock.h"
#include "rules/VariantTable.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace rules_test {

class StackedVariantTable : public rules::CVariantTable {
public:
    std::vector<int> deck;
    int die1 = 3;
    int die2 = 4;
    int banker = 0;

    int ShuffleDeck() override;
    int RollDice() override;
    int ChooseBanker() override;
};

// Lays a deck so that each chair is dealt the given tiles, the joker
// indicator lies at the joker position and the head draws come in order.
class DeckBuilder {
public:
    // Break and joker positions as the table computes them for its dice and banker.
    explicit DeckBuilder(StackedVariantTable& table);
    DeckBuilder& Hand(int chair, std::string_view tiles);
    DeckBuilder& Indicator(std::string_view tile);
    DeckBuilder& HeadDraws(std::string_view tiles);
    // The replacement draws from the tail, in the order they come.
    DeckBuilder& TailDraws(std::string_view tiles);
    // Fills the other slots with the tiles left and gives the deck to the table.
    void Build();

    int WallBreak() const { return m_break; }
    int JokerPos() const { return m_jokerPos; }

private:
    int Take(int shapeTile);
    void Place(int position, int tile);

    StackedVariantTable& m_table;
    int m_break;
    int m_jokerPos;
    std::vector<int> m_deck;
    std::vector<char> m_used;
    std::vector<std::vector<int>> m_dealPositions;
};

struct TableFixture {
    platform::FakeTickClock clock { 1000000 };
    platform::RandomSource random { 42 };
    std::unique_ptr<StackedVariantTable> table;

    TableFixture();
    void SeatAll(int score = 1000, int deposit = 10000);
    void Seat(int chair, DWORD userId, int score, int deposit);
    int Start();
    // A throw as the owner makes it: check, throw, claims open.
    bool Throw(int chair, int tile);
    // The turn passes to the next chair, which draws from the head.
    int PassAndDraw();
    // The table image the game server sends the chair: while claims are
    // open it names the chair that plays next as the current chair, where
    // the table itself still holds the thrower until the turn passes.
    std::vector<std::uint8_t> ServerSnapshot(int chair, int hide = 0) const;
    // The tiles of the chair's hand with the shape of one notation tile, at most that many.
    std::vector<int> HeldTiles(int chair, std::string_view one, std::size_t most = 64) const;
    // The first of them, or -1.
    int HeldTile(int chair, std::string_view one) const;
    rules::ClaimRequest Claim(int chair, int other, int tile, std::vector<int> words = {}) const;
};

} // namespace rules_test
