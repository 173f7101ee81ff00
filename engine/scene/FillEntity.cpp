/*
 * Gives an entity a FillState payload that SetData builds, State reaches and the release function
 * handed to CEntity deletes.
 */
#include "engine/scene/FillEntity.h"

namespace {

constexpr LONG kPoolBlocks = 16;
constexpr LONG kPoolItemSize = 32;

// Deletes through the real type so that the state's pool is destroyed with it; the size plays no
// part.
void FreeFillState(void* payload, LONG)
{
    delete static_cast<FillState*>(payload);
}

} // namespace

CFillEntity::CFillEntity()
    : CEntity(ENTITY_FILL, &FreeFillState)
{
}

int CFillEntity::SetData()
{
    auto state = std::make_unique<FillState>();
    state->pool = std::make_unique<CBlockPool>(kPoolItemSize, kPoolBlocks);
    auto data = std::make_unique<KindData>();
    data->kind = ENTITY_FILL;
    data->payloadSize = kRecordSize;
    data->payload = state.release();
    SetKindData(std::move(data));
    return 1;
}

// Null while the entity holds no kind data.
FillState* CFillEntity::State()
{
    KindData* data = GetKindData();
    return data != nullptr ? static_cast<FillState*>(data->payload) : nullptr;
}
