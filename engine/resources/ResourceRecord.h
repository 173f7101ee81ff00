// One registered resource: the hash triple it is stored under, its file,
// and the object loaded from it (null until loaded).
#pragma once

#include "engine/render/ImageRecord.h"

#include <cstdint>
#include <memory>
#include <string>

// Record flags.
inline constexpr DWORD RESOURCE_PACKAGED = 0x04;
inline constexpr DWORD RESOURCE_PRELOAD = 0x10;

struct ResourceRecord {
    std::int32_t resID = 0;
    std::int32_t key1 = 0;
    std::int32_t key2 = 0;
    std::int32_t extensionHash = 0;
    std::int32_t typeHash = 0;
    DWORD flags = 0;
    std::string path;
    DWORD offset = 0;
    DWORD size = 0; // 0: the whole file, replaced by its length on the first read
    // The loaded object: an image for ".imge" records, the bytes (with a
    // terminating 0) for raw ones.
    std::unique_ptr<ImageRecord> image;
    std::unique_ptr<std::string> bytes;

    bool IsLoaded() const { return image != nullptr || bytes != nullptr; }
    const void* LoadedObject() const
    {
        if (image)
            return image.get();
        return bytes ? bytes->data() : nullptr;
    }
};
