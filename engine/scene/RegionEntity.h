// The region entity (kind 512): an array of 16-byte items copied from the
// caller, each with a data word and the function that releases it. The
// entity calls every item's release with its data word when its data goes.
#pragma once

#include "engine/scene/Entity.h"

#include <cstdint>
#include <span>
#include <vector>

using RegionRelease = void (*)(std::uintptr_t data);

struct RegionItem {
    std::int32_t word0 = 0;
    std::uintptr_t data = 0;
    std::int32_t word2 = 0;
    RegionRelease release = nullptr; // null: nothing to release
};

struct RegionState {
    std::vector<RegionItem> items;
};

class CRegionEntity : public CEntity {
public:
    CRegionEntity();

    // The items are copied; the caller's array stays the caller's. Any
    // earlier items are released first.
    int SetData(std::span<const RegionItem> items);
    const RegionState* State() const;
};
