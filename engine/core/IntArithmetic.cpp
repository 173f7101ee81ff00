/*
 * Catches the divisors for which C++ leaves / and % undefined, 0 and, with INT_MIN, -1, before the
 * built-in operators run.
 */
#include "engine/core/IntArithmetic.h"

#include "engine/core/EngineLog.h"

#include <climits>

int SafeIntDivide(int a, int b)
{
    if (b == 0) {
        WriteGameLog("整数运算错误: %d 除以 0", a);
        return 0;
    }
    if (a == INT_MIN && b == -1)
        return INT_MIN;
    return a / b;
}

int SafeIntRemainder(int a, int b)
{
    if (b == 0) {
        WriteGameLog("整数运算错误: %d 对 0 取余", a);
        return 0;
    }
    if (b == -1)
        return 0;
    return a % b;
}
