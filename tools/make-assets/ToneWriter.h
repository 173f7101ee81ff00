// The writers of sounds: a tune of synthesized notes (ToneSynth.h) encoded
// into "wave" (16-bit mono PCM ".wav"), "ogg" (Ogg Vorbis) or "mp3". Body
// lines, one after the other:
//     note <frequency Hz> <length ms>    a sine
//     knock <frequency Hz> <length ms>   noise rung through a resonator
//     bell <frequency Hz> <length ms>    a struck bell dying away
//     rest <length ms>
#pragma once

#include "tools/make-assets/AssetWriter.h"

#include <cstdint>
#include <span>
#include <string>

class ToneWriter : public AssetWriter {
public:
    using Encoder = bool (*)(std::span<const std::int16_t> samples, std::string& bytes);

    ToneWriter(std::string_view kind, Encoder encoder)
        : m_kind(kind)
        , m_encoder(encoder)
    {
    }
    std::string_view Kind() const override { return m_kind; }
    bool Write(const AssetBlock& block, std::string& bytes, std::string& error) const override;

    static bool WaveBytes(std::span<const std::int16_t> samples, std::string& bytes);
    static bool OggBytes(std::span<const std::int16_t> samples, std::string& bytes);
    static bool Mp3Bytes(std::span<const std::int16_t> samples, std::string& bytes);

private:
    std::string_view m_kind;
    Encoder m_encoder;
};
