// The hall enciphers its records (AES-128 in ECB mode, whole blocks) with
// the hall key of "keys.ini"; the client's exit report goes out as it is.
#pragma once

#include "foundation/KeySettings.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The payload of a record as its handler reads it: deciphered for the types
// the hall enciphers, as received for the others. nullopt (logged) when the
// hall key is missing or the payload is not a whole number of blocks.
std::optional<std::vector<std::uint8_t>> OpenHallRecord(
    std::uint32_t recordType, std::span<const std::uint8_t> payload, const CKeySettings::Key* hallKey);

// What the hall sends: the payload zero-padded to whole blocks and enciphered.
std::vector<std::uint8_t> SealHallRecord(std::span<const std::uint8_t> payload, const CKeySettings::Key& hallKey);
