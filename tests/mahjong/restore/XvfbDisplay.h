// A virtual X server of a test's own, on a display number it picks itself,
// for the client program the hall starts; ended with the test.
#pragma once

#include "tests/support/ScopedSetting.h"

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace restore_test {

class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool Ok() const { return !m_name.empty(); }
    const std::string& Error() const { return m_error; }
    // ":N"
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
    std::string m_error;
};

// While it lives, programs started from this process see these variables
// (a client program on the display and the hall of its own); then they are
// as they were.
class ScopedEnvironment {
public:
    void Set(const char* name, const std::string& value);
    // The variables come back in the reverse order of their setting, so a
    // name set twice ends as it was before the first.
    ~ScopedEnvironment();

private:
    std::vector<std::unique_ptr<testing_support::ScopedEnvironmentVariable>> m_variables;
};

} // namespace restore_test
