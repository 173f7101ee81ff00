// How the library's entry points are exported: by their plain C names, the
// only symbols the library shows.
#pragma once

#define SAMPLE_LIBRARY_EXPORT extern "C" __attribute__((visibility("default")))
