// Finding and loading the engine's module. It is looked for beside the
// program, then where the build made it; the first that loads is kept for the
// life of the process.
#pragma once

#include "platform/browser/EngineInterface.h"

#include <QObject>
#include <functional>
#include <string>
#include <vector>

namespace platform::browser {

// The module's file beside the program, then the build's own copy.
std::vector<std::string> EngineModuleCandidates();

// The first candidate that loads and speaks this interface (not yet started);
// null otherwise, with why naming each candidate's fault. Any thread.
const engine::Module* LoadEngineModule(const std::vector<std::string>& candidates, std::string& why);

// Calls ready with the process's module, started with the program's schemes,
// or with null (said once in the log) when it cannot be had; at once when it
// has been had, else once it has loaded, unless context has gone by then.
// The first call loads it on a worker thread, so the screen does not freeze
// on the mapping of the engine's libraries. GUI thread only.
void WhenEngineModuleReady(QObject& context, std::function<void(const engine::Module*)> ready);

// For tests: where WhenEngineModuleReady looks (empty: EngineModuleCandidates).
// Only before its first call. Answers the candidates set before.
std::vector<std::string> SetEngineModuleCandidatesForTesting(std::vector<std::string> candidates);

} // namespace platform::browser
