// The emitter's own callbacks. The default particle starts at the emitter's
// centre and drifts by a small random velocity for 100 steps, fading; a spark
// starts within a spread around the centre and rises ever faster, fading over
// its random life. A spark's parameter is {x spread, y spread, maximum life,
// maximum speed, maximum acceleration}; missing words take 10, 10, 100, 10, 1.
// Random numbers are drawn in a fixed order, so one seed gives one burst.
#pragma once

#include "engine/scene/Particle.h"

Particle DefaultSpawn(const ParticleParameter& parameter, platform::RandomSource& random);
int DefaultUpdate(Particle& particle, const ParticleParameter& parameter);
Particle SparkSpawn(const ParticleParameter& parameter, platform::RandomSource& random);
int SparkUpdate(Particle& particle, const ParticleParameter& parameter);
