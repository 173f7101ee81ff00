#include "tools/make-assets/SpeechSynth.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <espeak-ng/speak_lib.h>
#include <map>
#include <poll.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kQuiet = 300; // below this a sample counts as silence at the ends
constexpr unsigned kNoiseSeed = 1;
constexpr unsigned kFadeSamples = 110; // 5 ms at each end, so the cut does not click
constexpr std::uint32_t kMostSamples = 10 * kSpeechSampleRate; // no word is longer

std::vector<std::int16_t>* g_target = nullptr; // the child's word being said

int Collect(short* wave, int count, espeak_EVENT*)
{
    if (wave != nullptr && count > 0 && g_target != nullptr)
        g_target->insert(g_target->end(), wave, wave + count);
    return 0;
}

bool WriteAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// One answer on the pipe: a status word (0 samples follow, else an error
// text follows), then a length and the samples or the text.
void Answer(int fd, std::uint32_t status, const void* data, std::uint32_t length)
{
    WriteAll(fd, &status, sizeof status);
    WriteAll(fd, &length, sizeof length);
    WriteAll(fd, data, length);
}

void AnswerError(int fd, const std::string& text)
{
    Answer(fd, 1, text.data(), static_cast<std::uint32_t>(text.size()));
}

// The child: says every word in order and writes the answers; never returns.
[[noreturn]] void SayInChild(const std::vector<SpeechRequest>& requests, int fd)
{
    std::srand(kNoiseSeed);
    // Synchronous output only: no sound device is opened.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate != static_cast<int>(kSpeechSampleRate)) {
        AnswerError(fd,
            rate <= 0 ? "espeak-ng cannot be started (is espeak-ng-data installed?)"
                      : "espeak-ng speaks at " + std::to_string(rate) + " Hz");
        ::_exit(0);
    }
    espeak_SetSynthCallback(&Collect);
    std::vector<std::int16_t> samples;
    std::string voiceInUse;
    for (const SpeechRequest& request : requests) {
        const SpeechVoice& voice = request.voice;
        const std::string name = voice.variant.empty() ? voice.name : voice.name + "+" + voice.variant;
        // Loading a voice reads its files again: only when it changes.
        if (name != voiceInUse && espeak_SetVoiceByName(name.c_str()) != EE_OK) {
            AnswerError(fd, "espeak-ng has no voice " + name);
            break;
        }
        voiceInUse = name;
        espeak_SetParameter(espeakPITCH, std::clamp(voice.pitch, 0, 99), 0);
        espeak_SetParameter(espeakRATE, std::clamp(voice.rate, 80, 450), 0);
        samples.clear();
        g_target = &samples;
        const espeak_ERROR said = espeak_Synth(
            request.text.c_str(), request.text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
        g_target = nullptr;
        if (said != EE_OK) {
            AnswerError(fd, "espeak-ng failed to say \"" + request.text + "\" in " + name);
            break;
        }
        if (samples.size() > kMostSamples)
            samples.resize(kMostSamples);
        Answer(fd, 0, samples.data(), static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t)));
    }
    ::close(fd);
    ::_exit(0); // no destructors or exit handlers of the parent's copy
}

