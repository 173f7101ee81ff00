// Scoped setters of the process-wide settings that tests change: each sets
// its value for its own lifetime and puts back the one it found, so a test
// leaves nothing behind for the tests after it in the same process, whatever
// their order, and a test inside another's setting (a suite's environment, a
// fixture) gets the outer one back rather than the program's default. The
// settings of the layers above the platform's base have headers of their
// own beside this one (ScopedLogTimeSource.h, ScopedEngineModuleCandidates.h).
#pragma once

#include "platform/base/Paths.h"
#include "platform/base/Process.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace testing_support {

// A setting whose setter answers the value it replaced.
template <typename Value, Value (*Set)(Value)> class ScopedSetting {
public:
    explicit ScopedSetting(Value value)
        : m_previous(Set(std::move(value)))
    {
    }
    ~ScopedSetting() { Set(std::move(m_previous)); }
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
    Value m_previous;
};

// The folder GetProgramFolder answers.
using ScopedProgramFolder = ScopedSetting<std::string, &platform::SetProgramFolderForTesting>;
// The program that opens web addresses.
using ScopedWebOpener = ScopedSetting<std::string, &platform::SetWebOpenerForTesting>;

// An environment variable set (or, with a null value, removed) for the scope.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(std::string name, const std::string& value)
        : ScopedEnvironmentVariable(std::move(name), value.c_str())
    {
    }
    ScopedEnvironmentVariable(std::string name, const char* value)
        : m_name(std::move(name))
    {
        if (const char* previous = std::getenv(m_name.c_str()))
            m_previous = previous;
        Apply(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    ~ScopedEnvironmentVariable() { Apply(m_previous); }
    // Another value for the rest of the scope; the one found at the start
    // still comes back at its end.
    void Set(const std::string& value) const { Apply(value); }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    void Apply(const std::optional<std::string>& value) const
    {
        if (value)
            setenv(m_name.c_str(), value->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

    std::string m_name;
    std::optional<std::string> m_previous;
};

// The process's working folder.
class ScopedCurrentPath {
public:
    explicit ScopedCurrentPath(const std::filesystem::path& folder)
        : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~ScopedCurrentPath() { std::filesystem::current_path(m_previous); }
    ScopedCurrentPath(const ScopedCurrentPath&) = delete;
    ScopedCurrentPath& operator=(const ScopedCurrentPath&) = delete;

private:
    std::filesystem::path m_previous;
};

} // namespace testing_support
