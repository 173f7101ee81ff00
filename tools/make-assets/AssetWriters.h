// The writers the asset maker knows, one per kind.
#pragma once

#include "tools/make-assets/AssetWriter.h"

#include <string_view>
#include <vector>

// Null when no writer makes that kind.
const AssetWriter* FindAssetWriter(std::string_view kind);
std::vector<std::string_view> AssetWriterKinds();