void TrimSilence(std::vector<std::int16_t>& samples)
{
    const auto loud = [](std::int16_t s) { return std::abs(static_cast<int>(s)) >= kQuiet; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    if (first == samples.end()) {
        samples.clear();
        return;
    }
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    samples = std::vector<std::int16_t>(first, last);
    const std::size_t fade = std::min<std::size_t>(kFadeSamples, samples.size() / 2);
    for (std::size_t i = 0; i < fade; ++i) {
        samples[i] = static_cast<std::int16_t>(samples[i] * static_cast<int>(i) / static_cast<int>(fade));
        std::int16_t& tail = samples[samples.size() - 1 - i];
        tail = static_cast<std::int16_t>(tail * static_cast<int>(i) / static_cast<int>(fade));
    }
}

// One child saying one group's words, and what it wrote back.
struct Speaker {
    std::vector<std::size_t> indices; // of its requests in the caller's list
    pid_t pid = -1;
    int fd = -1; // the read end of its pipe
    std::string answers;
};

// Reads every child's pipe until each has closed it, whichever writes first.
void ReadUntilAllClosed(std::vector<Speaker>& speakers)
{
    std::vector<pollfd> open;
    for (const Speaker& speaker : speakers)
        open.push_back({ speaker.fd, POLLIN, 0 });
    std::size_t left = open.size();
    char chunk[65536];
    while (left > 0) {
        if (::poll(open.data(), open.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        for (std::size_t i = 0; i < open.size(); ++i) {
            if (open[i].fd < 0 || open[i].revents == 0)
                continue;
            const ssize_t got = ::read(open[i].fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got > 0) {
                speakers[i].answers.append(chunk, static_cast<std::size_t>(got));
                continue;
            }
            open[i].fd = -1; // closed (or failed): what came is all there is
            --left;
        }
    }
}

// Takes a 32-bit word off the front of the bytes.
bool TakeWord(std::string_view& bytes, std::uint32_t& word)
{
    if (bytes.size() < sizeof word)
        return false;
    std::memcpy(&word, bytes.data(), sizeof word);
    bytes.remove_prefix(sizeof word);
    return true;
}

// The child's answers, one per request of its group, into samples; false
// with the child's message (or a stop without one) at the first it lacks.
bool ParseAnswers(const Speaker& speaker, std::vector<std::vector<std::int16_t>>& samples, std::size_t& failedIndex,
    std::string& error)
{
    std::string_view bytes = speaker.answers;
    for (const std::size_t index : speaker.indices) {
        failedIndex = index;
        std::uint32_t status = 0;
        std::uint32_t length = 0;
        if (!TakeWord(bytes, status) || !TakeWord(bytes, length) || length > kMostSamples * sizeof(std::int16_t)
            || length > bytes.size()) {
            error = "espeak-ng stopped without an answer";
            return false;
        }
        if (status != 0) {
            error = std::string(bytes.substr(0, length));
            return false;
        }
        std::vector<std::int16_t>& word = samples[index];
        word.resize(length / sizeof(std::int16_t));
        std::memcpy(word.data(), bytes.data(), word.size() * sizeof(std::int16_t));
        bytes.remove_prefix(length);
    }
    return true;
}

// Starts one child per group, every one before any is read. Each child
// gets only its own pipe's write end.
bool StartSpeakers(const std::vector<SpeechRequest>& requests, std::vector<Speaker>& speakers, std::string& error)
{
    std::map<int, std::size_t> byGroup;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const auto [found, added] = byGroup.try_emplace(requests[i].group, speakers.size());
        if (added)
            speakers.emplace_back();
        speakers[found->second].indices.push_back(i);
    }
    for (Speaker& speaker : speakers) {
        int fds[2];
        if (::pipe(fds) != 0) {
            error = "no pipe to espeak-ng";
            return false;
        }
        const pid_t child = ::fork();
        if (child < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            error = "espeak-ng cannot be started: no process";
            return false;
        }
        if (child == 0) {
            ::close(fds[0]);
            for (const Speaker& other : speakers)
                if (other.fd >= 0)
                    ::close(other.fd);
            std::vector<SpeechRequest> group;
            for (const std::size_t index : speaker.indices)
                group.push_back(requests[index]);
            SayInChild(group, fds[1]);
        }
        ::close(fds[1]);
        speaker.pid = child;
        speaker.fd = fds[0];
    }
    return true;
}

} // namespace

bool SpeakAll(const std::vector<SpeechRequest>& requests, std::vector<std::vector<std::int16_t>>& samples,
    std::size_t& failedIndex, std::string& error)
{
    samples.assign(requests.size(), {});
    failedIndex = 0;
    std::vector<Speaker> speakers;
    bool good = StartSpeakers(requests, speakers, error);
    std::erase_if(speakers, [](const Speaker& speaker) { return speaker.pid < 0; });
    ReadUntilAllClosed(speakers);
    for (const Speaker& speaker : speakers) {
        ::close(speaker.fd);
        int status = 0;
        while (::waitpid(speaker.pid, &status, 0) < 0 && errno == EINTR) { }
    }
    if (!good)
        return false;
    // The first fault in the requests' order is the one reported.
    std::size_t firstFailed = requests.size();
    std::string firstError;
    for (const Speaker& speaker : speakers) {
        std::size_t failed = 0;
        std::string why;
        if (!ParseAnswers(speaker, samples, failed, why) && failed < firstFailed) {
            firstFailed = failed;
            firstError = why;
        }
    }
    if (firstFailed < requests.size()) {
        failedIndex = firstFailed;
        error = firstError;
        return false;
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        TrimSilence(samples[i]);
        if (samples[i].empty()) {
            failedIndex = i;
            error = "espeak-ng said nothing for \"" + requests[i].text + "\" in " + requests[i].voice.name;
            return false;
        }
    }
    return true;
}
