// The writer of the engine's ".pps" sprites from picture lines: 32-bit
// frames with their transparency, run-length coded.
//
//     sprite NAME.pps
//         size W H                 every frame's size
//         states                   (optional) the four faces of an image button,
//                                  made from the one picture drawn: normal,
//                                  hovered (lighter), pressed (darker, one pixel
//                                  down and right), disabled (grey)
//         delay MS                 (optional) each frame's delay when its "next"
//                                  line names none
//         <picture lines>          drawn into every frame first
//         next [MS]                a frame of its own, with its lines below
//         <picture lines>
//
// Without "next" lines the sprite is the one picture (or its four states).
#pragma once

#include "tools/make-assets/AssetWriter.h"

class SpriteWriter : public AssetWriter {
public:
    std::string_view Kind() const override { return "sprite"; }
    bool Write(const AssetBlock& block, std::string& bytes, std::string& error) const override;
};
