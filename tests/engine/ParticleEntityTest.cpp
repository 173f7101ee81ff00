// The particle emitter on a real screen and real decoded pictures: emission
// by interval and budget, the callbacks' life and chance, the picture's copy,
// the area it redraws and how the screen draws its particles; and the two
// small kinds, the fill's points and the region's items.
#include "engine/scene/ParticleEntity.h"

#include "engine/core/EngineClock.h"
#include "engine/objects/ParticleAction.h"
#include "engine/scene/FillEntity.h"
#include "engine/scene/ParticleCallbacks.h"
#include "engine/scene/RegionEntity.h"
#include "platform/base/Random.h"
#include "tests/engine/EngineObjectsSupport.h"
#include "tests/engine/PixelColours.h"
#include "tests/engine/SceneTestSupport.h"

#include <cstring>

namespace {

using namespace scene_test;
using engine_testing::kBlackPixel;
using engine_testing::NoCounter;

// Particles that live until told: they keep their spawn's life and never die.
int Immortal(Particle&, const ParticleParameter&)
{
    return 1;
}

// A particle at the centre that moves 4 pixels right a step for its two steps.
Particle TwoStepSpawn(const ParticleParameter&, platform::RandomSource&)
{
    Particle p;
    p.life = 2;
    p.alpha = 1.0;
    return p;
}
int StepRight(Particle& p, const ParticleParameter&)
{
    p.x += 4;
    return --p.life > 0 ? 1 : 0;
}

class ParticleEntityTest : public SceneFixture {
protected:
    ParticleEntityTest()
        : clock(ticks, counter, 1)
    {
    }

    // An emitter of the picture's rectangle centred on (x, y) of layer 2, shown.
    CParticleEntity& Emitter(std::int32_t imageId, LONG x, LONG y, RECT source = RECT { 0, 0, 4, 4 })
    {
        auto entity = std::make_unique<CParticleEntity>(&files.manager, &clock, &random);
        entity->SetId(nextId++);
        entity->InitGeometry("", x, y, 2, 2, 0.0, 5, true, 1.0);
        entity->SetData(imageId, source.left, source.top, source.right - source.left, source.bottom - source.top);
        entity->AttachToLayer(&screen, 2);
        return Keep(std::move(entity));
    }

    platform::FakeTickClock ticks { 1000 };
    NoCounter counter;
    CEngineClock clock;
    platform::RandomSource random { 7 };
};

TEST_F(ParticleEntityTest, EmissionFollowsTheIntervalAndTheBudget)
{
    const std::int32_t red = AddPng("red", Solid(4, 4, kRed));
    struct Case {
        const char* name;
        LONG budget;
        LONG interval;
        std::vector<DWORD> ticks; // ms after the start
        std::vector<LONG> live; // after each tick
        DWORD lastEmission; // after the last tick, ms after the start
    };
    const Case cases[] = {
        // 120 ms at 50: two, and the 20 ms left over are lost.
        { "two of 50 ms in 120", 10, 50, { 120, 150, 171 }, { 2, 2, 3 }, 171 },
        { "a budget of five", 5, 10, { 100, 200, 300 }, { 5, 5, 5 }, 300 },
        { "exactly one interval is not yet due", 10, 50, { 50, 51 }, { 0, 1 }, 51 },
        { "no interval emits nothing", 10, 0, { 5000, 60000 }, { 0, 0 }, 0 },
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Frame(1000), 0);
        CParticleEntity& emitter = Emitter(red, 30, 20);
        emitter.SetCallbacks(&DefaultSpawn, &Immortal);
        emitter.SetEmission(c.budget, c.interval);
        emitter.Start(1);
        EXPECT_EQ(emitter.System()->lastEmission, 1000u) << c.name << ": the screen's time";
        for (std::size_t i = 0; i < c.ticks.size(); ++i) {
            emitter.Tick(1000 + c.ticks[i]);
            EXPECT_EQ(emitter.System()->LiveCount(), c.live[i]) << c.name << " tick " << i;
        }
        EXPECT_EQ(emitter.System()->lastEmission, 1000 + c.lastEmission) << c.name;
        EXPECT_EQ(emitter.System()->budget, c.budget - c.live.back()) << c.name;
        emitter.DetachFromLayer();
    }
}

