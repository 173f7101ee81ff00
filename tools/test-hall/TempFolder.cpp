/*
 * Makes a uniquely named folder and deletes its whole tree at the end, unless told to keep it.
 */
#include "tools/test-hall/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace test_hall {

TempFolder::TempFolder(const std::string& prefix)
{
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / (prefix + "-XXXXXX")).string();
    if (error)
        pattern = "/tmp/" + prefix + "-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, zero-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp makes the folder with mode 0700, so nothing else reads the hall's files.
    if (::mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    m_path = std::string(name.data()) + '/';
}

TempFolder::~TempFolder()
{
    if (m_keep)
        return;
    // A failed removal is ignored, since a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace test_hall
