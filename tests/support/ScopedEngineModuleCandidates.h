// Where the browser's engine module is looked for, set for a scope.
#pragma once

#include "platform/browser/EngineModuleLoader.h"
#include "tests/support/ScopedSetting.h"

#include <string>
#include <vector>

namespace testing_support {

using ScopedEngineModuleCandidates
    = ScopedSetting<std::vector<std::string>, &platform::browser::SetEngineModuleCandidatesForTesting>;

} // namespace testing_support
