// Chooses the size, spacing and offset that make a caption fill a button's
// box, shortening the caption with ".." when it cannot fit.
#pragma once

#include "engine/text/TextState.h"
#include "platform/base/Win32Types.h"

#include <string>

// Writes size, pitch, row space and left margin into the state and answers
// the caption's offset in the box. A margin or fixed size of 0 lets the
// function choose it. The caption is shortened in place, never inside a
// double-byte character.
POINT FitCaption(
    int boxWidth, int boxHeight, std::string& caption, TextState& state, int marginX, int marginY, int fixedSize);
