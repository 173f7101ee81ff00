// The writer of a skin's tile strips: the 47 tile pictures side by side in
// the order of the tile image index, as 24-bit ".bmp".
//
//     tilestrip NAME.bmp
//         cell W H                   one tile as it lies in the strip (after the turn)
//         step S                     (optional, W) from one picture to the next
//         read W H                   (optional) the rectangle a reader takes at each
//                                    step, when it is larger than the cell: the strip
//                                    is wide and high enough for it at the last picture
//         turn 0|90|180|270          (optional, 0) the upright tile turned clockwise
//         colours FACE EDGE BODY LIGHT
//         joker                      (optional) every face with the joker's mark
//         dim                        (optional) darkened faces
//         back                       (optional) one picture only: the back
//         ground C                   (optional, clear) behind the tile's cut corners:
//                                    the colour key of a reader that blits with one
#pragma once

#include "tools/make-assets/AssetWriter.h"

class TileStripWriter : public AssetWriter {
public:
    std::string_view Kind() const override { return "tilestrip"; }
    bool Write(const AssetBlock& block, std::string& bytes, std::string& error) const override;
};
