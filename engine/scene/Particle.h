// One particle of an emitter (80 bytes, zeroed when made) and the two
// callbacks that make and age particles. Its place is (base x + x, base y + y)
// in its emitter's layer; the base is where it was spawned, the emitter's
// centre added at emission.
#pragma once

#include "platform/base/Win32Types.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace platform {
class RandomSource;
}

struct Particle {
    std::int32_t x = 0; // displacement from the base
    std::int32_t y = 0;
    std::int32_t reserved0 = 0;
    std::int32_t baseX = 0;
    std::int32_t baseY = 0;
    std::int32_t reserved1 = 0;
    double angle = 0.0; // the screen turns the picture by it; no callback sets it
    double alpha = 0.0; // 1.0 opaque, lowered as the particle ages
    std::int32_t reserved2[4] {};
    std::int32_t life = 0; // steps left
    std::int32_t reserved3 = 0;
    std::int32_t motion[2] {}; // the callbacks' own (velocity, or speed and acceleration)
    std::int32_t spare = 0;
};
static_assert(sizeof(Particle) == 80);

// Drawn turned when the angle's whole part is not 0.
inline bool IsTurned(const Particle& p)
{
    return std::fabs(p.angle) >= 1.0;
}

// Words handed to both callbacks, the emitter's to keep; empty: none.
using ParticleParameter = std::vector<std::int32_t>;

// A new particle, drawing its chance from the engine's random source.
using ParticleSpawn = Particle (*)(const ParticleParameter& parameter, platform::RandomSource& random);
// One step of a particle's life: nonzero while it lives.
using ParticleUpdate = int (*)(Particle& particle, const ParticleParameter& parameter);
