// The sample library's state: the samples loaded, each with its playbacks on
// mixing channels of their own (from kFirstSampleChannel up), and at most a
// sample's maximum playing at once.
#pragma once

#include "platform/audio/SampleLibraryApi.h"
#include "platform/audio/SoundChunk.h"

#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace platform::audio::samples {

class CSamplePool {
public:
    CSamplePool() = default;
    CSamplePool(const CSamplePool&) = delete;
    CSamplePool& operator=(const CSamplePool&) = delete;
    ~CSamplePool();

    bool Open();
    // Stops every playback and frees every sample; the device is let go.
    void Close();
    bool IsOpen() const { return m_open; }
    void StopAll();

    // From memory (bytes) or a file (a GBK path; offset and length 0 for
    // the whole file). 0 when closed, over the size cap, not decodable, or
    // with a maximum of 0.
    HSAMPLE LoadMemory(std::span<const std::uint8_t> bytes, DWORD maxPlaybacks, DWORD flags);
    // The load entry point: file is the bytes (from offset on, length of
    // them) when inMemory, else the path.
    HSAMPLE Load(bool inMemory, const void* file, QWORD offset, DWORD length, DWORD maxPlaybacks, DWORD flags);
    HSAMPLE LoadFile(const char* gbkPath, QWORD offset, DWORD length, DWORD maxPlaybacks, DWORD flags);
    bool FreeSample(HSAMPLE sample);

    // A playback of the sample, not yet playing: a new one while fewer than
    // the maximum play (onlyNew or not); at the maximum, with
    // kSampleOverPosition, the one that has played longest is cut off and
    // its channel handed out anew; otherwise 0.
    HCHANNEL GetChannel(HSAMPLE sample);
    bool Play(HCHANNEL channel, bool restart);
    bool Pause(HCHANNEL channel);
    bool Stop(HCHANNEL channel);
    DWORD Activity(HCHANNEL channel);
    bool SetVolume(HCHANNEL channel, float volume);
    bool GetVolume(HCHANNEL channel, float& volume);
    // In bytes of decoded sound; -1 (all bits) for an unknown handle.
    QWORD Length(DWORD handle);
    QWORD Position(HCHANNEL channel);

private:
    struct Playback {
        HCHANNEL handle = 0;
        int mixChannel = 0;
        std::uint64_t startOrder = 0; // 0 until it plays; then the play's place in line
        std::uint64_t startTicks = 0;
        float volume = 1.0f;
    };
    struct Sample {
        ChunkPtr chunk;
        DWORD maxPlaybacks = 1;
        DWORD flags = 0;
        std::vector<Playback> playbacks;
    };

    HSAMPLE Add(std::span<const std::uint8_t> bytes, DWORD maxPlaybacks, DWORD flags);
    // The sample and the playback of a channel handle, or nulls.
    std::pair<Sample*, Playback*> Find(HCHANNEL channel);
    // Forgets the playbacks that have played out.
    void Prune(Sample& sample);
    int FreeMixChannel();
    void Release(const Playback& playback);

    bool m_open = false;
    DWORD m_nextHandle = 1;
    std::uint64_t m_nextStart = 1;
    std::map<HSAMPLE, Sample> m_samples;
    std::vector<bool> m_channelInUse; // index 0 is kFirstSampleChannel
};

// The one pool of the loaded library.
CSamplePool& Pool();

} // namespace platform::audio::samples
