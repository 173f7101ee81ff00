// Who the computer players are: the user id and name of the bot at a chair,
// the same in the test server's table and in the test hall's seat list.
#pragma once

#include <cstdint>
#include <string>

inline std::int32_t BotUserId(int chair)
{
    return 900001 + chair;
}

// GBK at run time.
inline std::string BotName(int chair)
{
    return "电脑" + std::to_string(chair + 1);
}
