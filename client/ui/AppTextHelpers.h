// Small text helpers the panes and the game share.
#pragma once

#include "platform/base/Win32Types.h"

#include <string>
#include <string_view>

// The title that names a player's wealth: 负债 below 0, 待业 from 0, and a
// higher title at every doubling from 100 (100 x 2^k for k = 0 to 18).
std::string GetWealthTitle(long long amount);

// "r g b" as three decimal numbers separated by blanks; a missing number
// repeats the last one read, each is cut to its low 8 bits; empty: the default.
COLORREF ParseColorString(std::string_view text, COLORREF defaultColor);

std::string IntToString(int value);

// Puts "http://" in front unless the text already begins with it (any case).
void EnsureHttpPrefix(std::string& text);
