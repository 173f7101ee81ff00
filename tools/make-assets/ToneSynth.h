// Short synthesized tones: a list of notes (a frequency and a length; a
// frequency of 0 is a rest), each a sine, a knock or a bell (StruckSynth.h),
// into 16-bit mono samples, and those samples into a PCM WAV file or an Ogg
// Vorbis file. The same notes give the same bytes on every run.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class ToneKind { Sine, Knock, Bell };

struct ToneNote {
    unsigned frequencyHz = 0;
    unsigned durationMs = 0;
    ToneKind kind = ToneKind::Sine;
};

inline constexpr unsigned kToneSampleRate = 22050;

// Each note with a short rise and fall, so that notes join without clicks.
// The knocks of one call take their noise from one generator of a fixed seed.
std::vector<std::int16_t> SynthesizeTones(std::span<const ToneNote> notes, unsigned sampleRate = kToneSampleRate);

// A whole "RIFF"/"WAVE" file: format chunk (PCM, 1 channel, 16 bits) and
// data chunk.
std::string MakePcmWave(std::span<const std::int16_t> samples, unsigned sampleRate = kToneSampleRate);

// A whole Ogg Vorbis file of the samples; false when the encoder refuses.
bool MakeOggVorbis(std::span<const std::int16_t> samples, unsigned sampleRate, std::string& bytes);
