// A stacked deck at the test server's table for the end-to-end tests: the
// deck, in deal order, written as the server reads it into a folder, and the
// table's settings naming that folder, with the computer at the three other
// chairs and every seated client ready.
#pragma once

#include "tests/client/e2e/support/ClientSession.h"
#include "tests/support/TempDir.h"

#include <numeric>
#include <string>
#include <vector>

namespace play_test {

// The tiles in deal order 0-135.
inline std::vector<int> DealOrderDeck()
{
    std::vector<int> deck(136);
    std::iota(deck.begin(), deck.end(), 0);
    return deck;
}

inline TableGameSettings StackedDeckTable(const testing_support::TempDir& folder, const std::vector<int>& deck,
    int banker = client_e2e::kChair, int die1 = 3, int die2 = 4)
{
    std::string ini = "[Card]\nMade=1\nTotal=";
    for (std::size_t i = 0; i < deck.size(); ++i)
        ini += (i ? "|" : "") + std::to_string(deck[i]);
    ini += "\nDie1=" + std::to_string(die1) + "\nDie2=" + std::to_string(die2) + "\nBanker=" + std::to_string(banker)
        + "\n";
    testing_support::WriteFile(folder.File("test.ini"), ini);
    TableGameSettings table;
    table.botChairs = { 1, 2, 3 };
    table.autoReady = true;
    table.deckFolder = folder.Path();
    return table;
}

} // namespace play_test
