// The variant table as the test server runs it: seeded through the table's
// own generator, and, when a test deck is set, dealt from the deck in the
// table's test file ("test.ini", section "Card": Made, Total) with the dice
// and the banker that file may fix (keys Die1, Die2 and Banker).
#pragma once

#include "rules/VariantTable.h"

#include <string>

class CServerTable : public rules::CVariantTable {
public:
    // Where the test file lies; empty: the shuffled wall.
    void SetDeckFolder(const std::string& folder);
    bool HasTestDeck() const { return !m_deckFolder.empty(); }

    int SetDeck(const int* permutation, int n) override;
    int RollDice() override;
    int ChooseBanker() override;

private:
    // The key of the test file in [low, high], or -1 when it is absent or outside.
    int FixedValue(const char* key, int low, int high) const;

    std::string m_deckFolder;
};
