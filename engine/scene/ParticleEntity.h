// The particle emitter: small copies of an image rectangle that it emits at
// an interval while its budget lasts, and that move, fade and die under two
// callbacks. The particle action ticks it once per step; the screen draws
// every live particle with the rectangle's picture.
#pragma once

#include "engine/scene/Entity.h"
#include "engine/scene/Particle.h"

#include <cstdint>
#include <optional>
#include <vector>

class CEngineClock;
class ResourceManager;

// The emitter's kind data.
struct ParticleSystem {
    LONG width = 0; // the copied rectangle, clamped to the image
    LONG height = 0;
    std::vector<DWORD> pixels; // width x height, blue, green, red, alpha, rows top-down
    std::vector<Particle> particles; // the live ones, oldest first
    ParticleParameter parameter;
    ParticleSpawn spawn = nullptr;
    ParticleUpdate update = nullptr;
    bool running = false;
    bool finished = false; // set by the particle action once all is over
    LONG budget = 0; // particles still to emit
    LONG interval = 10000; // ms between emissions
    DWORD lastEmission = 0;
    int layer = -1; // the emitter's layer, as of its last tick
    DWORD imageFlags = 0; // the source image's

    LONG LiveCount() const { return static_cast<LONG>(particles.size()); }
};

class CParticleEntity : public CEntity {
public:
    // Images come from the given manager, times from the given clock and
    // chance from the given source (the process's ones by default).
    explicit CParticleEntity(
        ResourceManager* resources = nullptr, CEngineClock* clock = nullptr, platform::RandomSource* random = nullptr);
    // Its particles leave the screen with it.
    ~CParticleEntity() override;

    // Starts over from the image's rectangle (clamped to the image; empty
    // outside it or without image, answered 0): no particles, the default
    // callbacks, budget 0, not running.
    int SetData(std::int32_t imageId, LONG x, LONG y, LONG width, LONG height);
    // Discards the particles; an interval of 0 or less is 1,000,000 ms; a
    // parameter given replaces the old one.
    void SetEmission(LONG budget, LONG interval, ParticleParameter parameter = {});
    // Discards the particles, budget 0, neither running nor finished. A null
    // callback is the default one.
    void SetCallbacks(ParticleSpawn spawn, ParticleUpdate update);
    void Start(int flag);
    // Emits what is due by now (0: the screen's time), moves every particle
    // and marks the area they cover for redrawing.
    void Tick(DWORD now);

    ParticleSystem* System();
    const ParticleSystem* System() const;

private:
    DWORD LastClockRead() const;
    DWORD ScreenTime() const;
    void MarkArea(const RECT& world);
    // The particles go, and the area they are drawn in is drawn again.
    void DiscardParticles();

    ResourceManager* m_resources;
    CEngineClock* m_clock;
    platform::RandomSource* m_random;
    std::optional<RECT> m_shownArea; // world rectangle of the particles on the screen
};
