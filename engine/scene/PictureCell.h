// A rectangle of an image: the picture a background, a canvas or a button
// face draws. The image is named by its resource id and looked up when the
// picture is drawn.
#pragma once

#include "platform/base/Win32Types.h"

#include <cstdint>

struct PictureCell {
    std::int32_t imageId = 0; // 0: no picture
    LONG sourceX = 0;
    LONG sourceY = 0;
    LONG width = 0;
    LONG height = 0;
};