TEST_F(ParticleEntityTest, EmittedParticlesStartAtTheEmittersCentre)
{
    CParticleEntity& emitter = Emitter(AddPng("red", Solid(4, 4, kRed)), 30, 20);
    emitter.SetEmission(3, 10);
    emitter.Start(1);
    emitter.Tick(emitter.System()->lastEmission + 30);
    ASSERT_EQ(emitter.System()->LiveCount(), 3);
    for (const Particle& p : emitter.System()->particles) {
        // The default particle drifts by its velocity from the centre and fades.
        EXPECT_EQ(p.baseX, 30);
        EXPECT_EQ(p.baseY, 20);
        EXPECT_EQ(p.x, p.motion[0]);
        EXPECT_EQ(p.y, p.motion[1]);
        EXPECT_GE(p.motion[0], -5);
        EXPECT_LE(p.motion[0], 4);
        EXPECT_EQ(p.life, 99);
        EXPECT_DOUBLE_EQ(p.alpha, 1.0);
    }
}

TEST_F(ParticleEntityTest, TheCallbacksEndTheirParticlesAfterTheirLife)
{
    // One step of each update on a particle of the given life.
    struct Case {
        const char* name;
        ParticleUpdate update;
        ParticleParameter parameter;
        std::int32_t life;
        double alpha; // after the step
        int alive;
    };
    const Case cases[] = {
        { "default, life 1", &DefaultUpdate, {}, 1, 0.01, 0 },
        { "default, life 100", &DefaultUpdate, {}, 100, 1.0, 1 },
        { "spark without parameter", &SparkUpdate, {}, 50, 0.5, 1 },
        { "spark of life 1 of 1", &SparkUpdate, { 0, 0, 1, 3, 1 }, 1, 1.0, 0 },
        { "spark, maximum life 0 taken as 1", &SparkUpdate, { 0, 0, 0, 3, 1 }, 1, 1.0, 0 },
        { "spark, maximum life -4 taken as 1", &SparkUpdate, { 0, 0, -4, 3, 1 }, 1, 1.0, 0 },
    };
    for (const Case& c : cases) {
        Particle p;
        p.life = c.life;
        p.motion[0] = 3;
        p.motion[1] = 2;
        EXPECT_EQ(c.update(p, c.parameter), c.alive) << c.name;
        EXPECT_DOUBLE_EQ(p.alpha, c.alpha) << c.name;
        EXPECT_EQ(p.life, c.life - 1) << c.name;
    }
    // The spark rises ever faster: its speed grows by its acceleration first.
    Particle spark;
    spark.life = 10;
    spark.motion[0] = 3;
    spark.motion[1] = 2;
    SparkUpdate(spark, {});
    SparkUpdate(spark, {});
    EXPECT_EQ(spark.motion[0], 7);
    EXPECT_EQ(spark.y, -12);
}

TEST_F(ParticleEntityTest, ParticlesThatDieInATickAreGoneAfterIt)
{
    const std::int32_t red = AddPng("red", Solid(4, 4, kRed));
    struct Case {
        const char* name;
        ParticleSpawn spawn;
        ParticleUpdate update;
        ParticleParameter parameter;
    };
    auto lifeOne = [](const ParticleParameter& parameter, platform::RandomSource& r) {
        Particle p = DefaultSpawn(parameter, r);
        p.life = 1;
        return p;
    };
    const Case cases[] = {
        { "default of life 1", +lifeOne, &DefaultUpdate, {} },
        { "sparks of maximum life 1", &SparkSpawn, &SparkUpdate, { 6, 6, 1, 3, 1 } },
        { "sparks of maximum life 0", &SparkSpawn, &SparkUpdate, { 6, 6, 0, 3, 1 } },
    };
    for (const Case& c : cases) {
        CParticleEntity& emitter = Emitter(red, 30, 20);
        emitter.SetCallbacks(c.spawn, c.update);
        emitter.SetEmission(4, 10, c.parameter);
        emitter.Start(1);
        const DWORD start = emitter.System()->lastEmission;
        emitter.Tick(start + 40);
        EXPECT_EQ(emitter.System()->LiveCount(), 0) << c.name;
        EXPECT_EQ(emitter.System()->budget, 0) << c.name;
        emitter.DetachFromLayer();
    }
}

