// Reader of the engine's ".pps" sprites. Every size in the file is checked
// against the data and the image's dimensions before a pixel is written; a
// bad file is logged and answered with 0, leaving the record untouched.
#pragma once

#include "engine/render/ImageRecord.h"

#include <cstddef>

// The most pixel bytes one sprite may decode to.
inline constexpr std::size_t kMaxPpsDecodedBytes = 128u * 1024u * 1024u;

// Decodes the file at data into the record (its id is kept); answers the
// decoded pixel byte count, or 0.
DWORD LoadPpsImage(const BYTE* data, std::size_t size, ImageRecord& record);

// Decodes one frame's parts (first size + second size bytes at frameData)
// into output, which holds the frame's decoded size. False on bad data.
bool DecodePpsFrame(const BYTE* frameData, const PpsFrameHeader& frame, BYTE coding, BYTE* output);
