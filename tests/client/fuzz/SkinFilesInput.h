// One input of the skin files' fuzzing: a skin folder made of the input —
// two bytes giving the length of its "skin.ini", that text, then one picture
// file whose name and type the third byte chooses. The skin library loads the
// folder and hands out every bitmap the skin names, the painter reads the
// skin's colours, and the picture goes through the engine's decoding of an
// image resource file as well.
#pragma once

#include "client/ui/SkinLibrary.h"
#include "client/ui/SkinPainter.h"
#include "engine/render/ImageRecord.h"
#include "engine/resources/ResourceManager.h"
#include "platform/base/Profile.h"

#include <QPalette>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz_skin {

inline constexpr std::size_t kSetupBytes = 3;
inline constexpr const char* kExtensions[] = { "bmp", "png", "jpg", "gif", "ico", "tga", "pcx", "wbmp", "tif" };

inline void Store(const std::filesystem::path& file, const std::uint8_t* bytes, std::size_t size)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

inline void FeedSkinFolder(const std::filesystem::path& folder, const std::uint8_t* data, std::size_t size)
{
    if (size < kSetupBytes)
        return;
    const std::size_t iniLength = std::min<std::size_t>(data[0] | (data[1] << 8), size - kSetupBytes);
    const std::string extension = kExtensions[data[2] % std::size(kExtensions)];
    const std::uint8_t* ini = data + kSetupBytes;
    const std::uint8_t* picture = ini + iniLength;
    const std::size_t pictureSize = size - kSetupBytes - iniLength;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string iniPath = (folder / "skin.ini").string();
    Store(iniPath, ini, iniLength);
    Store(folder / ("picture." + extension), picture, pictureSize);

    SkinLibrary library;
    if (library.Load(iniPath)) {
        (void)library.GetBitmap("picture");
        for (const std::string& name : platform::ReadProfileKeys("BitmapResource", iniPath))
            (void)library.GetBitmap(name);
    }
    (void)SkinPainter::PaletteOf(iniPath, QPalette());

    ImageRecord image;
    (void)ResourceManager::DecodeImageFile(picture, pictureSize, extension, image);
}

} // namespace fuzz_skin
