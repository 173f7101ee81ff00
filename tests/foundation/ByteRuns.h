// The byte runs that the wire tests lay out and compare: a packet's or a
// proxy request's parts, joined.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

// The parts one after another.
inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace testing_support
