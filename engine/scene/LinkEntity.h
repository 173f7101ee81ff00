// The link entity: shows whatever another entity shows now, at its own
// place, size, angle and brightness.
#pragma once

#include "engine/scene/Entity.h"

// The link's payload: the target's display item and layer.
struct LinkState {
    DisplayItem item = 0;
    LONG layer = -1;
};

class CLinkEntity : public CEntity {
public:
    CLinkEntity();

    // Nothing when the target is null or a link itself. With copy set the
    // link takes the target's size, angle and brightness (never its place)
    // and is refreshed.
    void SetData(CEntity* target, bool copy);
    const LinkState* State() const;
};
