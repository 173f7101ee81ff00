// A screen over a resource manager of its own, pictures written as real
// files (PNG and .pps) and decoded by the manager, and entities made on the
// screen's layers.
#pragma once

#include "engine/scene/GameScreen.h"
#include "engine/scene/ImageEntity.h"
#include "tests/engine/ResourceTestSupport.h"
#include "tools/make-assets/ImageWriters.h"
#include "tools/sprite-maker/PpsWriter.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace scene_test {

// 0xAARRGGBB, as the surfaces hold it.
constexpr DWORD kRed = 0xFFFF0000u;
constexpr DWORD kGreen = 0xFF00FF00u;
constexpr DWORD kBlue = 0xFF0000FFu;
constexpr DWORD kWhite = 0xFFFFFFFFu;
constexpr DWORD kSentinel = 0x12345678u;

// Without alpha unless asked: opaque pictures are copied exactly.
// Alpha blending mixes by 255/256: an opaque pixel may come out one step darker.
inline bool Near(DWORD a, DWORD b)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int x = static_cast<int>((a >> shift) & 0xFF);
        const int y = static_cast<int>((b >> shift) & 0xFF);
        if (x - y > 1 || y - x > 1)
            return false;
    }
    return true;
}

inline WriterImage Solid(int width, int height, DWORD colour, bool alpha = false)
{
    WriterImage image;
    image.width = width;
    image.height = height;
    image.alpha = alpha;
    image.colours.assign(static_cast<std::size_t>(width) * height, colour);
    return image;
}

class SceneFixture : public ::testing::Test {
protected:
    // Registers the file and loads it; the image's resource id.
    std::int32_t AddFile(const std::string& name, const std::string& bytes)
    {
        files.Write(name, bytes);
        const std::int32_t id = files.manager.RegisterResource(name, nullptr, ".imge", true, 1);
        EXPECT_NE(files.manager.GetImage(id), nullptr) << name;
        return id;
    }
    std::int32_t AddPng(const std::string& name, const WriterImage& image)
    {
        return AddFile(name + ".png", WritePng(image));
    }
    // A true-colour sprite of stacked frames, each one colour, with delays.
    std::int32_t AddFrames(const std::string& name, int width, int height, const std::vector<DWORD>& colours,
        const std::vector<DWORD>& delays)
    {
        PpsSprite sprite;
        sprite.flags = delays.empty() ? 0 : IMAGE_DELAYS;
        sprite.width = static_cast<WORD>(width);
        sprite.height = static_cast<WORD>(height);
        for (std::size_t f = 0; f < colours.size(); ++f) {
            PpsFrame frame;
            for (int i = 0; i < width * height; ++i) {
                const DWORD c = colours[f];
                frame.pixels.insert(frame.pixels.end(),
                    { BYTE(c & 0xFF), BYTE((c >> 8) & 0xFF), BYTE((c >> 16) & 0xFF), BYTE(c >> 24) });
            }
            frame.delay = f < delays.size() ? delays[f] : 0;
            sprite.frames.push_back(std::move(frame));
        }
        return AddFile(name + ".pps", WritePps(sprite));
    }

    CImageEntity& Image(int layer, std::int32_t imageId, LONG x, LONG y, LONG w, LONG h, LONG z = 1)
    {
        auto entity = std::make_unique<CImageEntity>(&files.manager);
        entity->SetId(nextId++);
        entity->InitGeometry("", x, y, w, h, 0.0, z, true, 1.0);
        entity->SetImage(imageId, 0, 0, w, h, kNoBackColour);
        entity->AttachToLayer(&screen, layer);
        CImageEntity& ref = *entity;
        entities.push_back(std::move(entity));
        return ref;
    }
    template <typename Kind> Kind& Keep(std::unique_ptr<Kind> entity)
    {
        Kind& ref = *entity;
        entities.push_back(std::move(entity));
        return ref;
    }
    // Draws a frame into the target.
    int Frame(DWORD time = 1000) { return screen.Draw(time, target.Desc()); }

    void SetUp() override
    {
        screen.Init(64, 48);
        target.Resize(64, 48);
    }

    ManagerInFolder files;
    CGameScreen screen { &files.manager };
    PixelSurface target;
    // Made after the screen, so gone before it.
    std::vector<std::unique_ptr<CEntity>> entities;
    LONG nextId = 210001;
};

} // namespace scene_test