TEST_F(ParticleEntityTest, SparksDrawTheirChanceInOneOrderSoAnEqualSeedGivesAnEqualBurst)
{
    const ParticleParameter parameter { 20, 8, 30, 4, 2 };
    platform::RandomSource a(99);
    platform::RandomSource b(99);
    for (int i = 0; i < 50; ++i) {
        const Particle p = SparkSpawn(parameter, a);
        // Life, base x, base y, speed, acceleration: in this order.
        const std::int32_t life = static_cast<std::int32_t>(b.Below(30)) + 1;
        const std::int32_t baseX = static_cast<std::int32_t>(b.Below(20)) - 10;
        const std::int32_t baseY = static_cast<std::int32_t>(b.Below(8)) - 4;
        const std::int32_t speed = static_cast<std::int32_t>(b.Below(4)) + 1;
        const std::int32_t acceleration = static_cast<std::int32_t>(b.Below(2)) + 1;
        ASSERT_EQ(p.life, life) << i;
        ASSERT_EQ(p.baseX, baseX) << i;
        ASSERT_EQ(p.baseY, baseY) << i;
        ASSERT_EQ(p.motion[0], speed) << i;
        ASSERT_EQ(p.motion[1], acceleration) << i;
        EXPECT_DOUBLE_EQ(p.alpha, 1.0);
    }
    // Without spread, speed or acceleration those draws are not made.
    platform::RandomSource c(5);
    platform::RandomSource d(5);
    const Particle still = SparkSpawn({ 0, 0, 10, 0, 0 }, c);
    EXPECT_EQ(still.life, static_cast<std::int32_t>(d.Below(10)) + 1);
    EXPECT_EQ(c.Next(), d.Next());
    EXPECT_EQ(still.baseX, 0);
    EXPECT_EQ(still.motion[0], 0);

    // Two emitters on equal seeds emit equal bursts.
    const std::int32_t red = AddPng("red", Solid(4, 4, kRed));
    std::vector<std::vector<Particle>> bursts;
    for (int run = 0; run < 2; ++run) {
        random.Seed(1234);
        CParticleEntity& emitter = Emitter(red, 30, 20);
        emitter.SetCallbacks(&SparkSpawn, &SparkUpdate);
        emitter.SetEmission(12, 10, parameter);
        emitter.Start(1);
        const DWORD start = emitter.System()->lastEmission;
        emitter.Tick(start + 60);
        emitter.Tick(start + 120);
        bursts.push_back(emitter.System()->particles);
        emitter.DetachFromLayer();
    }
    ASSERT_FALSE(bursts[0].empty());
    ASSERT_EQ(bursts[0].size(), bursts[1].size());
    EXPECT_EQ(std::memcmp(bursts[0].data(), bursts[1].data(), bursts[0].size() * sizeof(Particle)), 0);
}

TEST_F(ParticleEntityTest, ThePictureIsTheImagesRectangleClampedToTheImage)
{
    // A 6 x 4 picture: column c, row r has red c * 40 and green r * 60.
    WriterImage picture = Solid(6, 4, kBlackPixel);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c)
            picture.colours[static_cast<std::size_t>(r) * 6 + c] = 0xFF000000u | (c * 40u << 16) | (r * 60u << 8);
    const std::int32_t id = AddPng("grid", picture);
    struct Case {
        const char* name;
        RECT source;
        LONG width, height;
        POINT first; // the image's pixel at the copy's top-left
    };
    const Case cases[] = {
        { "inside", RECT { 1, 1, 4, 3 }, 3, 2, POINT { 1, 1 } },
        { "wider and taller than the image", RECT { 4, 2, 14, 12 }, 2, 2, POINT { 4, 2 } },
        { "right of the image", RECT { 6, 0, 9, 2 }, 0, 0, POINT {} },
        { "above the image", RECT { 0, -1, 2, 1 }, 0, 0, POINT {} },
    };
    for (const Case& c : cases) {
        CParticleEntity& emitter = Emitter(id, 30, 20, c.source);
        const ParticleSystem& system = *emitter.System();
        EXPECT_EQ(system.width, c.width) << c.name;
        EXPECT_EQ(system.height, c.height) << c.name;
        ASSERT_EQ(system.pixels.size(), static_cast<std::size_t>(c.width * c.height)) << c.name;
        for (LONG r = 0; r < c.height; ++r)
            for (LONG col = 0; col < c.width; ++col)
                EXPECT_EQ(system.pixels[static_cast<std::size_t>(r * c.width + col)],
                    picture.colours[static_cast<std::size_t>(c.first.y + r) * 6 + c.first.x + col])
                    << c.name;
        EXPECT_EQ(emitter.GetKindData()->sourceId, id);
        EXPECT_EQ(emitter.GetKindData()->width, c.width);
        emitter.DetachFromLayer();
    }
    // Without the image the emitter holds nothing to draw.
    CParticleEntity& none = Emitter(987654, 30, 20);
    EXPECT_TRUE(none.System()->pixels.empty());

    // A palette picture is copied as colours; its key index is clear.
    WriterImage indexed;
    indexed.width = 4;
    indexed.height = 2;
    indexed.palette = { RGB(10, 20, 30), RGB(200, 100, 50), RGB(0, 255, 0) };
    indexed.indices = { 0, 1, 2, 1, 2, 2, 0, 0 };
    indexed.transIndex = 2;
    const std::int32_t paletteId = AddPng("indexed", indexed);
    ASSERT_TRUE(files.manager.GetImage(paletteId)->IsPaletteImage());
    CParticleEntity& fromPalette = Emitter(paletteId, 30, 20, RECT { 1, 0, 4, 2 });
    EXPECT_EQ(fromPalette.System()->pixels,
        (std::vector<DWORD> { PixelFromColour(RGB(200, 100, 50)), 0, PixelFromColour(RGB(200, 100, 50)), 0,
            PixelFromColour(RGB(10, 20, 30)), PixelFromColour(RGB(10, 20, 30)) }));
}

