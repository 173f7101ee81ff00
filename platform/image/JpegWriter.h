// JPEG writing through libjpeg-turbo, with an error exit of our own: a
// failure inside the library comes back as a failed result, never as the
// end of the program.
#pragma once

#include "platform/base/Win32Types.h"

#include <string>

namespace platform {

// Rows of width pixels of red, green, blue bytes, no padding; bottomUp when
// the first row in memory is the picture's bottom row. The file's first row
// is always the picture's top. Quality 1 to 100 (clamped); baseline.
struct RgbRows {
    const BYTE* rgb = nullptr;
    int width = 0;
    int height = 0;
    bool bottomUp = false;
};

// The whole JPEG file in memory, or empty on failure (error says why).
std::string EncodeRgbJpeg(const RgbRows& rows, int quality, std::string* error = nullptr);

enum class JpegFileResult { Written, CannotOpen, Failed };

// Opens the file at diskPath (UTF-8, as on disk) and writes it; on a failure
// after opening, the partial file is removed. error says why it failed.
JpegFileResult WriteRgbJpegFile(const std::string& diskPath, const RgbRows& rows, int quality, std::string& error);

} // namespace platform
