// The unturned members of the renderer's blitter family. Each clips the
// destination rectangle to the clip rectangle, then visits its pixels row by
// row; their pixel rules are the ones of DrawImage.
#pragma once

#include "engine/render/BlitArgs.h"

// Palette index and alpha pairs (2 bytes per pixel).
void BlitPaletteAlpha(const BlitArgs& args);
void BlitPaletteAlphaInside(const BlitArgs& args);
// Palette indexes (1 byte per pixel).
void BlitPalette(const BlitArgs& args);
// Blue, green, red, alpha (4 bytes per pixel).
void BlitTrueColourAlpha(const BlitArgs& args);
void BlitTrueColourAlphaInside(const BlitArgs& args);
// True colour without alpha: alpha 0 marks keyed-out pixels.
void BlitTrueColourKeyed(const BlitArgs& args);
// All four bytes of every pixel copied, row by row.
void CopyTrueColourRows(const BlitArgs& args);
