// Writes the image fuzzers' seed files into the corpus folder given, one
// subfolder per format (bmp, ico, tga, wbmp, pcx, png, jpeg, gif, tiff),
// named by the seed's name up to its first digit, and the bitmap reader's
// (dib): the bitmaps of the BMP seeds without their file header, and icon
// bitmaps with their masks.
#include "tests/fuzz/SeedFolder.h"
#include "tests/platform/image/fuzz/LibraryDecoderSeeds.h"

#include <string>

int main(int argc, char** argv)
{
    fuzz_seeds::SeedFolder corpus;
    if (!corpus.Open(argc, argv))
        return 2;
    constexpr std::size_t kBmpFileHeader = 14;
    for (const std::vector<SeedFile>& seeds : { OwnReaderSeeds(), LibraryDecoderSeeds() }) {
        for (const SeedFile& seed : seeds) {
            const std::string format = seed.name.substr(0, seed.name.find_first_of("0123456789"));
            corpus.Write(format, seed.name, seed.bytes);
            if (format == "bmp")
                corpus.Write("dib", seed.name, std::string(1, '\0') + seed.bytes.substr(kBmpFileHeader));
        }
    }
    const WriterImage alpha = TrueColourPicture(7, 5, true);
    const WriterImage indexed = IndexedPicture(7, 5, 12);
    corpus.Write("dib", "icon32", std::string(1, '\1') + WriteIconBitmap(alpha, 32));
    corpus.Write("dib", "icon8", std::string(1, '\1') + WriteIconBitmap(indexed, 8));
    return 0;
}
