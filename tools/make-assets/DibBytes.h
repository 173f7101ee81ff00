// The device-independent bitmap layouts the writers of pictures share: the
// bitmap file (24 bits, bottom-up rows padded to four bytes) and the icon
// file (one 32-bit image with its AND mask).
#pragma once

#include "tools/make-assets/PixelCanvas.h"

#include <string>

std::string BitmapFileBytes(const PixelCanvas& picture);
// A fully transparent pixel is also set in the mask, for readers that ignore alpha.
std::string IconFileBytes(const PixelCanvas& picture);
