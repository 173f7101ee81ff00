// Eight-pixel forms of the smooth stretch's two mixes, bit-exact with its
// scalar mix: each channel a * (256 - w) + b * w, rounded, shifted down 8.
#pragma once

#include "platform/base/Win32Types.h"

#include <span>
#include <vector>

// One destination index of the stretch: the source index at or before its
// centre, the one after it (the same at the edge), and the weight of the
// second, 0-255.
struct StretchSample {
    int first = 0;
    int second = 0;
    DWORD weight = 0;
};

// out[x] mixes upper[x] and lower[x] with one weight. Answers how many
// leading pixels it did (a multiple of eight, 0 where the processor lacks
// the eight-pixel form); the caller does the rest.
int MixRowsSimd(DWORD* out, const DWORD* upper, const DWORD* lower, int count, DWORD weight);

// The column samples of a stretch as the eight-pixel mix reads them, each
// field in an array of its own.
struct ColumnTaps {
    explicit ColumnTaps(std::span<const StretchSample> samples);
    std::vector<int> first;
    std::vector<int> second;
    std::vector<int> weight;
};

// out[x - begin] mixes mixed[first[x]] and mixed[second[x]] with weight[x],
// for x from begin towards end; mixed holds mixedCount pixels. Eight columns
// are mixed at a time while they read at most eight neighbouring pixels (a
// stretch up); answers how many leading columns it did, and the caller does
// the rest.
int MixColumnsSimd(DWORD* out, const DWORD* mixed, int mixedCount, const ColumnTaps& taps, int begin, int end);
