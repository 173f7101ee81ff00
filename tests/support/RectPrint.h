// Failures print a RECT as {left,top,right,bottom}. GoogleTest finds a
// PrintTo by argument-dependent lookup, so this one sits beside RECT, in the
// global namespace.
#pragma once

#include "platform/base/Win32Types.h"

#include <ostream>

inline void PrintTo(const RECT& r, std::ostream* os)
{
    *os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}
