#include "foundation/IntMath.h"

int IntLog2(int v)
{
    int n = 0;
    while (v > 1) {
        v >>= 1;
        ++n;
    }
    return n;
}

int PowerOfTwo(int n)
{
    if (n <= 0)
        return 1;
    if (n >= 31)
        return 0; // beyond the width of int: there is no such power
    return 1 << n;
}
