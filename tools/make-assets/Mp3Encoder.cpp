/*
 * Encodes mono samples to MP3 in one call: it sets up a LAME encoder, feeds it fixed-size chunks
 * and flushes what LAME still holds. A lock is held for the whole call, so concurrent callers take
 * turns.
 */
#include "tools/make-assets/Mp3Encoder.h"

#include <lame/lame.h>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr int kBitRateKbps = 64;
constexpr int kChunkSamples = 8192;

struct LameDeleter {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

} // namespace

bool MakeMp3(std::span<const std::int16_t> samples, unsigned sampleRate, std::string& bytes)
{
    // LAME fills shared tables when an encoder starts: one at a time.
    static std::mutex encoderLock;
    const std::lock_guard<std::mutex> hold(encoderLock);
    // Closes the encoder on every return path, and before the lock is released because it is
    // declared after it.
    const std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
    if (!lame)
        return false;
    lame_set_in_samplerate(lame.get(), static_cast<int>(sampleRate));
    // Set equal to the input rate so that LAME does not pick a rate of its own and resample.
    lame_set_out_samplerate(lame.get(), static_cast<int>(sampleRate));
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_brate(lame.get(), kBitRateKbps);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_bWriteVbrTag(lame.get(), 0);
    lame_set_quality(lame.get(), 5);
    // Must follow all the settings above and precede the first encode call.
    if (lame_init_params(lame.get()) < 0)
        return false;
    // A failure before this point leaves the caller's bytes as they were; a later one can leave
    // part of a file.
    bytes.clear();
    // The worst case LAME documents: 1.25 × samples + 7200 bytes.
    std::vector<unsigned char> chunk(kChunkSamples * 5 / 4 + 7200);
    std::vector<short> pcm;
    for (std::size_t at = 0; at < samples.size(); at += kChunkSamples) {
        // The last chunk may be short: 20000 samples go in as 8192, 8192 and 3616.
        const std::size_t count = std::min<std::size_t>(kChunkSamples, samples.size() - at);
        pcm.assign(samples.begin() + static_cast<std::ptrdiff_t>(at),
            samples.begin() + static_cast<std::ptrdiff_t>(at + count));
        const int made = lame_encode_buffer(
            lame.get(), pcm.data(), pcm.data(), static_cast<int>(count), chunk.data(), static_cast<int>(chunk.size()));
        // Zero is not an error: LAME may keep samples back until it has a full frame.
        if (made < 0)
            return false;
        bytes.append(reinterpret_cast<const char*>(chunk.data()), static_cast<std::size_t>(made));
    }
    const int last = lame_encode_flush(lame.get(), chunk.data(), static_cast<int>(chunk.size()));
    if (last < 0)
        return false;
    bytes.append(reinterpret_cast<const char*>(chunk.data()), static_cast<std::size_t>(last));
    return !bytes.empty();
}
