// 32-bit integer arithmetic of the script language: every operation wraps
// around, and none can stop the program.
#pragma once

#include <cstdint>

inline int WrapAdd(int a, int b)
{
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline int WrapSubtract(int a, int b)
{
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline int WrapMultiply(int a, int b)
{
    return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// Truncating division. A zero divisor gives 0 and a line in the engine log;
// INT_MIN / -1 wraps to INT_MIN.
int SafeIntDivide(int a, int b);
// Remainder with the sign of a. A zero divisor gives 0 and a line in the
// engine log; INT_MIN % -1 is 0.
int SafeIntRemainder(int a, int b);
