// The player a looker-on watches, as a scripted client of the test server
// seated at the chair the looker-on's client watches, and his letting the
// looker-on see his hand.
#pragma once

#include "foundation/KeySettings.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "mahjong/scene/VariantScene.h"
#include "tests/client/e2e/support/ClientSession.h"
#include "tests/tools/test-server/support/ScriptedTableClient.h"

#include <chrono>
#include <cstdint>
#include <future>
#include <gtest/gtest.h>
#include <memory>

namespace play_test {

// The user the scripted watched player enters as.
inline constexpr std::int32_t kWatchedUser = 10002;

// The watched player seated at the looker-on's chair with the session's keys;
// null, with the test failed, when he could not enter.
inline std::unique_ptr<server_test::ScriptedTableClient> SeatWatchedPlayer(client_e2e::ClientSession& session)
{
    using namespace client_e2e;
    const CKeySettings keys = CKeySettings::LoadFile(session.KeysFile());
    if (keys.GameKey() == nullptr || keys.Greeting() == nullptr) {
        ADD_FAILURE() << "the session's keys hold no game key";
        return nullptr;
    }
    auto watched = std::make_unique<server_test::ScriptedTableClient>(
        kWatchedUser, kChair, *keys.GameKey(), *keys.Greeting());
    if (!watched->Connect(session.Server().Port())) {
        ADD_FAILURE() << "the watched player could not connect";
        return nullptr;
    }
    auto entered = InBackground([&] { return watched->Enter(); });
    if (!PumpUntil([&] { return entered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; })
        || entered.get().code != REPLY_ENTERED) {
        ADD_FAILURE() << "the watched player was not let in";
        return nullptr;
    }
    return watched;
}

// The looker-on asks to see the hand and the watched player lets him in.
inline void LetLookerOnIn(CVariantScene& scene, server_test::ScriptedTableClient& watched)
{
    using namespace client_e2e;
    scene.AskToWatch();
    auto asked = InBackground([&] { return watched.Take(MJ_KANPAI_ASK, static_cast<int>(kWaitMs)); });
    ASSERT_TRUE(PumpUntil([&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    ASSERT_TRUE(asked.get().has_value()) << "the request never reached the watched player";
    ASSERT_TRUE(watched.Send(MJ_KANPAI_PERMIT, watched.Body(40, { { 16, kUser }, { 20, 1 } })));
}

} // namespace play_test
