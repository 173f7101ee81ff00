// Struck sounds for the tone writer: a knock (a short burst of noise rung
// through a resonator, as a tile, a die or a wooden button sounds) and a bell
// (a strike exciting a few inharmonic partials that die away, the higher ones
// sooner). The noise comes from a seeded generator, so a sound's knocks differ
// from each other and still come out the same on every run.
#pragma once

#include <cstdint>
#include <vector>

// A small generator of our own: the same seed gives the same noise on every
// platform, which the library's distributions do not promise.
class NoiseSource {
public:
    explicit NoiseSource(std::uint32_t seed)
        : m_state(seed != 0 ? seed : 1u)
    {
    }
    // The next value, evenly spread over -1 to 1.
    double Next();

private:
    std::uint32_t m_state;
};

// Appends durationMs of a knock whose ring is centred on frequencyHz and dies
// away (to a thousandth) by its end; its loudest sample at the given peak.
void AppendKnock(std::vector<std::int16_t>& samples, unsigned frequencyHz, unsigned durationMs, unsigned sampleRate,
    double peak, NoiseSource& noise);

// Appends durationMs of a bell struck at frequencyHz, dying away by its end.
void AppendBell(
    std::vector<std::int16_t>& samples, unsigned frequencyHz, unsigned durationMs, unsigned sampleRate, double peak);
