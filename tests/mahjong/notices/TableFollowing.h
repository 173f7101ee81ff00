// A client following whole hands at the test server's table, checked after
// every game notice against the server's own table: the server hands the
// test its snapshot of the table just before each notice goes out, and the
// client's dispatcher compares its game object with it once the notice is
// handled (the wall, each chair's discards and thrown tile, the hands'
// counts and the own hand's tiles).
#pragma once

#include "mahjong/app/VariantNotify.h"
#include "rules/TableRecords.h"
#include "tests/mahjong/play/PlaySession.h"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace notice_testing {

// The notices that change the table, whose snapshots the test keeps.
bool IsTableNotice(std::int32_t code);

// The server's snapshots in the order its notices went out.
class ServerSnapshots {
public:
    struct Seen {
        std::int32_t code = 0;
        rules::TableSnapshotRecord table {};
    };
    // Called by the server's table under its lock.
    void Push(std::int32_t code, const std::vector<std::uint8_t>& snapshot);
    std::optional<Seen> Pop();

private:
    std::mutex m_lock;
    std::deque<Seen> m_seen;
};

// The differences between the game object's table and the server's, one line each.
std::vector<std::string> CompareTable(CVariantScene& scene, const rules::TableSnapshotRecord& table, bool ownTiles);

// The dispatcher that runs the test's check after every notice it handled.
class CheckingNotify : public CVariantNotify {
public:
    using CVariantNotify::CVariantNotify;
    int Dispatch(std::int32_t code, Body body) override;
    std::function<void(std::int32_t code)> after;
};

class FollowingApp : public play_test::PlayApp {
public:
    FollowingApp()
        : m_checking(*this)
    {
    }
    CNotifyDispatcher* GetNotifyDispatcher() override { return &m_checking; }
    CheckingNotify& Checking() { return m_checking; }

private:
    CheckingNotify m_checking;
};

} // namespace notice_testing
