// The writers of spoken sounds (espeak-ng, SpeechSynth.h), as 16-bit mono
// PCM ".wav" files.
//
// "speech" makes one file:
//     voice <espeak-ng voice> [<variant>]
//     pitch <0-99>                 (optional, 50)
//     rate <80-450>                (optional, 175 words a minute)
//     say <text>
//
// "voices" makes whole voice folders, every word in every folder; the
// header's name only labels the set:
//     voice <espeak-ng voice>
//     folder <name> <variant> <pitch> <rate>    (one or more; "." is the description's own folder)
//     word <stem> <text>                        (one or more: <folder>/<stem>.wav)
#pragma once

#include "tools/make-assets/AssetWriter.h"

class SpeechWriter : public AssetWriter {
public:
    std::string_view Kind() const override { return "speech"; }
    bool StartsChildProcesses() const override { return true; }
    bool Write(const AssetBlock& block, std::string& bytes, std::string& error) const override;
};

class VoiceFolderWriter : public AssetWriter {
public:
    std::string_view Kind() const override { return "voices"; }
    bool StartsChildProcesses() const override { return true; }
    // A set of files only: Write names the fault.
    bool Write(const AssetBlock& block, std::string& bytes, std::string& error) const override;
    bool WriteFiles(const AssetBlock& block, std::vector<AssetFile>& files, std::string& error) const override;
};

// The longest word a voice file may hold, so a voice never holds the table long.
inline constexpr unsigned kLongestWordMs = 1400;
