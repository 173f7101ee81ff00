// The chat lines of the presence reports: a player came back, a player left,
// a follower matched the banker's discards. Names are made safe for the
// chat's mark-up first.
#pragma once

#include <cstdint>
#include <string>

namespace mjnotice {

// The line of a presence kind for the player's name; empty for a kind
// without one.
std::string PresenceLine(std::int32_t kind, const std::string& name);

} // namespace mjnotice
