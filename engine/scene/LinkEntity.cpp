/*
 * Records which display item and layer the target has at the moment of SetData, not the entity
 * itself. If the target later gets another item or layer, the link keeps the old pair until
 * SetData runs again.
 */
#include "engine/scene/LinkEntity.h"

namespace {

void FreeLinkState(void* payload, LONG payloadSize)
{
    if (payloadSize != 0)
        delete static_cast<LinkState*>(payload);
}

} // namespace

CLinkEntity::CLinkEntity()
    : CEntity(ENTITY_LINK, &FreeLinkState)
{
}

const LinkState* CLinkEntity::State() const
{
    const KindData* data = GetKindData();
    return data != nullptr ? static_cast<const LinkState*>(data->payload) : nullptr;
}

void CLinkEntity::SetData(CEntity* target, bool copy)
{
    // Refusing links as targets keeps a link from pointing at another link or itself.
    if (target == nullptr || target->GetKind() == ENTITY_LINK)
        return;
    if (!HasKindData()) {
        auto data = std::make_unique<KindData>();
        data->kind = ENTITY_LINK;
        data->payload = new LinkState;
        data->payloadSize = sizeof(LinkState);
        SetKindData(std::move(data));
    }
    *static_cast<LinkState*>(GetKindData()->payload) = LinkState { target->GetDisplayItem(), target->GetLayer() };
    if (copy) {
        SetSize(target->GetWidth(), target->GetHeight());
        SetAngle(target->GetAngle());
        SetBrightness(target->GetBrightness());
        Refresh();
    }
}
