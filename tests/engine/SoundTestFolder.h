// A program folder of its own for a sound test, with the engine log read back
// and sound files written into it; the suite's folder comes back afterwards.
#pragma once

#include "engine/core/EngineLog.h"
#include "platform/base/Paths.h"
#include "tests/support/DailyLogFiles.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <string>

class SoundTestFolder {
public:
    SoundTestFolder()
        : m_programFolder(m_folder.Path())
    {
    }

    const std::string& Path() const { return m_folder.Path(); }
    std::string File(const std::string& name) const { return m_folder.File(name); }

    std::string WriteTone(const std::string& name, unsigned durationMs, unsigned frequencyHz = 660) const
    {
        const std::string path = m_folder.File(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        testing_support::WriteFile(path, testing_support::ToneWave(durationMs, frequencyHz));
        return path;
    }

    // The engine's logs in the folder, every day's; "" when nothing was written.
    std::string Log() const { return testing_support::DailyLogsIn(m_folder.Path()); }
    int LogLines() const
    {
        const std::string log = Log();
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }

private:
    testing_support::TempDir m_folder;
    testing_support::ScopedProgramFolder m_programFolder;
};
