/*
 * Renders a list of notes as 16-bit mono samples and packs samples as a WAV file or an Ogg Vorbis
 * stream. Plain tones and rests are made here, while knocks and bells go to StruckSynth; all
 * append to one vector, so the notes follow each other in time. The noise seed and the stream
 * serial are fixed, so they bring no change from run to run.
 */
#include "tools/make-assets/ToneSynth.h"

#include "tools/make-assets/StruckSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vorbis/vorbisenc.h>

namespace {

// About 14745, well inside the 16-bit range, so the rounded samples fit.
constexpr double kAmplitude = 0.45 * 32767.0;
constexpr unsigned kEdgeMs = 5; // rise and fall of each note
constexpr std::uint32_t kNoiseSeed = 0x4B4E4F43;

// Appends the low bytes first: 0x1234 in two bytes gives 34 12.
void PutLe(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A stream serial of our own, the same on every run, so the file is too.
constexpr int kOggSerial = 0x4D4A5331;

} // namespace

std::vector<std::int16_t> SynthesizeTones(std::span<const ToneNote> notes, unsigned sampleRate)
{
    std::vector<std::int16_t> samples;
    // One generator serves the whole list: each knock takes up the sequence where the last one
    // left it, and so sounds a little different.
    NoiseSource noise(kNoiseSeed);
    for (const ToneNote& note : notes) {
        // Frequency 0 is a rest whatever the kind; it passes both branches and comes out as zeros
        // below.
        if (note.frequencyHz != 0 && note.kind == ToneKind::Knock) {
            AppendKnock(samples, note.frequencyHz, note.durationMs, sampleRate, kAmplitude, noise);
            continue;
        }
        if (note.frequencyHz != 0 && note.kind == ToneKind::Bell) {
            AppendBell(samples, note.frequencyHz, note.durationMs, sampleRate, kAmplitude);
            continue;
        }
        const std::size_t count = static_cast<std::size_t>(sampleRate) * note.durationMs / 1000u;
        // The edge is at most half the note, so rise and fall cannot overlap. At 44100 Hz it is
        // 220 samples.
        const std::size_t edge
            = std::min<std::size_t>(count / 2, static_cast<std::size_t>(sampleRate) * kEdgeMs / 1000u);
        for (std::size_t i = 0; i < count; ++i) {
            double value = 0;
            if (note.frequencyHz != 0) {
                const double phase = 2.0 * std::numbers::pi * note.frequencyHz * static_cast<double>(i) / sampleRate;
                value = std::sin(phase) * kAmplitude;
                // The distance to the nearer end is 0 at the first and last sample, so a note with
                // an edge starts and ends at silence. With an edge of 0 the test below fails and
                // nothing is divided.
                const std::size_t fromEdge = std::min(i, count - 1 - i);
                if (fromEdge < edge)
                    value *= static_cast<double>(fromEdge) / static_cast<double>(edge);
            }
            samples.push_back(static_cast<std::int16_t>(std::lround(value)));
        }
    }
    return samples;
}

std::string MakePcmWave(std::span<const std::int16_t> samples, unsigned sampleRate)
{
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own first eight bytes, hence 36 and not 44: 1000 samples give
    // 2036.
    PutLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4); // format chunk size
    PutLe(out, 1, 2); // PCM
    PutLe(out, 1, 2); // mono
    PutLe(out, sampleRate, 4);
    PutLe(out, sampleRate * 2, 4); // bytes per second
    PutLe(out, 2, 2); // block align
    PutLe(out, 16, 2); // bits per sample
    out += "data";
    PutLe(out, dataBytes, 4);
    // The cast keeps the two's complement bits: -2 is written as FE FF.
    for (const std::int16_t sample : samples)
        PutLe(out, static_cast<std::uint16_t>(sample), 2);
    return out;
}

bool MakeOggVorbis(std::span<const std::int16_t> samples, unsigned sampleRate, std::string& bytes)
{
    bytes.clear();
    vorbis_info info;
    vorbis_info_init(&info);
    // One channel at variable bit rate, quality 0.3. When the encoder refuses the rate, only the
    // info exists yet to be cleared, and the bytes stay empty.
    if (vorbis_encode_init_vbr(&info, 1, static_cast<long>(sampleRate), 0.3f) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kOggSerial);

    // The page points into the stream's own buffers, which later calls reuse, so its bytes are
    // copied at once.
    auto takePage = [&](const ogg_page& page) {
        bytes.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
        bytes.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
    };
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing forces the headers out now, because Vorbis audio must begin on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        takePage(page);

    constexpr std::size_t kStep = 1024;
    // Feeds the encoder in steps and ends with an empty one: 2500 samples go in as 1024, 1024, 452
    // and 0. The empty round still drains the last blocks before the loop breaks.
    for (std::size_t done = 0;;) {
        const std::size_t count = std::min(kStep, samples.size() - done);
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0); // the end of the stream
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            // The encoder takes floats from -1 to 1.
            for (std::size_t i = 0; i < count; ++i)
                buffer[0][i] = static_cast<float>(samples[done + i]) / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        // The encoder holds samples back until a block is full, so one step may give no block or
        // several.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    takePage(page);
            }
        }
        if (count == 0)
            break;
    }
    // Takes out whatever was still waiting for a page to fill.
    while (ogg_stream_flush(&stream, &page) != 0)
        takePage(page);

    // Released in the reverse order of their setup: the encoder state refers to the info, so the
    // info goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}
