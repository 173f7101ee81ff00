// Every test process writes its engine log into a folder of its own, never
// beside the test binary that parallel runs share.
#include "platform/base/Paths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class ProgramFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_folder = std::make_unique<testing_support::TempDir>();
        platform::SetProgramFolderForTesting(m_folder->Path());
    }
    void TearDown() override { m_folder.reset(); }

private:
    std::unique_ptr<testing_support::TempDir> m_folder;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

} // namespace
