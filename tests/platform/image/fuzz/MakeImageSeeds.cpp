// Writes the image fuzzers' seed files into the folder given, one subfolder
// per format (bmp, ico, tga, wbmp, pcx, png, jpeg, gif, tiff), named by the
// seed's name up to its first digit.
#include "tests/platform/image/fuzz/LibraryDecoderSeeds.h"

#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    for (const std::vector<SeedFile>& seeds : { OwnReaderSeeds(), LibraryDecoderSeeds() }) {
        for (const SeedFile& seed : seeds) {
            const std::string format = seed.name.substr(0, seed.name.find_first_of("0123456789"));
            std::filesystem::create_directories(folder + "/" + format);
            std::ofstream(folder + "/" + format + "/" + seed.name, std::ios::binary) << seed.bytes;
        }
    }
    return 0;
}
