// Finding and loading the engine's module. It is looked for beside the
// program, then where the build made it; the first that loads is kept for the
// life of the process.
#pragma once

#include "platform/browser/EngineInterface.h"

#include <string>
#include <vector>

namespace platform::browser {

// The module's file beside the program, then the build's own copy.
std::vector<std::string> EngineModuleCandidates();

// The first candidate that loads and speaks this interface (not yet started);
// null otherwise, with why naming each candidate's fault.
const engine::Module* LoadEngineModule(const std::vector<std::string>& candidates, std::string& why);

// The process's module, loaded and started with the program's schemes on
// the first call; null (said once in the log) when it cannot be had.
const engine::Module* SharedEngineModule();

// For tests: where SharedEngineModule looks (empty: EngineModuleCandidates).
// Only before its first call.
void SetEngineModuleCandidatesForTesting(std::vector<std::string> candidates);

} // namespace platform::browser