TEST_F(ParticleEntityTest, TheRedrawnAreaCoversTheParticlesClippedToTheLayer)
{
    // An 8 x 8 picture near the right edge of the 64 x 48 screen.
    CParticleEntity& emitter = Emitter(AddPng("red", Solid(8, 8, kRed)), 60, 24, RECT { 0, 0, 8, 8 });
    emitter.SetCallbacks(&TwoStepSpawn, &StepRight);
    emitter.SetEmission(1, 10);
    emitter.Start(1);
    ASSERT_EQ(Frame(1000), 0);
    ASSERT_FALSE(screen.HasDirtyLayers());

    // Spawned at 60 and moved to 64: the area is 56..68, the view ends at 64.
    emitter.Tick(1020);
    ASSERT_EQ(emitter.System()->LiveCount(), 1);
    screen.ComputeDirtyRects();
    ASSERT_EQ(screen.GetDirtyRects().size(), 1u);
    EXPECT_EQ(screen.GetDirtyRects()[0].left, 56);
    EXPECT_EQ(screen.GetDirtyRects()[0].top, 20);
    EXPECT_EQ(screen.GetDirtyRects()[0].right, 64);
    EXPECT_EQ(screen.GetDirtyRects()[0].bottom, 28);

    // The step in which it dies still clears where it was drawn, at 64.
    emitter.Tick(1040);
    EXPECT_EQ(emitter.System()->LiveCount(), 0);
    screen.ComputeDirtyRects();
    const auto& rects = screen.GetDirtyRects();
    EXPECT_TRUE(std::any_of(rects.begin(), rects.end(),
        [](const RECT& r) { return r.left == 60 && r.top == 20 && r.right == 64 && r.bottom == 28; }));

    // With nothing left, nothing changes.
    emitter.Tick(1060);
    EXPECT_FALSE(screen.HasDirtyLayers());
}

TEST_F(ParticleEntityTest, AnAreaOffTheViewChangesNothing)
{
    CParticleEntity& emitter = Emitter(AddPng("red", Solid(8, 8, kRed)), 60, 24, RECT { 0, 0, 8, 8 });
    emitter.SetCallbacks(
        [](const ParticleParameter&, platform::RandomSource&) {
            Particle p;
            p.baseX = 20; // at 80, the view ends at 64
            p.life = 5;
            return p;
        },
        &Immortal);
    emitter.SetEmission(1, 10);
    emitter.Start(1);
    ASSERT_EQ(Frame(1000), 0);
    emitter.Tick(1020);
    ASSERT_EQ(emitter.System()->LiveCount(), 1);
    EXPECT_FALSE(screen.HasDirtyLayers());
}

// A particle at a fixed place, turned by half the parameter's first word,
// moved by its second, with the third as its alpha in hundredths (100).
Particle PlacedSpawn(const ParticleParameter& parameter, platform::RandomSource&)
{
    Particle p;
    p.baseX = parameter.size() > 1 ? parameter[1] : 0;
    p.angle = parameter.empty() ? 0.0 : parameter[0] / 2.0;
    p.life = 1000;
    p.alpha = parameter.size() > 2 ? parameter[2] / 100.0 : 1.0;
    return p;
}

