// The built-ins' engine for tests: a real object manager with its screen on
// a fake clock, planes and images made on its layers, pictures decoded from
// real files by the process's resource manager. What the built-ins ask of
// the main object beyond that (waits, animations, folders, loads) is kept
// for the tests to look at; waits are delivered when a test says so.
#pragma once

#include "engine/core/EngineClock.h"
#include "engine/objects/ObjectManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/GameScreen.h"
#include "engine/scene/ImageEntity.h"
#include "engine/sound/SampleBank.h"
#include "platform/base/TickClock.h"
#include "script/builtins/BuiltinScriptSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace script_testing {

// The count stands at zero, so the difference of two readings is zero and this counter never adds
// time during a test. The frequency is not zero, so that dividing a count by it stays defined.
class FixedCounter final : public HighResolutionCounter {
public:
    std::int64_t Frequency() const override { return 1000; }
    std::int64_t Count() const override { return 0; }
};

// One posted event, with the type and serial that OnEvent takes back. The delay is only noted:
// Deliver hands the event over without letting that time pass.
struct Wait {
    unsigned delayMs = 0;
    int type = 0;
    int serial = 0;
};

// Names the entity by id and not by pointer, so a record can still be compared after the entity is
// destroyed.
struct Animation {
    LONG entity = 0;
    int mode = 0;
    LONG argument = 0;
};

class BuiltinTestEngine : public BuiltinHost {
public:
    static constexpr LONG kScreenWidth = 744;
    static constexpr LONG kScreenHeight = 710;

    BuiltinTestEngine()
        : clock(ticks, counter, 1)
        , core(bank, &clock)
    {
        core.GetScreen().Init(kScreenWidth, kScreenHeight);
    }

    CObjectManager& Core() override { return core; }

    CCanvasEntity* CreatePlane(LONG layer, LONG x, LONG y, LONG width, LONG height, COLORREF fill, const char*) override
    {
        // The entity is made with size 0 by 0 and is already known to the manager before its
        // canvas is created. A refused canvas or a layer outside 0 to 4 therefore has to destroy
        // it by id, or a failed call would leave an entity behind.
        auto* plane = static_cast<CCanvasEntity*>(core.CreateEntity(ENTITY_PLANE, "", x, y, 0, 0, 0.0, 1, false, 1.0));
        plane->Create(width, height, 0, fill);
        if (plane->State() == nullptr || layer < 0 || layer > 4) {
            core.DestroyEntity(plane->GetId());
            return nullptr;
        }
        plane->AttachToLayer(&core.GetScreen(), static_cast<int>(layer));
        // Reached only on success, so the list holds one layer per plane made.
        planeLayers.push_back(layer);
        return plane;
    }

    CImageEntity* CreateImageEntityEx(
        LONG layer, LONG x, LONG y, const PictureCell& picture, const char*, DWORD backColour) override
    {
        if (picture.imageId == 0 || layer < 0 || layer > 4)
            return nullptr;
        auto* image = static_cast<CImageEntity*>(
            core.CreateEntity(ENTITY_IMAGE, "", x, y, picture.width, picture.height, 0.0, 1, false, 1.0));
        image->SetImage(picture.imageId, picture.sourceX, picture.sourceY, picture.width, picture.height, backColour);
        image->AttachToLayer(&core.GetScreen(), static_cast<int>(layer));
        return image;
    }

    PictureCell GetPictureByName(std::string_view name, LONG frame) override
    {
        ResourceManager& resources = GetResourceManager();
        const std::int32_t id = resources.FindImageId(name);
        const ImageRecord* image = id != 0 ? resources.GetImage(id) : nullptr;
        if (image == nullptr)
            return {};
        const LONG frames = image->frameCount > 0 ? image->frameCount : 1;
        // Frames lie one below another and the number wraps at the frame count: frame 5 of 3
        // frames 4 high gives 5 % 3 = 2, so the source row is 8.
        return PictureCell { id, 0, (frame % frames) * image->height, image->width, image->height };
    }

    int ApplyFrameAnimation(CImageEntity& entity, int mode, LONG argument) override
    {
        animations.push_back({ entity.GetId(), mode, argument });
        return 1;
    }
    LONG GetScreenWidth() override { return kScreenWidth; }
    LONG GetScreenHeight() override { return kScreenHeight; }
    void SetResourceDir(std::string_view name) override { resourceDirs.emplace_back(name); }
    void LoadImageOnce(std::string_view name, DWORD) override { loadedImages.emplace_back(name); }

    void PostScriptEvent(int type, int serial) override { waits.push_back({ 0, type, serial }); }
    void PostScriptEventAfter(unsigned delayMs, int type, int serial) override
    {
        waits.push_back({ delayMs, type, serial });
    }
    void ShowText(const std::string& markup) override { texts.push_back(markup); }

    // Hands every waiting event to the system, and those they post.
    void Deliver(CScriptSystem& system)
    {
        // Events go out in posting order, whatever their delays. Each is copied and erased first,
        // because OnEvent may post more and change the vector. The limit counts events, so a
        // script that keeps waiting ends the loop after 1000 of them.
        for (int rounds = 0; !waits.empty() && rounds < 1000; ++rounds) {
            const Wait wait = waits.front();
            waits.erase(waits.begin());
            system.OnEvent(wait.type, wait.serial);
        }
    }

    // Members are built in this order: the clock takes ticks and counter, and the manager takes
    // the bank and the clock, so each must be declared after what it uses.
    platform::FakeTickClock ticks { 1000 };
    FixedCounter counter;
    CEngineClock clock;
    CSampleBank bank;
    CObjectManager core;

    std::vector<LONG> planeLayers;
    std::vector<Animation> animations;
    std::vector<std::string> resourceDirs;
    std::vector<std::string> loadedImages;
    std::vector<Wait> waits;
    std::vector<std::string> texts;
};

} // namespace script_testing
