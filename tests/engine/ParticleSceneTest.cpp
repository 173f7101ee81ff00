// A scene animated on the fake clock for 30 frames, as the host view runs
// the engine: a tile slides in, another fades, a third plays its frames and
// a burst of sparks rises. Every frame goes to a PNG file (MJ_FRAME_DIR names
// a folder to keep them in) and is checked on its pixels against what the
// entities and particles are, the sparks fading as they age; a second run on
// the same seed gives the same files, pixel for pixel.
#include "engine/scene/ImageEntity.h"
#include "engine/scene/ParticleCallbacks.h"
#include "engine/scene/ParticleEntity.h"
#include "platform/base/Random.h"
#include "tests/engine/GameBaseSupport.h"
#include "tests/engine/PixelColours.h"
#include "tests/engine/PngFile.h"
#include "tests/support/TempDir.h"
#include "tools/make-assets/ImageWriters.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine_testing::GameRig;
using engine_testing::kBlackPixel;
using engine_testing::NearPixel;

constexpr int kFrames = 30;
constexpr DWORD kTileRed = 0xFFD02828u;
constexpr DWORD kTileBlue = 0xFF2850D0u;
constexpr DWORD kSpark = 0xFFFFFF00u;
const COLORREF kAnimColours[] = { RGB(40, 200, 60), RGB(240, 200, 30), RGB(200, 40, 200) };

WriterImage Filled(int w, int h, DWORD colour, bool alpha = false)
{
    WriterImage image;
    image.width = w;
    image.height = h;
    image.alpha = alpha;
    image.colours.assign(static_cast<std::size_t>(w) * h, colour);
    return image;
}

// A colour scaled by the brightness, as a translucent picture over black shows it.
DWORD Dimmed(DWORD colour, double brightness)
{
    const DWORD f = static_cast<DWORD>(static_cast<int>(brightness * 255.0)) & 0xFF;
    DWORD out = kBlackPixel;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((colour >> shift) & 255) * f) >> 8) << shift;
    return out;
}

struct Scene {
    CImageEntity* sliding = nullptr;
    CImageEntity* fading = nullptr;
    CImageEntity* playing = nullptr;
    CParticleEntity* sparks = nullptr;
};

class ParticleSceneTest : public ::testing::Test {
protected:
    // Writes the pictures and builds the scene on the rig's game.
    Scene Build(GameRig& rig)
    {
        CGameBase& game = rig.game;
        testing_support::WriteFile(folder.File("red.png"), WritePng(Filled(40, 56, kTileRed)));
        testing_support::WriteFile(folder.File("blue.png"), WritePng(Filled(40, 56, kTileBlue)));
        testing_support::WriteFile(folder.File("spark.png"), WritePng(Filled(8, 8, kSpark, true)));
        std::vector<WriterImage> frames;
        for (BYTE f = 0; f < 3; ++f) {
            WriterImage frame;
            frame.width = 30;
            frame.height = 30;
            frame.palette.assign(std::begin(kAnimColours), std::end(kAnimColours));
            frame.indices.assign(900, f);
            frame.delay = 6; // 60 ms
            frames.push_back(frame);
        }
        testing_support::WriteFile(folder.File("anim.gif"), WriteGif(frames));
        const std::int32_t red = game.LoadImage(folder.File("red.png"), true, "red", 0xFF00FF, 0);
        const std::int32_t blue = game.LoadImage(folder.File("blue.png"), true, "blue", 0xFF00FF, 0);
        const std::int32_t spark = game.LoadImage(folder.File("spark.png"), true, "spark", 0xFF00FF, 0);
        const std::int32_t anim = game.LoadImage(folder.File("anim.gif"), true, "anim", 0xFF00FF, 0);

        Scene scene;
        scene.sliding = game.CreateImageEntity(2, -30, 100, red, 0, 0, 0, 0, "sliding", 0xFF00FF);
        game.ShowEntity(scene.sliding, 1);
        game.ApplyMoveTo(scene.sliding, 0, 100, 100, 10.0, 0, 0, EventData {}, 0);
        scene.fading = game.CreateImageEntity(2, 250, 60, blue, 0, 0, 0, 0, "fading", 0xFF00FF);
        game.ShowEntity(scene.fading, 1);
        game.ApplyFade(scene.fading, -0.05, 0.3, 0, 0, 0, EventData {}, 0, 0);
        scene.playing = game.CreateImageEntity(2, 60, 190, anim, 0, 0, 0, 0, "playing", 0xFF00FF);
        game.ShowEntity(scene.playing, 1);
        game.ApplyFrameAnimation(scene.playing, 1, 40, 0, 0, 0, EventData {}, 0);
        scene.sparks
            = game.CreateParticleEntity(2, 160, 210, spark, 0, 0, 8, 8, 0, &SparkSpawn, &SparkUpdate, "sparks");
        scene.sparks->SetEmission(24, 30, { 20, 6, 12, 3, 1 });
        game.StartParticles(scene.sparks, 0, 0, EventData {}, 0);
        return scene;
    }

