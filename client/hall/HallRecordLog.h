// Where a hall record that fails its checks is reported before it is dropped.
#pragma once

#include <cstdint>
#include <string_view>

void LogBadHallRecord(std::uint32_t recordType, std::string_view reason);
