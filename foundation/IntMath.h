// Integer helpers.
#pragma once

// How many times v can be halved while it is above 1 (floor of log2 for v >= 1); 0 for v <= 1.
int IntLog2(int v);
// 1 << n; 1 for n <= 0.
int PowerOfTwo(int n);
