// The fill entity (kind 256): a record whose first member is a block pool of
// sixteen blocks of 32-byte items, and the list of coloured points the screen
// plots for it. Nothing in the client fills it yet.
#pragma once

#include "engine/core/BlockPool.h"
#include "engine/render/PointList.h"
#include "engine/scene/Entity.h"

#include <memory>

struct FillState {
    std::unique_ptr<CBlockPool> pool;
    const PointNode* points = nullptr; // plotted in world coordinates
};

class CFillEntity : public CEntity {
public:
    // The kind block's size word.
    static constexpr LONG kRecordSize = 36;

    CFillEntity();

    // A new, empty record (any old one goes); the kind block names no image.
    int SetData();
    FillState* State();
};
