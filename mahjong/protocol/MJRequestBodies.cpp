#include "mahjong/protocol/MJRequestBodies.h"

namespace mjwire {

std::span<const std::uint8_t> ThrowBodyBytes(const ThrowBody& body)
{
    const std::span<const std::uint8_t> whole = BytesOf(body);
    if (body.nTileCount < 0 || body.nTileCount > kMaxThrowTiles)
        return whole;
    return whole.first(kThrowHeadSize + 4 * static_cast<std::size_t>(body.nTileCount));
}

} // namespace mjwire
