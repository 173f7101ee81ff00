// Pictures of menu items taken by resource id: the image number a toolbar
// gives a command, and a bitmap resource added to an image list, its system
// colours mapped to the current ones when it has at most 16 colours.
#pragma once

#include "platform/base/Win32Types.h"

#include <QImage>
#include <string>

namespace platform::ui {
class ImageList;
}

// The image number of the command's button on the toolbar resource of that
// id. The program carries no toolbar resources, so there is none to find: 0.
BOOL FindToolbarImage(UINT command, int toolbarId, int& image);

// The program's bitmap resource of that id added to the list, one image per
// list width, pixels of the mask colour transparent; the number of images
// added, 0 when there is no such bitmap or it does not load.
int AddImage(platform::ui::ImageList& list, int bitmapId, COLORREF mask);

// A bitmap file as a picture; a bitmap of at most 16 colours shows its black,
// dark grey, light grey and white in the button colours of the moment.
QImage LoadMappedBitmap(const std::string& gbkPath);
