/*
 * Gathers the settings from the block's lines, then paints each tile upright on a canvas of its
 * own, turns it and pastes it into one wide strip, returned as bitmap bytes. Painting starts only
 * after all lines are read, so their order is free and a repeated setting takes its last value.
 * The output bytes are set only on success.
 */
#include "tools/make-assets/TileStripWriter.h"

#include "tools/make-assets/DibBytes.h"
#include "tools/make-assets/PictureScript.h"
#include "tools/make-assets/TilePainter.h"

#include <algorithm>
#include <sstream>

namespace {

constexpr int kLargestCell = 256;

// Accepts sides from 4 to kLargestCell. As zero is refused, Write can use a zero size to mean that
// the line was not given.
bool ReadSize(std::istringstream& in, int& width, int& height)
{
    return static_cast<bool>(in >> width >> height) && width >= 4 && height >= 4 && width <= kLargestCell
        && height <= kLargestCell;
}

bool ReadColour(std::istringstream& in, std::uint32_t& argb)
{
    std::string word;
    return static_cast<bool>(in >> word) && ParseAssetColor(word, argb);
}

} // namespace

bool TileStripWriter::Write(const AssetBlock& block, std::string& bytes, std::string& error) const
{
    int cellWidth = 0, cellHeight = 0, step = 0, readWidth = 0, readHeight = 0, turn = 0;
    bool backOnly = false;
    std::uint32_t ground = 0; // clear
    TileScheme scheme;
    for (const AssetLine& line : block.lines) {
        std::istringstream in(line.text);
        std::string keyword;
        in >> keyword;
        bool good = true;
        if (keyword == "cell")
            good = ReadSize(in, cellWidth, cellHeight);
        else if (keyword == "step")
            good = static_cast<bool>(in >> step) && step >= 1 && step <= kLargestCell;
        else if (keyword == "read")
            good = ReadSize(in, readWidth, readHeight);
        else if (keyword == "turn")
            good = static_cast<bool>(in >> turn) && turn % 90 == 0 && turn >= 0 && turn < 360;
        else if (keyword == "colours")
            good = ReadColour(in, scheme.face) && ReadColour(in, scheme.edge) && ReadColour(in, scheme.body)
                && ReadColour(in, scheme.bodyLight);
        else if (keyword == "joker")
            scheme.joker = true;
        else if (keyword == "dim")
            scheme.dim = true;
        else if (keyword == "back")
            backOnly = true;
        else if (keyword == "ground")
            good = ReadColour(in, ground);
        else
            good = false;
        // Only blanks may follow the values, so "cell 20 30 x" is refused, as are an unknown
        // keyword and an empty line.
        if (!good || !(in >> std::ws).eof()) {
            error = block.Where(line.number,
                "a tile strip line is \"cell W H\", \"step S\", \"read W H\", \"turn 0|90|180|270\", "
                "\"colours FACE EDGE BODY LIGHT\", \"joker\", \"dim\", \"back\" or \"ground C\"");
            return false;
        }
    }
    if (cellWidth == 0) {
        error = block.Where(block.headerLine, "a tile strip needs its \"cell W H\"");
        return false;
    }
    // No "step" line: the pictures stand edge to edge.
    if (step == 0)
        step = cellWidth;
    // Each picture is drawn as large as the reader's rectangle, in order, so
    // that a read wider than the step takes the next picture's first column
    // and the last picture has its own.
    const int drawWidth = std::max(cellWidth, readWidth);
    const int drawHeight = std::max(cellHeight, readHeight);
    const int pictures = backOnly ? 1 : kTilePictureCount;
    // The last picture needs its full drawn width, the others only a step: 47 pictures with step
    // 20 and a read width of 21 take 46 * 20 + 21 = 941.
    const int stripWidth = (pictures - 1) * step + drawWidth;
    if (stripWidth > PixelCanvas::kMaxSide) {
        error = block.Where(block.headerLine, "the strip is wider than " + std::to_string(PixelCanvas::kMaxSide));
        return false;
    }
    const int turns = turn / 90;
    const bool sideways = turns % 2 == 1;
    PixelCanvas strip(stripWidth, drawHeight);
    for (int picture = 0; picture < pictures; ++picture) {
        // A quarter turn swaps the sides, so they are swapped here first: a place of 40 x 30 is
        // painted as an upright tile 30 wide and 40 high.
        PixelCanvas upright(sideways ? drawHeight : drawWidth, sideways ? drawWidth : drawHeight);
        // PaintTile leaves the corner pixels alone, so the ground has to be laid before it.
        upright.FillRect(0, 0, upright.Width(), upright.Height(), ground);
        std::string why;
        if (!PaintTile(upright, backOnly ? kTileBackIndex : picture, scheme, why)) {
            error = block.Where(block.headerLine, block.fileName + ": " + why);
            return false;
        }
        strip.Paste(upright.Turned(turns), picture * step, 0);
    }
    bytes = BitmapFileBytes(strip);
    return true;
}
