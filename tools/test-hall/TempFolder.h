// A private folder made under the system's temporary folder and removed,
// with everything in it, when the object goes (unless told to keep it).
#pragma once

#include <string>

namespace test_hall {

class TempFolder {
public:
    // Throws std::runtime_error when no folder can be made.
    explicit TempFolder(const std::string& prefix = "test-hall");
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    // The folder, ending in '/'.
    const std::string& Path() const { return m_path; }
    // Leave the folder on disk when this object goes, for a look afterwards.
    void Keep() { m_keep = true; }

private:
    std::string m_path;
    bool m_keep = false;
};

} // namespace test_hall
