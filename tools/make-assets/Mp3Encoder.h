// MP3 files of 16-bit mono samples through LAME, for the table styles'
// background music. No tags and no VBR header, so the same samples give the
// same bytes on every run.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The whole file at a constant bit rate; false when LAME refuses.
bool MakeMp3(std::span<const std::int16_t> samples, unsigned sampleRate, std::string& bytes);
