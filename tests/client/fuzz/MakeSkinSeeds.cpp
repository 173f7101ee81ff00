// Writes the skin files' seeds into the corpus folder given (skin): a
// "skin.ini" written by the profile writer with the bitmaps and colours a
// skin names, each with a picture of one format written by the project's
// image writers.
#include "platform/base/Profile.h"
#include "tests/client/fuzz/SkinFilesInput.h"
#include "tests/fuzz/SeedFolder.h"
#include "tests/platform/image/OwnReaderSeeds.h"
#include "tests/platform/image/fuzz/LibraryDecoderSeeds.h"

#include <filesystem>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    fuzz_seeds::SeedFolder corpus;
    if (!corpus.Open(argc, argv))
        return 2;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "skin-seeds";
    std::filesystem::create_directories(folder);
    const std::string iniPath = (folder / "skin.ini").string();
    // The profile writer changes single entries, so a file left by an earlier run would let old
    // keys into the seeds.
    std::filesystem::remove(iniPath);
    WritePrivateProfileString("BitmapResource", "FrameBack", "picture.bmp", iniPath.c_str());
    WritePrivateProfileString("BitmapResource", "Button", "sub\\button.png", iniPath.c_str());
    // Climbs two folders up, so the corpus holds a bitmap name that leaves the skin folder.
    WritePrivateProfileString("BitmapResource", "Outside", "..\\..\\secret.bmp", iniPath.c_str());
    WritePrivateProfileString("WindowColors", "Window", "255,255,240", iniPath.c_str());
    WritePrivateProfileString("WindowColors", "Highlight", "0 0 128", iniPath.c_str());
    WritePrivateProfileString("FRAMECOLOR", "LeftOut", "16777215", iniPath.c_str());
    std::ostringstream ini;
    ini << std::ifstream(iniPath, std::ios::binary).rdbuf();
    std::filesystem::remove_all(folder);
    const std::string text = ini.str();
    for (const std::vector<SeedFile>& seeds : { OwnReaderSeeds(), LibraryDecoderSeeds() }) {
        for (const SeedFile& seed : seeds) {
            // The format is the name up to its first digit, or the whole name without one. Only
            // its first three characters are compared, so a name like tiff4 would give tiff and
            // match tif, type 8.
            const std::string format = seed.name.substr(0, seed.name.find_first_of("0123456789"));
            std::size_t type = 0;
            while (type < std::size(fuzz_skin::kExtensions)
                && format.substr(0, 3) != std::string_view(fuzz_skin::kExtensions[type]).substr(0, 3))
                ++type;
            // A picture whose format has no entry in kExtensions cannot be expressed by the type
            // byte and is left out.
            if (type == std::size(fuzz_skin::kExtensions))
                continue;
            // These are the three setup bytes FeedSkinFolder reads: the text's length, low byte
            // first, then the type. A text of 300 bytes gives 0x2C, 0x01; the length must stay
            // below 65536 to fit.
            const std::string head { static_cast<char>(text.size() & 0xFF), static_cast<char>(text.size() >> 8),
                static_cast<char>(type) };
            corpus.Write("skin", seed.name, head + text + seed.bytes);
        }
    }
    return 0;
}
