// A picture of the whole screen saved as a JPEG file.
#pragma once

#include "platform/base/Win32Types.h"

#include <vector>

// Captures the screen and, on a screen of 32 (or 24-bit colour in 32-bit
// pixels) or 16 bits per pixel, writes it through WriteRgbJpeg; on other
// depths nothing is written.
void SaveScreenAsJpeg(const char* path, int quality);

// Compresses height rows of width red, green, blue pixels (no padding, the
// bottom row first) into the file at path (GBK): 1 when written, 0 for a
// null buffer, a file that cannot be opened (after a message box) or a
// failure while writing (after a log line; no file is left).
int WriteRgbJpeg(const char* path, const BYTE* rgb, int width, int height, int quality);

// A captured screen's pixels as red, green, blue rows, the bottom row
// first. The captured rows lie rowBytes apart, the first one the top row
// when topDown, else the bottom one; 32 bits a pixel are blue, green, red,
// unused; 16 bits are 5 bits each of red (bits 10-14), green and blue.
// Other depths give an empty result.
std::vector<BYTE> ScreenBitsToRgb(
    const BYTE* bits, int width, int height, int rowBytes, int bitsPerPixel, bool topDown);
