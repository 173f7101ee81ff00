// The standard image formats as kinds of picture asset: a drawn picture
// encoded by the image writers. The formats with a palette take the
// picture's colours when there are at most 256 (a clear pixel becomes the
// transparent entry of a GIF); an empty result means the picture does not fit.
#pragma once

#include "tools/make-assets/PixelCanvas.h"

#include <string>

// An 8-bit bitmap: the engine keeps its pixels as one index each, a
// quarter of what a 24-bit one of the same picture takes once loaded.
std::string PaletteBitmapFileBytes(const PixelCanvas& picture);
std::string PngFileBytes(const PixelCanvas& picture);
std::string JpegFileBytes(const PixelCanvas& picture);
std::string GifFileBytes(const PixelCanvas& picture);
std::string TgaFileBytes(const PixelCanvas& picture);
std::string PcxFileBytes(const PixelCanvas& picture);
std::string WbmpFileBytes(const PixelCanvas& picture);
std::string TiffFileBytes(const PixelCanvas& picture);