TEST_F(ParticleEntityTest, TheScreenDrawsEachParticleWithThePicture)
{
    // A 4 x 2 picture: red on the left half, green on the right. Without
    // alpha it is copied; a half-transparent one is blended by its alpha.
    WriterImage opaque = Solid(4, 2, kRed);
    WriterImage clear = Solid(4, 2, 0x80FF0000u, true);
    for (WriterImage* image : { &opaque, &clear })
        for (int r = 0; r < 2; ++r)
            for (int c = 2; c < 4; ++c)
                image->colours[static_cast<std::size_t>(r) * 4 + c] = (image->colours[0] & 0xFF000000u) | 0x00FF00u;
    const std::int32_t opaqueId = AddPng("opaque", opaque);
    const std::int32_t clearId = AddPng("clear", clear);
    struct Case {
        const char* name;
        std::int32_t image;
        ParticleParameter parameter; // angle, base x offset
        std::vector<std::pair<POINT, DWORD>> want;
    };
    const DWORD halfRed = (((0xFFu * 0x80) >> 8) << 16) | kBlackPixel;
    const DWORD halfGreen = (((0xFFu * 0x80) >> 8) << 8) | kBlackPixel;
    const DWORD quarterRed = (((0xFFu * 0x40) >> 8) << 16) | kBlackPixel;
    const Case cases[] = {
        // Centred on (20, 10): the picture's top-left at (18, 9).
        { "copied", opaqueId, { 0, 0 },
            { { { 18, 9 }, kRed }, { { 19, 10 }, kRed }, { { 20, 9 }, kGreen }, { { 21, 10 }, kGreen },
                { { 17, 9 }, kBlackPixel }, { { 22, 9 }, kBlackPixel }, { { 18, 8 }, kBlackPixel },
                { { 18, 11 }, kBlackPixel } } },
        { "blended by its alpha", clearId, { 0, 0 },
            { { { 18, 9 }, halfRed }, { { 21, 10 }, halfGreen }, { { 22, 9 }, kBlackPixel } } },
        // Half a degree is no turn.
        { "moved, not turned", opaqueId, { 1, 10 },
            { { { 28, 9 }, kRed }, { { 31, 10 }, kGreen }, { { 18, 9 }, kBlackPixel } } },
        // A half turn: green on the left, red on the right (the plain turn
        // takes its nearest pixels one row lower).
        { "turned", opaqueId, { 360, 0 }, { { { 18, 10 }, kGreen }, { { 21, 10 }, kRed } } },
        // A fading particle: its alpha scales the picture's (opaque without alpha).
        { "half faded", opaqueId, { 0, 0, 50 }, { { { 18, 9 }, halfRed }, { { 21, 10 }, halfGreen } } },
        { "half faded, blended by its alpha", clearId, { 0, 0, 50 }, { { { 18, 9 }, quarterRed } } },
        { "faded and turned", opaqueId, { 360, 0, 50 }, { { { 18, 10 }, halfGreen }, { { 21, 10 }, halfRed } } },
        { "faded out", opaqueId, { 0, 0, 0 }, { { { 18, 9 }, kBlackPixel }, { { 21, 10 }, kBlackPixel } } },
        { "above opaque", opaqueId, { 0, 0, 150 }, { { { 18, 9 }, kRed }, { { 21, 10 }, kGreen } } },
    };
    for (const Case& c : cases) {
        CParticleEntity& emitter = Emitter(c.image, 20, 10, RECT { 0, 0, 4, 2 });
        emitter.SetCallbacks(&PlacedSpawn, &Immortal);
        emitter.SetEmission(1, 10, c.parameter);
        emitter.Start(1);
        emitter.Tick(emitter.System()->lastEmission + 20);
        ASSERT_EQ(emitter.System()->LiveCount(), 1);
        ASSERT_EQ(Frame(2000), 0) << c.name;
        for (const auto& [at, colour] : c.want)
            EXPECT_TRUE(Near(target.At(at.x, at.y), colour))
                << c.name << " at " << at.x << "," << at.y << ": " << std::hex << target.At(at.x, at.y);
        // An emitter that goes takes its particles off the screen.
        ASSERT_EQ(&emitter, entities.back().get());
        entities.pop_back();
        ASSERT_EQ(Frame(3000), 0);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(target.At(x, y), kBlackPixel) << c.name << " at " << x << "," << y;
    }
}

