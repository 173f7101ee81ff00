// Eight-pixel forms of the smooth stretch's two mixes, bit-exact with its
// scalar mix: each channel a * (256 - w) + b * w, rounded, shifted down 8.
#pragma once

#include "platform/base/Win32Types.h"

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

// out[x] mixes mixed[samples[x].first] and mixed[samples[x].second] with
// samples[x].weight. Answers how many leading pixels it did, as above.
int MixColumnsSimd(DWORD* out, const DWORD* mixed, const StretchSample* samples, int count);
