// The engine's own controls on the small engine of the object tests: buttons
// registered as the engine registers them, pictures written as real files
// into the process's resource manager, and frames of the screen grabbed.
#pragma once

#include "engine/render/PixelSurface.h"
#include "engine/resources/ResourceManager.h"
#include "tests/engine/EngineObjectsSupport.h"
#include "tests/engine/PngFile.h"
#include "tests/support/TempDir.h"
#include "tools/make-assets/ImageWriters.h"
#include "tools/sprite-maker/PpsWriter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace controls_test {

// The bytes of a true-colour sprite of stacked frames of one colour each
// (0xAARRGGBB): the four looks of an image button.
inline std::string FramesPps(int width, int height, const std::vector<DWORD>& colours)
{
    PpsSprite sprite;
    sprite.width = static_cast<WORD>(width);
    sprite.height = static_cast<WORD>(height);
    for (const DWORD c : colours) {
        PpsFrame frame;
        for (int i = 0; i < width * height; ++i)
            frame.pixels.insert(
                frame.pixels.end(), { BYTE(c & 0xFF), BYTE((c >> 8) & 0xFF), BYTE((c >> 16) & 0xFF), BYTE(c >> 24) });
        sprite.frames.push_back(std::move(frame));
    }
    return WritePps(sprite);
}

// A true-colour PNG of one colour (0xAARRGGBB).
inline std::string SolidPng(int width, int height, DWORD colour)
{
    WriterImage image;
    image.width = width;
    image.height = height;
    image.colours.assign(static_cast<std::size_t>(width) * height, colour);
    return WritePng(image);
}

class ControlsRig : public engine_testing::EngineRig {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    ControlsRig()
    {
        core.GetScreen().Init(kWidth, kHeight);
        StartInput();
    }

    // A control object registered with a control of its own, then created.
    template <typename T> T& Make() { return *core.RegisterWithControl(std::make_unique<T>()); }

    // A true-colour sprite of stacked frames of one colour each (0xAARRGGBB),
    // registered and loaded under its name.
    std::int32_t AddFrames(const std::string& name, int width, int height, const std::vector<DWORD>& colours)
    {
        return AddFile(name, name + ".pps", FramesPps(width, height, colours));
    }
    std::int32_t AddSolid(const std::string& name, int width, int height, DWORD colour)
    {
        return AddFile(name, name + ".png", SolidPng(width, height, colour));
    }

    // The screen's frame at the current fake time.
    const PixelSurface& Grab()
    {
        frameTime += 100;
        frame.Resize(kWidth, kHeight);
        core.SetNow(frameTime);
        core.GetScreen().InvalidateAll();
        core.Present(frame.Desc());
        return frame;
    }
    // Writes the last grabbed frame where a failing test can be looked at.
    void Save(const std::string& name) const { text_test::WritePng(testing::TempDir() + name + ".png", frame); }

    testing_support::TempDir files;
    PixelSurface frame;
    DWORD frameTime = 1000;

private:
    std::int32_t AddFile(const std::string& name, const std::string& file, const std::string& bytes)
    {
        testing_support::WriteFile(files.File(file), bytes);
        const std::int32_t id = GetResourceManager().RegisterResource(files.File(file), name.c_str(), ".imge", true, 0);
        EXPECT_NE(GetResourceManager().GetImage(id), nullptr) << file;
        return id;
    }
};

// How many queued events have the type; the queue is emptied.
inline int DrainCount(CObjectManager& core, LONG type)
{
    int count = 0;
    for (EngineEvent e = core.PopEvent(); e.type != 0; e = core.PopEvent())
        count += e.type == type ? 1 : 0;
    return count;
}

} // namespace controls_test
