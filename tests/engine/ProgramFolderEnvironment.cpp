// Every test process writes its engine log into a folder of its own, never
// beside the test binary that parallel runs share.
#include "platform/base/Paths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// The process's own setting, under every test's: it is put back by TearDown
// rather than by a scoped setter, because a test that ends the process
// (a death test's exit) skips TearDown, and a setter run later, from the
// environment's destructor among the statics, would find the setting gone.
class ProgramFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_folder = std::make_unique<testing_support::TempDir>();
        m_previous = platform::SetProgramFolderForTesting(m_folder->Path());
    }
    void TearDown() override
    {
        platform::SetProgramFolderForTesting(m_previous);
        m_folder.reset();
    }

private:
    std::unique_ptr<testing_support::TempDir> m_folder;
    std::string m_previous;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

} // namespace
