// Randomness. The process has one generator seeded from the operating
// system (getrandom); tests seed their own instance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <random>

namespace platform {

// Bytes straight from the operating system's generator.
void FillRandomBytes(void* out, std::size_t count);

class RandomSource {
public:
    RandomSource(); // seeded from the operating system
    explicit RandomSource(std::uint64_t seed); // fixed sequence, for tests
    void Seed(std::uint64_t seed);
    std::uint32_t Next(); // uniform over 32 bits
    std::uint32_t Below(std::uint32_t bound); // uniform in [0, bound); 0 when bound is 0

    static RandomSource& Process(); // the process-wide generator, thread-safe

private:
    std::mutex m_lock;
    std::mt19937_64 m_engine;
};

} // namespace platform
