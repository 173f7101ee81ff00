// The engine's log lines while a test runs, for the table's checks of what
// it drops or cuts.
#pragma once

#include "engine/core/EngineLog.h"
#include "engine/objects/GameBase.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace table_testing {

class LogLines {
public:
    explicit LogLines(CGameBase& game)
    {
        game.SetLogOn(true);
        SetGameLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogLines() { SetGameLogSink(nullptr); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    int Count(std::string_view text) const
    {
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; }));
    }

    std::vector<std::string> lines;
};

} // namespace table_testing
