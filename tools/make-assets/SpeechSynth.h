// Spoken words from espeak-ng into 16-bit mono samples at 22050 Hz.
//
// espeak-ng carries state from one utterance into the next (its breath noise
// from the C library's rand(), its filters' memory) and cannot be restarted
// within a process, so the words of one request are said by a child process
// that starts espeak-ng afresh: the same list of words gives the same samples
// on every run, whatever the process said before. Requests are split into
// groups, each said in turn by a child of its own, all children at once: the
// samples depend only on the group's words, never on how fast each child ran.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SpeechVoice {
    std::string name; // an espeak-ng voice: "cmn-latn-pinyin", "yue", ...
    std::string variant; // an espeak-ng variant ("m3", "f2"), empty for the voice's own
    int pitch = 50; // 0 to 99
    int rate = 175; // words a minute, 80 to 450
};

struct SpeechRequest {
    SpeechVoice voice;
    std::string text; // UTF-8
    int group = 0; // requests of one group share a child, in their order
};

inline constexpr unsigned kSpeechSampleRate = 22050;

// The samples of every request, in the requests' order, the silence before
// and after each word cut away; false with a message naming the request (its index in
// failedIndex) when espeak-ng cannot be had, a voice is unknown, or nothing
// was said.
bool SpeakAll(const std::vector<SpeechRequest>& requests, std::vector<std::vector<std::int16_t>>& samples,
    std::size_t& failedIndex, std::string& error);