    // One frame's pixels against the scene's state; the sparks seen drawn
    // dimmer than their picture.
    static int Check(const PixelSurface& frame, const Scene& scene, int n)
    {
        const CImageEntity& s = *scene.sliding;
        if (s.GetX() >= 0) {
            EXPECT_TRUE(NearPixel(frame.At(s.GetX(), s.GetY()), kTileRed, 2)) << "frame " << n;
        }
        if (s.GetLeft() > 1) {
            EXPECT_EQ(frame.At(s.GetLeft() - 2, s.GetY()), kBlackPixel) << "frame " << n << ": nothing left behind";
        }
        EXPECT_TRUE(NearPixel(
            frame.At(scene.fading->GetX(), scene.fading->GetY()), Dimmed(kTileBlue, scene.fading->GetBrightness()), 3))
            << "frame " << n << " at brightness " << scene.fading->GetBrightness();
        const COLORREF shown = kAnimColours[scene.playing->GetFrame()];
        EXPECT_TRUE(NearPixel(frame.At(60, 190), PixelFromColour(shown), 2)) << "frame " << n;
        // A spark fades as it ages: over black it shows its own share of its
        // colour, and no more than the whole colour where sparks overlap.
        int dimmed = 0;
        for (const Particle& p : scene.sparks->System()->particles) {
            const LONG x = p.baseX + p.x;
            const LONG y = p.baseY + p.y;
            if (x >= 0 && y >= 0 && x < frame.Width() && y < frame.Height()) {
                const DWORD shown = frame.At(x, y);
                EXPECT_TRUE(
                    engine_testing::ChannelsBetween(shown, engine_testing::FadedOverBlack(kSpark, p.alpha), kSpark, 2))
                    << "frame " << n << ": spark of alpha " << p.alpha << " at " << x << "," << y << ": " << std::hex
                    << shown;
                dimmed += NearPixel(shown, kSpark, 40) ? 0 : 1;
            }
        }
        return dimmed;
    }

    static int CountNear(const PixelSurface& frame, DWORD colour)
    {
        int count = 0;
        for (int y = 0; y < frame.Height(); ++y)
            for (int x = 0; x < frame.Width(); ++x)
                count += NearPixel(frame.At(x, y), colour, 2) ? 1 : 0;
        return count;
    }

    // Runs the scene on the seed; the frames' files.
    std::vector<std::string> Run(std::uint64_t seed, const std::string& prefix)
    {
        platform::RandomSource random(seed);
        GameRig rig(320, 240);
        rig.game.GetObjectManager().SetRandomSource(&random);
        // The emitter starts at the time of the last frame drawn: there is one.
        rig.Pass(static_cast<DWORD>(rig.game.GetObjectManager().GetFrameInterval()));
        const Scene scene = Build(rig);
        std::vector<std::string> files;
        int sparkFrames = 0;
        int dimmedSparks = 0;
        for (int n = 0; n < kFrames; ++n) {
            rig.Pass(static_cast<DWORD>(rig.game.GetObjectManager().GetFrameInterval()));
            const PixelSurface& frame = *rig.game.GetPresentedSurface();
            dimmedSparks += Check(frame, scene, n);
            sparkFrames += scene.sparks->System()->LiveCount() > 0 ? 1 : 0;
            const std::string path = frameDir + prefix + "-" + std::to_string(100 + n).substr(1) + ".png";
            EXPECT_TRUE(text_test::WritePng(path, frame));
            files.push_back(path);
        }
        // Slid in and faded; the sparks rose for most of the frames.
        EXPECT_EQ(scene.sliding->GetX(), 100);
        EXPECT_NEAR(scene.fading->GetBrightness(), 0.3, 1e-9);
        EXPECT_GT(sparkFrames, 20);
        EXPECT_GT(dimmedSparks, 0) << "the sparks fade";
        // Once the burst is spent nothing of it stays on the screen.
        for (int n = 0; n < 40 && scene.sparks->System()->running; ++n)
            rig.Pass(static_cast<DWORD>(rig.game.GetObjectManager().GetFrameInterval()));
        EXPECT_FALSE(scene.sparks->System()->running);
        rig.Pass(static_cast<DWORD>(rig.game.GetObjectManager().GetFrameInterval()));
        EXPECT_EQ(CountNear(*rig.game.GetPresentedSurface(), kSpark), 0);
        return files;
    }

    void SetUp() override
    {
        const char* keep = std::getenv("MJ_FRAME_DIR");
        frameDir = keep != nullptr && *keep != '\0' ? std::string(keep) + "/" : folder.Path();
    }

    testing_support::TempDir folder;
    std::string frameDir;
};

TEST_F(ParticleSceneTest, ThirtyFramesOfASceneAreDrawnAsItsEntitiesAndSparksStandAndRepeatOnOneSeed)
{
    const std::vector<std::string> first = Run(77, "scene-a");
    const std::vector<std::string> second = Run(77, "scene-b");
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kFrames));
    ASSERT_EQ(second.size(), first.size());
    int differing = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        PixelSurface a;
        PixelSurface b;
        ASSERT_TRUE(text_test::ReadPng(first[i], a));
        ASSERT_TRUE(text_test::ReadPng(second[i], b));
        ASSERT_EQ(a.Width(), 320);
        ASSERT_EQ(a.Height(), 240);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                differing += a.At(x, y) != b.At(x, y) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    // Another seed gives another burst.
    const std::vector<std::string> third = Run(78, "scene-c");
    PixelSurface a;
    PixelSurface c;
    ASSERT_TRUE(text_test::ReadPng(first[15], a));
    ASSERT_TRUE(text_test::ReadPng(third[15], c));
    bool differs = false;
    for (int y = 0; y < 240 && !differs; ++y)
        for (int x = 0; x < 320 && !differs; ++x)
            differs = a.At(x, y) != c.At(x, y);
    EXPECT_TRUE(differs);
}

} // namespace
