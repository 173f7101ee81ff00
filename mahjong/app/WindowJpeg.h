// The client's own window as a JPEG file: what the window shows, nothing of
// the desktop around it.
#pragma once

#include <string>

class QWidget;

// False when the window gives no picture or the file cannot be written.
bool SaveWindowAsJpeg(QWidget& window, const std::string& gbkPath, int quality);
