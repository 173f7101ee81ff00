// Writes the fuzzer's seed sprites: every coding and pixel layout, made by
// the project's own writer, into the corpus folder given (pps).
#include "tests/fuzz/SeedFolder.h"
#include "tools/sprite-maker/PpsWriter.h"

#include <string>

// Crosses each coding from 1 to 6 with each layout, which gives 36 sprites of two frames, and then
// adds one quad file. The folder must open before anything is written; if it does not, the exit
// code is 2.
int main(int argc, char** argv)
{
    fuzz_seeds::SeedFolder corpus;
    if (!corpus.Open(argc, argv))
        return 2;
    const DWORD layouts[] = { 0, IMAGE_ALPHA, IMAGE_INLINE_PALETTE, IMAGE_INLINE_PALETTE | IMAGE_ALPHA,
        IMAGE_NAMED_PALETTE | IMAGE_COLOUR_KEY, IMAGE_ALPHA | IMAGE_COLOUR_KEY | IMAGE_DELAYS | IMAGE_ORIGIN };
    // Counts on across both loops, so no two sprites share a name: coding 2 with the first layout
    // becomes seed6.pps.
    int n = 0;
    for (BYTE coding = 1; coding <= 6; ++coding) {
        for (DWORD layout : layouts) {
            PpsSprite sprite;
            sprite.coding = coding;
            sprite.flags = layout;
            sprite.width = 5;
            sprite.height = 3;
            sprite.colourKey = 1;
            sprite.paletteName = "seed";
            for (int i = 0; i < 4; ++i)
                sprite.palette.insert(sprite.palette.end(), { BYTE(i * 60), BYTE(255 - i * 60), BYTE(i) });
            const int bpp = ImageBytesPerPixel(layout);
            for (int f = 0; f < 2; ++f) {
                PpsFrame frame;
                frame.zlibColourPlane = f == 1;
                // At four bytes a pixel the values wrap at 256 (p = 7 in the first frame gives
                // 259, stored as 3); otherwise they stay 0 to 3, within the palette's four
                // entries.
                for (int p = 0; p < 15 * bpp; ++p)
                    frame.pixels.push_back(static_cast<BYTE>(bpp == 4 ? (p * 37 + f) : (p % 4)));
                sprite.frames.push_back(frame);
            }
            corpus.Write("pps", "seed" + std::to_string(n++) + ".pps", WritePps(sprite));
        }
    }
    corpus.Write("pps", "seed.quad", WriteQuad("seed", { 1, 2, 3, 4, 5, 6 }));
    return 0;
}
