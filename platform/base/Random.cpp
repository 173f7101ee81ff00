/*
 * Fills buffers from the kernel's generator and draws numbers from a 64-bit Mersenne Twister,
 * seeded from those bytes or from a given number. Each draw uses the top 32 bits of an engine
 * step, taken under the instance's lock, so threads can share one source.
 */
#include "platform/base/Random.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/random.h>

namespace platform {

void FillRandomBytes(void* out, std::size_t count)
{
    auto* bytes = static_cast<unsigned char*>(out);
    while (count > 0) {
        ssize_t got = getrandom(bytes, count, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // No operating-system randomness at all: nothing that relies on
            // it (identities, keys) may go on with predictable bytes.
            std::abort();
        }
        // getrandom may hand over fewer bytes than asked for, so the loop goes on after the part
        // already filled.
        bytes += got;
        count -= static_cast<std::size_t>(got);
    }
}

namespace {

std::uint64_t SeedFromSystem()
{
    std::uint64_t seed = 0;
    FillRandomBytes(&seed, sizeof(seed));
    return seed;
}

} // namespace

RandomSource::RandomSource()
    : m_engine(SeedFromSystem())
{
}

RandomSource::RandomSource(std::uint64_t seed)
    : m_engine(seed)
{
}

void RandomSource::Seed(std::uint64_t seed)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_engine.seed(seed);
}

std::uint32_t RandomSource::Next()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<std::uint32_t>(m_engine() >> 32);
}

std::uint32_t RandomSource::Below(std::uint32_t bound)
{
    if (bound == 0)
        return 0;
    // Rejection of the top partial range keeps every result equally likely.
    const std::uint64_t range = std::uint64_t { 1 } << 32;
    // For bound 10 the remainder is 6, so the limit is 4294967290 and the top six values are drawn
    // again; a power of two rejects nothing.
    const std::uint64_t limit = range - range % bound;
    // Steps the engine itself: calling Next with this non-recursive lock held would lock it twice.
    std::lock_guard<std::mutex> guard(m_lock);
    for (;;) {
        std::uint64_t value = m_engine() >> 32;
        if (value < limit)
            return static_cast<std::uint32_t>(value % bound);
    }
}

RandomSource& RandomSource::Process()
{
    static RandomSource source;
    return source;
}

} // namespace platform
