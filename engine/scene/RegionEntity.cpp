/*
 * Copies a caller's items into a heap-allocated RegionState, which CEntity then holds as kind data
 * together with the function that frees it.
 */
#include "engine/scene/RegionEntity.h"

namespace {

void FreeRegionState(void* payload, LONG)
{
    auto* state = static_cast<RegionState*>(payload);
    // The items' data is released before the state is deleted, since the loop still reads the
    // pointers out of it.
    for (const RegionItem& item : state->items) {
        if (item.release != nullptr)
            item.release(item.data);
    }
    delete state;
}

} // namespace

CRegionEntity::CRegionEntity()
    : CEntity(ENTITY_REGION, &FreeRegionState)
{
}

int CRegionEntity::SetData(std::span<const RegionItem> items)
{
    auto state = std::make_unique<RegionState>();
    state->items.assign(items.begin(), items.end());
    auto data = std::make_unique<KindData>();
    data->kind = ENTITY_REGION;
    data->payloadSize = static_cast<LONG>(sizeof(RegionState));
    data->payload = state.release();
    SetKindData(std::move(data));
    return 1;
}

const RegionState* CRegionEntity::State() const
{
    const KindData* data = GetKindData();
    return data != nullptr ? static_cast<const RegionState*>(data->payload) : nullptr;
}
