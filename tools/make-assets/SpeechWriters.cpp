/*
 * Turns the lines of a speech or voices block into wave files. Both writers read the block line by
 * line, stop at the first bad line with a message that shows the accepted forms, and build two
 * lists in step: where each word is written with its file name, and what to say. SpeakFiles passes
 * the requests to SpeakAll, then checks each word's length and wraps its samples as a wave. Names,
 * requests and samples share one index throughout.
 */
#include "tools/make-assets/SpeechWriters.h"

#include "tools/make-assets/AssetMaker.h"
#include "tools/make-assets/SpeechSynth.h"
#include "tools/make-assets/ToneSynth.h"

#include <algorithm>
#include <sstream>

namespace {

// The rest of a line after its first word.
std::string RestOf(const std::string& text)
{
    // The text must begin with its first word. "say  east wind" gives "east wind"; "say" alone, or
    // with only blanks after it, gives an empty string.
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos)
        return {};
    const std::size_t start = text.find_first_not_of(' ', blank);
    return start == std::string::npos ? std::string() : text.substr(start);
}

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

struct SpokenFile {
    int line; // where the word is written, for messages
    std::string name;
};

// Says every word (a child process per group of requests) and makes each its wave
// file, at most kLongestWordMs long.
bool SpeakFiles(const AssetBlock& block, const std::vector<SpokenFile>& names,
    const std::vector<SpeechRequest>& requests, std::vector<AssetFile>& files, std::string& error)
{
    std::vector<std::vector<std::int16_t>> samples;
    std::size_t failed = 0;
    std::string why;
    if (!SpeakAll(requests, samples, failed, why)) {
        // failed is an index into requests, and so into names. The clamp keeps it in range, but
        // names must not be empty, or size() - 1 would wrap; both callers pass at least one.
        const SpokenFile& at = names[std::min(failed, names.size() - 1)];
        error = block.Where(at.line, at.name + ": " + why);
        return false;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Counted after the silence is cut, and rounded down: 30870 samples are exactly 1400 ms,
        // and 30893 are the first to reach 1401 and be refused.
        const std::size_t ms = samples[i].size() * 1000u / kSpeechSampleRate;
        if (ms > kLongestWordMs) {
            error = block.Where(names[i].line,
                names[i].name + ": \"" + requests[i].text + "\" lasts " + std::to_string(ms) + " ms, more than "
                    + std::to_string(kLongestWordMs));
            return false;
        }
        files.push_back({ names[i].name, MakePcmWave(samples[i], kSpeechSampleRate) });
    }
    return true;
}

} // namespace

bool SpeechWriter::Write(const AssetBlock& block, std::string& bytes, std::string& error) const
{
    SpeechVoice voice;
    std::string text;
    int sayLine = block.headerLine;
    for (const AssetLine& line : block.lines) {
        std::istringstream words(line.text);
        std::string keyword;
        words >> keyword;
        bool good = true;
        if (keyword == "voice") {
            words >> voice.name;
            // The variant is optional, so this read is not tested. It takes the rest of the line,
            // which makes "voice yue m3 f2" fail on the blank in "m3 f2".
            std::getline(words >> std::ws, voice.variant);
            good = !voice.name.empty() && voice.variant.find(' ') == std::string::npos;
        } else if (keyword == "pitch") {
            // SayInChild clamps to the same limits; checking here reports a wrong value instead of
            // altering it unseen.
            good = static_cast<bool>(words >> voice.pitch) && InRange(voice.pitch, 0, 99);
        } else if (keyword == "rate") {
            good = static_cast<bool>(words >> voice.rate) && InRange(voice.rate, 80, 450);
        } else if (keyword == "say") {
            text = RestOf(line.text);
            sayLine = line.number;
            good = !text.empty();
        } else {
            good = false;
        }
        if (!good) {
            error = block.Where(line.number,
                "a speech line is \"voice <name> [<variant>]\", \"pitch <0-99>\", \"rate <80-450>\" or \"say <text>\"");
            return false;
        }
    }
    if (voice.name.empty() || text.empty()) {
        error = block.Where(block.headerLine, "a speech needs its voice and what to say");
        return false;
    }
    std::vector<AssetFile> files;
    if (!SpeakFiles(block, { { sayLine, block.fileName } }, { { voice, text } }, files, error))
        return false;
    bytes = std::move(files.front().bytes);
    return true;
}

bool VoiceFolderWriter::Write(const AssetBlock& block, std::string&, std::string& error) const
{
    error = block.Where(block.headerLine, "\"voices\" makes a set of folders, not one file");
    return false;
}

// Lines may come in any order, because folders and words are only gathered at first and combined
// after the last line. Three folders and 20 words make 60 requests in three groups.
bool VoiceFolderWriter::WriteFiles(const AssetBlock& block, std::vector<AssetFile>& files, std::string& error) const
{
    struct Folder {
        std::string name;
        SpeechVoice voice;
    };
    struct Word {
        int line;
        std::string stem;
        std::string text;
    };
    std::string voiceName;
    std::vector<Folder> folders;
    std::vector<Word> words;
    for (const AssetLine& line : block.lines) {
        std::istringstream in(line.text);
        std::string keyword;
        in >> keyword;
        bool good = true;
        if (keyword == "voice") {
            good = static_cast<bool>(in >> voiceName);
        } else if (keyword == "folder") {
            Folder folder;
            // All four fields are required: without the variant, the pitch would be read in its
            // place.
            good = static_cast<bool>(
                       in >> folder.name >> folder.voice.variant >> folder.voice.pitch >> folder.voice.rate)
                && (folder.name == "." || IsPlainRelativeName(folder.name)) && InRange(folder.voice.pitch, 0, 99)
                && InRange(folder.voice.rate, 80, 450);
            folders.push_back(std::move(folder));
        } else if (keyword == "word") {
            Word word { line.number, {}, {} };
            in >> word.stem;
            // Once past the keyword, once past the stem: "word w1 east wind" leaves "east wind".
            word.text = RestOf(RestOf(line.text));
            good = !word.stem.empty() && !word.text.empty() && IsPlainRelativeName(word.stem + ".wav");
            words.push_back(std::move(word));
        } else {
            good = false;
        }
        if (!good) {
            error = block.Where(line.number,
                "a voices line is \"voice <name>\", \"folder <name> <variant> <pitch 0-99> <rate 80-450>\" or "
                "\"word <stem> <text>\"");
            return false;
        }
    }
    if (voiceName.empty() || folders.empty() || words.empty()) {
        error = block.Where(block.headerLine, "a voice set needs a voice, a folder and a word");
        return false;
    }
    std::vector<SpokenFile> names;
    std::vector<SpeechRequest> requests;
    // One child a folder: the folders are said at once.
    for (std::size_t f = 0; f < folders.size(); ++f) {
        Folder& folder = folders[f];
        // Filled in only now, since the voice line may follow the folder lines; the last voice
        // line holds for all folders.
        folder.voice.name = voiceName;
        const std::string prefix = folder.name == "." ? std::string() : folder.name + "/";
        for (const Word& word : words) {
            names.push_back({ word.line, prefix + word.stem + ".wav" });
            // The folder's number is its group, so a word's samples can depend on the words before
            // it in the same folder, but not on other folders.
            requests.push_back({ folder.voice, word.text, static_cast<int>(f) });
        }
    }
    return SpeakFiles(block, names, requests, files, error);
}
