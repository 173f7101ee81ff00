// The drawing lines of a picture block, shared by every writer of pictures.
// The first line is "size W H"; then, in order, each line draws over what
// came before (colours "#RRGGBB", "#AARRGGBB" or "none" for transparent):
//   fill C                         the whole picture
//   rect X Y W H C                 a filled rectangle
//   frame X Y W H C                its one-pixel outline
//   bevel X Y W H LIGHT DARK       a raised edge: light top and left, dark bottom and right
//   vgradient X Y W H TOP BOTTOM   a blend down the rectangle
//   hgradient X Y W H LEFT RIGHT   a blend across it
//   line X1 Y1 X2 Y2 C
//   disc X Y R C                   a filled circle
//   dots X Y W H STEPX STEPY C     one pixel every STEPX across and STEPY down
//   ring X Y R WIDTH C             a circle's outline WIDTH pixels wide
//   die X Y SIZE N BODY EDGE PIP   a die's face showing N (1 to 6)
//   text CX CY SIZE C FACE TEXT    characters centred on (CX, CY), SIZE pixels to the em;
//                                  FACE "kai", "hei" or a family with '_' for blanks
//   boldtext ...                   the same, emboldened
// Other writers may take lines of their own; those are left to them
// (`extraLines`).
#pragma once

#include "tools/make-assets/AssetBlock.h"
#include "tools/make-assets/PixelCanvas.h"

#include <optional>
#include <string>
#include <vector>

// The drawn picture; nullopt with a message at the first bad line. Lines
// whose first word is in extraKeywords are skipped, for the writer to read.
std::optional<PixelCanvas> DrawPicture(
    const AssetBlock& block, std::string& error, const std::vector<std::string>& extraKeywords = {});

// "#RRGGBB" (opaque), "#AARRGGBB" or "none".
bool ParseAssetColor(const std::string& word, std::uint32_t& argb);
