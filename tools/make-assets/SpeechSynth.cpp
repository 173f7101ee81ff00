#include "tools/make-assets/SpeechSynth.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <espeak-ng/speak_lib.h>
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

bool ReadAll(int fd, void* data, std::size_t size)
{
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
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
    for (const SpeechRequest& request : requests) {
        const SpeechVoice& voice = request.voice;
        const std::string name = voice.variant.empty() ? voice.name : voice.name + "+" + voice.variant;
        if (espeak_SetVoiceByName(name.c_str()) != EE_OK) {
            AnswerError(fd, "espeak-ng has no voice " + name);
            break;
        }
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

// The answers from the child, as many as it gave.
bool ReadAnswers(int fd, std::size_t expected, std::vector<std::vector<std::int16_t>>& samples, std::string& error)
{
    while (samples.size() < expected) {
        std::uint32_t status = 0;
        std::uint32_t length = 0;
        if (!ReadAll(fd, &status, sizeof status) || !ReadAll(fd, &length, sizeof length)
            || length > kMostSamples * sizeof(std::int16_t)) {
            error = "espeak-ng stopped without an answer";
            return false;
        }
        std::string bytes(length, '\0');
        if (!ReadAll(fd, bytes.data(), length)) {
            error = "espeak-ng stopped without an answer";
            return false;
        }
        if (status != 0) {
            error = bytes;
            return false;
        }
        std::vector<std::int16_t> word(length / sizeof(std::int16_t));
        std::copy_n(bytes.data(), word.size() * sizeof(std::int16_t), reinterpret_cast<char*>(word.data()));
        samples.push_back(std::move(word));
    }
    return true;
}

} // namespace

bool SpeakAll(const std::vector<SpeechRequest>& requests, std::vector<std::vector<std::int16_t>>& samples,
    std::size_t& failedIndex, std::string& error)
{
    samples.clear();
    failedIndex = 0;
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
        SayInChild(requests, fds[1]);
    }
    ::close(fds[1]);
    const bool answered = ReadAnswers(fds[0], requests.size(), samples, error);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    failedIndex = samples.size();
    if (!answered)
        return false;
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
