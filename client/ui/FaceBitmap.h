// The face pictures of the hall's face folder: Windows bitmaps, loaded as
// the system loads a bitmap from a file (only the BMP format, whatever the
// bytes might be otherwise).
#pragma once

#include <QImage>
#include <string>

// The bitmap file (GBK path, any letter case); a null image when it is
// missing or is no bitmap.
QImage LoadBitmapFile(const std::string& gbkPath);
// "<folder><number>.bmp".
std::string FaceBitmapPath(const std::string& folder, int number);
