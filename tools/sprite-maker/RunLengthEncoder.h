// The engine's run-length code, written: runs of equal elements become run
// commands, everything else copy commands, each as short as it can be.
#pragma once

#include "platform/base/Win32Types.h"

#include <string>

std::string EncodeRunLength(const BYTE* data, std::size_t size, int elementSize);
