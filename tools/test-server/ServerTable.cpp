#include "tools/test-server/ServerTable.h"

#include "platform/base/Profile.h"

#include <vector>

void CServerTable::SetDeckFolder(const std::string& folder)
{
    m_deckFolder = folder;
    if (!folder.empty())
        SetTestFolder(folder.back() == '/' ? folder : folder + "/");
}

int CServerTable::SetDeck(const int* permutation, int n)
{
    if (!HasTestDeck() || n != nTileCount)
        return CVariantTable::SetDeck(permutation, n);
    // The shuffle has drawn from the generator already, so a stacked hand
    // leaves the generator where a shuffled one would.
    std::vector<int> deck(permutation, permutation + n);
    LoadTestDeck(deck.data());
    return CVariantTable::SetDeck(deck.data(), n);
}

int CServerTable::FixedValue(const char* key, int low, int high) const
{
    if (!HasTestDeck())
        return -1;
    const std::string path = m_deckFolder + "/test.ini";
    const int value = static_cast<int>(GetPrivateProfileInt("Card", key, -1, path.c_str()));
    return value >= low && value <= high ? value : -1;
}

int CServerTable::RollDice()
{
    CVariantTable::RollDice();
    const int die1 = FixedValue("Die1", 1, 6);
    const int die2 = FixedValue("Die2", 1, 6);
    if (die1 > 0 && die2 > 0) {
        nDice[0] = die1;
        nDice[1] = die2;
    }
    return 1;
}

int CServerTable::ChooseBanker()
{
    const int chosen = CVariantTable::ChooseBanker();
    // Only the first hand's banker is fixed; later hands follow the results.
    const int fixed = nBoutCount == 1 ? FixedValue("Banker", 0, 3) : -1;
    return fixed >= 0 ? fixed : chosen;
}
