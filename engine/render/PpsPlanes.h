// The data planes of a ".pps" frame: the engine's run-length code, zlib
// streams, and the interleaving of a colour plane with an alpha plane.
#pragma once

#include "platform/base/Win32Types.h"

#include <cstddef>

// Run-length commands: a byte c with the operation in its low two bits and a
// count n = c >> 2: 0 short run (one element, n times), 1 short copy (n
// elements), 2 long run (byte h, one element, (h << 6) | n times), 3 long
// copy (byte h, then (h << 6) | n elements). Elements are 1 or 3 bytes.
inline constexpr int kRleShortLimit = 63;
inline constexpr int kRleLongLimit = 16383;

// Decodes size bytes of run-length code into at most capacity bytes. False
// when a command runs past the source or would write past the capacity.
bool DecodeRunLength(const BYTE* source, std::size_t size, BYTE* out, std::size_t capacity, int elementSize);

// Inflates one whole zlib stream into at most capacity bytes; false when the
// stream is bad, cut short, or larger than the capacity.
bool InflatePlane(const BYTE* source, std::size_t size, BYTE* out, std::size_t capacity);

// (index, alpha) pairs for bitDepth 8; blue, green, red, alpha for bitDepth
// 32 (a null alpha plane gives alpha 255).
void InterleavePlanes(const BYTE* colour, const BYTE* alpha, BYTE* out, std::size_t pixelCount, int bitDepth);
