/*
 * Turns the lines of an asset block into a list of notes, has them synthesized, and passes the
 * samples to the encoder given at construction. The static byte functions match that encoder's
 * signature, so one parser serves each sound format. Any refused line ends the work with an error
 * naming its line number; nothing is synthesized until the whole block has passed.
 */
#include "tools/make-assets/ToneWriter.h"

#include "tools/make-assets/Mp3Encoder.h"
#include "tools/make-assets/ToneSynth.h"

#include <optional>
#include <sstream>
#include <vector>

namespace {

// The range check refuses this value itself, so at 22050 samples a second the highest note is
// 11024 Hz.
constexpr unsigned kHighestFrequency = kToneSampleRate / 2;
constexpr unsigned kLongestNoteMs = 60000;
constexpr unsigned kLongestTuneMs = 10 * 60000;

std::optional<ToneKind> KindOf(const std::string& keyword)
{
    if (keyword == "note")
        return ToneKind::Sine;
    if (keyword == "knock")
        return ToneKind::Knock;
    if (keyword == "bell")
        return ToneKind::Bell;
    return std::nullopt;
}

} // namespace

bool ToneWriter::WaveBytes(std::span<const std::int16_t> samples, std::string& bytes)
{
    bytes = MakePcmWave(samples);
    return true;
}

bool ToneWriter::OggBytes(std::span<const std::int16_t> samples, std::string& bytes)
{
    return MakeOggVorbis(samples, kToneSampleRate, bytes);
}

bool ToneWriter::Mp3Bytes(std::span<const std::int16_t> samples, std::string& bytes)
{
    return MakeMp3(samples, kToneSampleRate, bytes);
}

bool ToneWriter::Write(const AssetBlock& block, std::string& bytes, std::string& error) const
{
    std::vector<ToneNote> notes;
    unsigned totalMs = 0;
    for (const AssetLine& line : block.lines) {
        std::istringstream words(line.text);
        std::string keyword;
        ToneNote note;
        words >> keyword;
        const std::optional<ToneKind> kind = KindOf(keyword);
        // A rest has no kind and no frequency word; its frequency stays 0, which the synthesizer
        // takes as silence.
        const bool isNote = kind.has_value();
        if (isNote) {
            note.kind = *kind;
            words >> note.frequencyHz;
        }
        words >> note.durationMs;
        std::string rest;
        // The fail test must come before the read of an extra word, because that read fails on
        // every well-formed line. A fourth word, as in "note 440 200 x", is refused.
        if ((!isNote && keyword != "rest") || words.fail() || (words >> rest)) {
            error = block.Where(line.number, "a sound line is \"note|knock|bell <Hz> <ms>\" or \"rest <ms>\"");
            return false;
        }
        if ((isNote && (note.frequencyHz == 0 || note.frequencyHz >= kHighestFrequency)) || note.durationMs == 0
            || note.durationMs > kLongestNoteMs) {
            error = block.Where(
                line.number, "a frequency from 1 Hz below half the sample rate, a length of 1 ms to 60 s");
            return false;
        }
        totalMs += note.durationMs;
        // Checked after each addition, so the sum stays at or below 660000 and cannot wrap.
        if (totalMs > kLongestTuneMs) {
            error = block.Where(line.number, "a sound of at most ten minutes");
            return false;
        }
        notes.push_back(note);
    }
    if (notes.empty()) {
        error = block.Where(block.headerLine, "a sound needs at least one note");
        return false;
    }
    if (!m_encoder(SynthesizeTones(notes), bytes)) {
        error = block.Where(block.headerLine, "the encoder refused the sound");
        return false;
    }
    return true;
}
