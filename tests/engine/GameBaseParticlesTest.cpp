// The main object's particle emitters on real pictures: made from a PNG's
// rectangle on a layer, started alone or on a chain, ended (and destroyed
// with flag 1) once their particles are spent; and the pre-rendered
// background, which takes a changed picture only when it is refreshed.
#include "engine/render/ImageRecord.h"
#include "engine/scene/GameScreen.h"
#include "engine/scene/ParticleCallbacks.h"
#include "engine/scene/ParticleEntity.h"
#include "platform/base/Random.h"
#include "tests/engine/GameBaseSupport.h"
#include "tests/engine/PixelColours.h"
#include "tests/support/TempDir.h"
#include "tools/make-assets/ImageWriters.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using engine_testing::GameRig;
using engine_testing::kBluePixel;
using engine_testing::kRedPixel;

constexpr LONG kBurstDone = 210077;

bool SameColour(DWORD a, DWORD b)
{
    return (a & 0x00FFFFFFu) == (b & 0x00FFFFFFu);
}

// Of the colour's hue at any strength (a fading particle over black): its
// channels are lit exactly where the colour's are.
bool OfHue(DWORD a, DWORD colour)
{
    for (int shift = 0; shift < 24; shift += 8)
        if ((((a >> shift) & 255) != 0) != (((colour >> shift) & 255) != 0))
            return false;
    return true;
}

class GameBaseParticlesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.game.GetObjectManager().SetRandomSource(&random);
        // 40 x 20: red on the left half, blue on the right.
        WriterImage picture;
        picture.width = 40;
        picture.height = 20;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                picture.colours.push_back(x < 20 ? kRedPixel : kBluePixel);
        testing_support::WriteFile(folder.File("halves.png"), WritePng(picture));
        halves = rig.game.LoadImage(folder.File("halves.png"), true, "halves", 0xFF00FF, 0);
        ASSERT_NE(halves, 0);
    }

    const PixelSurface& Shown() const { return *rig.game.GetPresentedSurface(); }

    // Passes of the frame interval until the frame count.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            rig.Pass(static_cast<DWORD>(rig.game.GetObjectManager().GetFrameInterval()));
    }

    // Every live particle shows the picture at its place, faded by its
    // alpha (no more than the whole colour where particles overlap); the
    // count of them.
    int CheckParticlesShown(const CParticleEntity& emitter, DWORD colour)
    {
        for (const Particle& p : emitter.System()->particles) {
            const LONG x = p.baseX + p.x;
            const LONG y = p.baseY + p.y;
            if (x < 10 || y < 10 || x >= 734 || y >= 700)
                continue;
            EXPECT_TRUE(engine_testing::ChannelsBetween(
                Shown().At(x, y), engine_testing::FadedOverBlack(colour, p.alpha), colour, 2))
                << "particle of alpha " << p.alpha << " at " << x << "," << y;
        }
        return emitter.System()->LiveCount();
    }

    // The pixels that show some of the colour.
    int CountPixels(DWORD colour) const
    {
        int n = 0;
        for (int y = 0; y < Shown().Height(); ++y)
            for (int x = 0; x < Shown().Width(); ++x)
                n += OfHue(Shown().At(x, y), colour) ? 1 : 0;
        return n;
    }

    platform::RandomSource random { 2024 };
    testing_support::TempDir folder;
    GameRig rig;
    std::int32_t halves = 0;
};

TEST_F(GameBaseParticlesTest, AnEmitterOfAPicturesRectangleShowsItsParticlesOnItsLayer)
{
    struct Case {
        const char* name;
        ParticleSpawn spawn;
        ParticleUpdate update;
        ParticleSpawn expectedSpawn;
    };
    const Case cases[] = {
        { "both callbacks", &SparkSpawn, &SparkUpdate, &SparkSpawn },
        { "only one callback: the default ones", &SparkSpawn, nullptr, &DefaultSpawn },
        { "none", nullptr, nullptr, &DefaultSpawn },
    };
    for (const Case& c : cases) {
        // The right half of the picture: blue.
        CParticleEntity* emitter
            = rig.game.CreateParticleEntity(2, 372, 400, halves, 20, 0, 20, 20, 0, c.spawn, c.update, "sparks");
        ASSERT_NE(emitter, nullptr) << c.name;
        EXPECT_EQ(emitter->GetKind(), ENTITY_PARTICLE);
        EXPECT_TRUE(emitter->IsVisible()) << c.name;
        EXPECT_EQ(emitter->GetLayer(), 2);
        EXPECT_EQ(emitter->System()->spawn, c.expectedSpawn) << c.name;
        ASSERT_EQ(emitter->System()->pixels.size(), 400u);
        EXPECT_TRUE(std::all_of(emitter->System()->pixels.begin(), emitter->System()->pixels.end(), [](DWORD p) {
            return SameColour(p, kBluePixel);
        })) << c.name;
        rig.game.GetObjectManager().DestroyEntity(emitter->GetId());
    }

    CParticleEntity* emitter
        = rig.game.CreateParticleEntity(2, 372, 400, halves, 20, 0, 20, 20, 0, &SparkSpawn, &SparkUpdate, "sparks");
    emitter->SetEmission(20, 10, { 30, 10, 12, 3, 1 });
    ASSERT_NE(rig.game.StartParticles(emitter, 0, kBurstDone, EventData {}, 0), 0);
    EXPECT_TRUE(emitter->System()->running);
    Frames(3);
    // The sparks rise from the emitter and each shows the blue square.
    EXPECT_GT(CheckParticlesShown(*emitter, kBluePixel), 0);
    EXPECT_GT(CountPixels(kBluePixel), 0);
    EXPECT_EQ(CountPixels(kRedPixel), 0) << "only the rectangle is drawn";
    Frames(3);
    EXPECT_GT(CheckParticlesShown(*emitter, kBluePixel), 0);
}

