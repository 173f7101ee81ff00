// Random bytes and random identifiers from the operating system's generator.
#pragma once

// Fills n bytes; 1.
int RandomBytes(void* destination, unsigned n);
// When id (31 bytes) is empty, fills it with 30 random lower-case hex digits
// and a terminator and returns 1; when it holds text, leaves it and returns 0.
int MakeRandomId(char* id);
