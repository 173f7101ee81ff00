#include "tools/make-assets/StruckSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A struck sound has died away when it is a thousandth of its start.
const double kDieAway = std::log(1e-3);
constexpr unsigned kStrikeMs = 2; // how long the noise of a knock lasts
constexpr double kRiseMs = 0.5; // a strike still rises from silence
constexpr unsigned kFallMs = 3; // and ends at silence

std::size_t SamplesOf(double ms, unsigned sampleRate)
{
    return static_cast<std::size_t>(static_cast<double>(sampleRate) * ms / 1000.0);
}

// Scales the sound to the peak, with a short rise and fall so that it joins
// its neighbours without a click, and appends it.
void AppendScaled(std::vector<std::int16_t>& samples, std::vector<double>& sound, unsigned sampleRate, double peak)
{
    double loudest = 0;
    for (const double value : sound)
        loudest = std::max(loudest, std::abs(value));
    const double scale = loudest > 0 ? peak / loudest : 0;
    const std::size_t rise = std::min(sound.size() / 2, std::max<std::size_t>(1, SamplesOf(kRiseMs, sampleRate)));
    const std::size_t fall = std::min(sound.size() / 2, std::max<std::size_t>(1, SamplesOf(kFallMs, sampleRate)));
    for (std::size_t i = 0; i < sound.size(); ++i) {
        double value = sound[i] * scale;
        if (i < rise)
            value *= static_cast<double>(i) / static_cast<double>(rise);
        const std::size_t fromEnd = sound.size() - 1 - i;
        if (fromEnd < fall)
            value *= static_cast<double>(fromEnd) / static_cast<double>(fall);
        samples.push_back(static_cast<std::int16_t>(std::lround(value)));
    }
}

} // namespace

double NoiseSource::Next()
{
    // xorshift32
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return static_cast<double>(m_state) / 2147483647.5 - 1.0;
}

void AppendKnock(std::vector<std::int16_t>& samples, unsigned frequencyHz, unsigned durationMs, unsigned sampleRate,
    double peak, NoiseSource& noise)
{
    std::vector<double> sound(SamplesOf(durationMs, sampleRate));
    if (sound.empty())
        return;
    // A two-pole resonator whose ring falls to a thousandth over the length.
    const double radius = std::exp(kDieAway / static_cast<double>(sound.size()));
    const double feedback = 2.0 * radius * std::cos(2.0 * std::numbers::pi * frequencyHz / sampleRate);
    const double damping = radius * radius;
    const std::size_t strike = std::min(sound.size(), std::max<std::size_t>(1, SamplesOf(kStrikeMs, sampleRate)));
    double before = 0;
    double beforeThat = 0;
    for (std::size_t i = 0; i < sound.size(); ++i) {
        double excitation = 0;
        if (i < strike) {
            const double left = 1.0 - static_cast<double>(i) / static_cast<double>(strike);
            excitation = noise.Next() * left * left;
        }
        const double ring = excitation + feedback * before - damping * beforeThat;
        beforeThat = before;
        before = ring;
        // A little of the strike's own noise: the contact heard before the ring.
        sound[i] = ring + 0.5 * excitation;
    }
    AppendScaled(samples, sound, sampleRate, peak);
}

void AppendBell(
    std::vector<std::int16_t>& samples, unsigned frequencyHz, unsigned durationMs, unsigned sampleRate, double peak)
{
    std::vector<double> sound(SamplesOf(durationMs, sampleRate));
    if (sound.empty())
        return;
    // The partials of a struck bar: inharmonic, softer and shorter as they rise.
    struct Partial {
        double ratio;
        double level;
    };
    constexpr Partial kPartials[] = { { 1.0, 1.0 }, { 2.756, 0.5 }, { 5.404, 0.25 }, { 8.933, 0.12 } };
    const double length = static_cast<double>(sound.size());
    for (const Partial& partial : kPartials) {
        const double frequency = frequencyHz * partial.ratio;
        if (frequency >= sampleRate / 2.0)
            break;
        const double step = 2.0 * std::numbers::pi * frequency / sampleRate;
        const double fall = kDieAway * std::pow(partial.ratio, 0.6) / length;
        for (std::size_t i = 0; i < sound.size(); ++i) {
            const double at = static_cast<double>(i);
            sound[i] += partial.level * std::exp(fall * at) * std::sin(step * at);
        }
    }
    AppendScaled(samples, sound, sampleRate, peak);
}
