#include "engine/scene/ParticleCallbacks.h"

#include "platform/base/Random.h"

#include <cstdlib>

namespace {

constexpr std::int32_t kDefaultLife = 100;

struct SparkWords {
    std::int32_t xSpread = 10;
    std::int32_t ySpread = 10;
    std::int32_t maxLife = 100;
    std::int32_t maxSpeed = 10;
    std::int32_t maxAcceleration = 1;
};

SparkWords ReadSpark(const ParticleParameter& parameter)
{
    SparkWords words;
    std::int32_t* fields[]
        = { &words.xSpread, &words.ySpread, &words.maxLife, &words.maxSpeed, &words.maxAcceleration };
    for (std::size_t i = 0; i < parameter.size() && i < std::size(fields); ++i)
        *fields[i] = parameter[i];
    // A life of at most 0 would divide the alpha by 0 and draw from nothing.
    if (words.maxLife <= 0)
        words.maxLife = 1;
    return words;
}

// A draw below |n| (n not 0), as the runtime's rand() % n gives it.
std::int32_t Below(platform::RandomSource& random, std::int32_t n)
{
    const auto bound = static_cast<std::uint32_t>(std::abs(static_cast<long long>(n)));
    return static_cast<std::int32_t>(random.Below(bound));
}

// A base offset within the spread around the centre.
std::int32_t Spread(platform::RandomSource& random, std::int32_t spread)
{
    return spread != 0 ? Below(random, spread) - spread / 2 : 0;
}

} // namespace

Particle DefaultSpawn(const ParticleParameter&, platform::RandomSource& random)
{
    Particle p;
    p.life = kDefaultLife;
    p.motion[0] = Below(random, 10) - 5;
    p.motion[1] = Below(random, 10) - 5;
    p.spare = Below(random, 20);
    p.alpha = 1.0;
    return p;
}

int DefaultUpdate(Particle& p, const ParticleParameter&)
{
    p.x += p.motion[0];
    p.y += p.motion[1];
    const std::int32_t before = p.life--;
    p.alpha = before / static_cast<double>(kDefaultLife);
    // A particle made without life dies rather than counting down for ever.
    return p.life > 0 ? 1 : 0;
}

Particle SparkSpawn(const ParticleParameter& parameter, platform::RandomSource& random)
{
    const SparkWords words = ReadSpark(parameter);
    Particle p;
    p.life = Below(random, words.maxLife) + 1;
    p.baseX = Spread(random, words.xSpread);
    p.baseY = Spread(random, words.ySpread);
    if (words.maxSpeed != 0)
        p.motion[0] = Below(random, words.maxSpeed) + 1;
    if (words.maxAcceleration != 0)
        p.motion[1] = Below(random, words.maxAcceleration) + 1;
    p.alpha = 1.0;
    return p;
}

int SparkUpdate(Particle& p, const ParticleParameter& parameter)
{
    p.motion[0] += p.motion[1];
    p.y -= p.motion[0];
    const std::int32_t before = p.life--;
    p.alpha = before / static_cast<double>(ReadSpark(parameter).maxLife);
    return p.life > 0 ? 1 : 0;
}
