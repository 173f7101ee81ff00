// Addresses that carry the user and the hall's web signature.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The query joined with '?' when the address holds none yet, else with '&';
// an empty query leaves the address as it is.
std::string AppendQuery(std::string_view url, std::string_view query);

// Without the sign flag the address itself; with it the address extended by
// "uid=%d&sign=%s" with the signature the hall gives (asked only then; an
// empty one is appended as empty).
std::string BuildSignedUrl(
    std::string_view url, bool sign, std::int32_t userId, const std::function<std::string()>& requestWebSign);
