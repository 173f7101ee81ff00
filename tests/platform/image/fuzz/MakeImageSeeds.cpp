// Writes the fuzzers' seed files into the folder given, one subfolder per
// reader (bmp, ico, tga, wbmp, pcx).
#include "tests/platform/image/OwnReaderSeeds.h"

#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    for (const SeedFile& seed : OwnReaderSeeds()) {
        std::string reader = seed.name.substr(0, seed.name.find_first_of("0123456789"));
        std::ofstream(folder + "/" + reader + "/" + seed.name, std::ios::binary) << seed.bytes;
    }
    return 0;
}