TEST_F(ParticleEntityTest, TheParticleActionWaitsTicksAndEndsOneStepAfterAllIsSpent)
{
    engine_testing::EngineRig rig;
    ApplyParams params;
    CParticleEntity& emitter = Emitter(AddPng("red", Solid(4, 4, kRed)), 30, 20);
    emitter.SetCallbacks(&TwoStepSpawn, &StepRight);
    emitter.SetEmission(2, 10);
    const DWORD start = emitter.System()->lastEmission;
    struct Step {
        bool start; // Start(1) before the step
        DWORD at; // ms after the start
        int answer;
        LONG live;
        bool running;
        bool finished;
    };
    const Step steps[] = {
        { false, 50, 0, 0, false, false }, // not running: it waits, nothing is emitted
        { true, 100, 0, 2, true, false }, // both emitted (at 0 ms since the start) and moved
        { false, 110, 0, 0, true, true }, // both die: the budget is spent, finished is marked
        { false, 120, 1, 0, false, false }, // stopped and ended
    };
    for (const Step& step : steps) {
        if (step.start)
            emitter.Start(1);
        EXPECT_EQ(ParticleAction(&emitter, params, rig.core, start + step.at), step.answer) << step.at;
        EXPECT_EQ(emitter.System()->LiveCount(), step.live) << step.at;
        EXPECT_EQ(emitter.System()->running, step.running) << step.at;
        EXPECT_EQ(emitter.System()->finished, step.finished) << step.at;
    }
    // What is no emitter ends at once.
    CFillEntity fill;
    EXPECT_EQ(ParticleAction(&fill, params, rig.core, start), 1);
    EXPECT_EQ(ParticleAction(nullptr, params, rig.core, start), 1);
}

TEST_F(ParticleEntityTest, AFillPlotsItsPointsWithinTheViewAndItsClip)
{
    PointNode third { 40, 30, 0, 0, 255, 255, nullptr };
    PointNode second { 12, 8, 0, 255, 0, 255, &third };
    PointNode first { 3, 3, 255, 0, 0, 255, &second };
    struct Case {
        const char* name;
        bool clip;
        std::vector<std::pair<POINT, DWORD>> want;
    };
    const Case cases[] = {
        { "the whole view", false, { { { 3, 3 }, kBlue }, { { 12, 8 }, kGreen }, { { 40, 30 }, kRed } } },
        // Clipped to (0, 0)-(20, 20): the third point is left out.
        { "clipped", true, { { { 3, 3 }, kBlue }, { { 12, 8 }, kGreen }, { { 40, 30 }, kBlackPixel } } },
    };
    for (const Case& c : cases) {
        auto fill = std::make_unique<CFillEntity>();
        fill->SetId(nextId++);
        fill->InitGeometry("", 32, 24, 64, 48, 0.0, 1, true, 1.0);
        ASSERT_EQ(fill->SetData(), 1);
        EXPECT_EQ(fill->GetKindData()->payloadSize, CFillEntity::kRecordSize);
        EXPECT_EQ(fill->GetKindData()->sourceId, 0);
        ASSERT_NE(fill->State()->pool, nullptr);
        EXPECT_EQ(fill->State()->pool->GetBlockCount(), 1);
        fill->State()->points = &first;
        if (c.clip) {
            fill->SetClipRect(RECT { 0, 0, 20, 20 });
            fill->SetDrawFlags(DRAW_CLIP);
        }
        CFillEntity& entity = Keep(std::move(fill));
        entity.AttachToLayer(&screen, 1);
        ASSERT_EQ(Frame(), 0);
        for (const auto& [at, colour] : c.want)
            EXPECT_EQ(target.At(at.x, at.y), colour) << c.name << " at " << at.x << "," << at.y;
        entity.DetachFromLayer();
        ASSERT_EQ(Frame(), 0);
    }
}

TEST(RegionEntity, ItsItemsAreCopiedAndEachReleasedOnceWhenItsDataGoes)
{
    static std::vector<std::uintptr_t> released;
    released.clear();
    const RegionRelease release = [](std::uintptr_t data) { released.push_back(data); };
    std::vector<RegionItem> items { { 1, 11, 0, release }, { 2, 22, 0, nullptr }, { 3, 33, 0, release } };
    {
        CRegionEntity region;
        ASSERT_EQ(region.SetData(items), 1);
        items[0].data = 99; // the entity holds its own copy
        ASSERT_EQ(region.State()->items.size(), 3u);
        EXPECT_EQ(region.State()->items[0].data, 11u);
        // New items release the old ones first.
        const RegionItem next[] = { { 4, 44, 0, release } };
        region.SetData(next);
        EXPECT_EQ(released, (std::vector<std::uintptr_t> { 11, 33 }));
    }
    EXPECT_EQ(released, (std::vector<std::uintptr_t> { 11, 33, 44 }));
}

} // namespace
