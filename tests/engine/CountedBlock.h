// An event's data block that counts how often a block of it is freed: the
// checks that the engine frees each block it is handed, once.
#pragma once

namespace engine_testing {

struct Counted {
    explicit Counted(int& frees)
        : frees(frees)
    {
    }
    ~Counted() { ++frees; }
    int& frees;
};

} // namespace engine_testing