TEST_F(GameBaseParticlesTest, OnAChainTheBurstWaitsItsTurnAndABadKeyStartsNothing)
{
    CParticleEntity* emitter
        = rig.game.CreateParticleEntity(3, 200, 300, halves, 0, 0, 20, 20, 0, &SparkSpawn, &SparkUpdate, "sparks");
    emitter->SetEmission(6, 10, { 20, 10, 8, 2, 1 });
    const LONG chain = rig.game.NewEventId();
    ASSERT_NE(rig.game.ApplyWait(300, 0, EventData {}, 0, chain), 0);
    ASSERT_NE(rig.game.StartParticles(emitter, chain, kBurstDone, EventData {}, 0), 0);

    // While the wait runs no particle shows; after it the burst does.
    const DWORD start = rig.game.GetObjectManager().GetEngineClock().GetEngineTime();
    DWORD shownAt = 0;
    for (int i = 0; i < 40 && shownAt == 0; ++i) {
        Frames(1);
        if (emitter->System()->LiveCount() == 0) {
            EXPECT_EQ(CountPixels(kRedPixel), 0);
            continue;
        }
        shownAt = rig.game.GetObjectManager().GetEngineClock().GetLastEngineTime();
        EXPECT_GT(CheckParticlesShown(*emitter, kRedPixel), 0);
        EXPECT_GT(CountPixels(kRedPixel), 0);
    }
    ASSERT_NE(shownAt, 0u);
    EXPECT_GE(shownAt - start, 300u);

    // A chain key never handed out makes no action, and the emitter stays still.
    CParticleEntity* other
        = rig.game.CreateParticleEntity(3, 500, 300, halves, 0, 0, 20, 20, 0, &SparkSpawn, &SparkUpdate, "other");
    other->SetEmission(6, 10);
    EXPECT_EQ(rig.game.StartParticles(other, 99999999, 0, EventData {}, 0), 0);
    EXPECT_FALSE(other->System()->running);
    EXPECT_EQ(rig.game.StartParticles(nullptr, 0, 0, EventData {}, 0), 0);
}

TEST_F(GameBaseParticlesTest, ASpentBurstEndsWithItsEventAndFlagOneDestroysTheEmitter)
{
    CParticleEntity* emitter
        = rig.game.CreateParticleEntity(2, 372, 400, halves, 20, 0, 20, 20, 0, &SparkSpawn, &SparkUpdate, "sparks");
    const LONG id = emitter->GetId();
    emitter->SetEmission(8, 10, { 40, 10, 6, 2, 1 });
    ASSERT_NE(rig.game.StartParticles(emitter, 0, kBurstDone, EventData {}, 1), 0);
    Frames(2);
    EXPECT_GT(CountPixels(kBluePixel), 0);

    // Eight sparks of at most six steps, emitted within the first steps.
    bool ended = false;
    for (int i = 0; i < 30 && !ended; ++i) {
        Frames(1);
        ended = std::find(rig.calls.begin(), rig.calls.end(), "event:" + std::to_string(kBurstDone)) != rig.calls.end();
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(rig.game.FindEntity(id), nullptr);
    Frames(2);
    // Nothing of the burst stays on the screen.
    EXPECT_EQ(CountPixels(kBluePixel), 0);
}

TEST_F(GameBaseParticlesTest, APreRenderedBackgroundTakesAChangedPictureOnlyWhenRefreshed)
{
    WriterImage ground;
    ground.width = 744;
    ground.height = 710;
    ground.colours.assign(744u * 710u, 0xFF00A000u);
    testing_support::WriteFile(folder.File("ground.png"), WritePng(ground));
    const std::int32_t id = rig.game.LoadImage(folder.File("ground.png"), true, "ground", 0xFF00FF, 0);
    ASSERT_EQ(rig.game.GetScreen().SetBackgroundImage(id, 0, 0, 744, 710, 1), 999999);
    Frames(2);
    EXPECT_TRUE(SameColour(Shown().At(100, 100), 0xFF00A000u));

    // The picture changes: the pre-rendered background keeps the old one.
    ImageRecord* image = rig.game.GetImageRecordPtr(id);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->BytesPerPixel(), 4);
    for (std::size_t i = 0; i + 3 < image->pixels.size(); i += 4) {
        image->pixels[i] = 0x30;
        image->pixels[i + 1] = 0x20;
        image->pixels[i + 2] = 0xC0;
    }
    rig.game.ResetView();
    Frames(2);
    EXPECT_TRUE(SameColour(Shown().At(100, 100), 0xFF00A000u));

    rig.game.RefreshBackground();
    rig.game.ResetView();
    Frames(2);
    EXPECT_TRUE(SameColour(Shown().At(100, 100), 0xFFC02030u));
    EXPECT_TRUE(SameColour(Shown().At(700, 650), 0xFFC02030u));
}

} // namespace
