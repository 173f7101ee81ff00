// The program's icon resources, kept as files beside it (see
// resources/ResourceFiles.h): 151 stands for a player without a portrait,
// 152 is the chat's face button.
#pragma once

#include "platform/base/Win32Types.h"

#include <QImage>

inline constexpr UINT kNoPortraitIcon = 151;

// The icon's largest picture, or a null image when the program has no such
// resource or its file is missing or does not decode.
QImage LoadIconResource(UINT id);
