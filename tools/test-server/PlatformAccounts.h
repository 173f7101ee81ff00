// The players' accounts as the platform keeps them: silver, score and level.
// The hall shows them and the game server settles each hand against them;
// on a real platform both read one account store, and a game server never
// takes a client's word for its own silver. Here that store is this table,
// made from the user id, which the test hall and the test server share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PlatformAccount {
    std::int32_t nSilver = 0;
    std::int32_t nScore = 0;
    std::int32_t nLevelCode = 0;
    std::string levelName; // GBK at run time
};

// The platform's level names, by level code.
inline const std::vector<std::string>& PlatformLevelNames()
{
    static const std::vector<std::string> names { "新手", "入门", "熟手", "高手" };
    return names;
}

inline PlatformAccount AccountOf(std::int32_t userId)
{
    const std::int32_t spread = userId < 0 ? -(userId % 1000) : userId % 1000;
    PlatformAccount account;
    account.nSilver = 10000 + spread;
    account.nScore = 100 + spread % 50;
    account.nLevelCode = spread % 4;
    account.levelName = PlatformLevelNames()[static_cast<std::size_t>(account.nLevelCode)];
    return account;
}
