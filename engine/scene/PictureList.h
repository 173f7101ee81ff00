// A list of pictures a game hands to the engine as one piece, such as the
// three cells of a button frame's skin; the flag word travels with it.
#pragma once

#include "engine/scene/PictureCell.h"

#include <vector>

struct PictureList {
    std::vector<PictureCell> cells;
    LONG flag = 0;
};
