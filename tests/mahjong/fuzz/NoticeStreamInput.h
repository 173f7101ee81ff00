// One input of the notices' fuzzing: what the server sends the table, read
// by the variant's dispatcher (which hands the framework's own codes on to
// the framework's dispatcher) and the real game object, brought up once on
// the build's made skins and sounds and never drawn.
//   byte 0   bit 0: the input starts on a freshly dealt hand (the table's
//            start record at this chair, bits 1-2)
//   then notices, each: a code byte (one of kCodes, or above them a code
//   of four bytes that follow), a body length (two bytes, little-endian)
//   and the body. Two of the codes stand for the replies that carry the
//   table's image (the enter reply and GAME_RESYNC): the body becomes the
//   image and, when it holds together, the table is rebuilt from it.
#pragma once

#include "client/net/GameRequestCodes.h"
#include "client/net/NotifyCodes.h"
#include "engine/objects/ObjectManager.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "mahjong/notices/GameOverFlag.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "rules/TableRecords.h"
#include "tests/mahjong/game/support/SceneTestSupport.h"
#include "tests/mahjong/notices/FakeNoticeHost.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace fuzz_notices {

// Not notice codes: the replies whose data is the table's image.
inline constexpr std::int32_t kEnterReply = -1, kResyncReply = -2;

inline constexpr std::array kCodes {
    // The framework's.
    GAME_OVER,
    GAME_PLAYER_LEFT,
    GAME_PLAYER_SAT,
    GAME_LOOKER_LEFT,
    GAME_HALL_NOTICE,
    GAME_SEATS_ASSIGNED,
    GAME_SCORES,
    GAME_SILVER_SHORT,
    GAME_SCORE_SHORT,
    GAME_SCORE_OVER,
    GAME_PLAYER_ROUND_LIMIT,
    GAME_TABLE_ROUND_LIMIT,
    GAME_TIME_CLOSED,
    GAME_SERVER_TEXT,
    GAME_CHAT_NOTICE,
    GAME_RESULTS_BOX,
    // The mahjong game's.
    MJ_HAND_START,
    MJ_HAND_END,
    MJ_WAIT_TABLE,
    GAME_ADVERT_TEXT,
    MJ_KANPAI_PERMITTED,
    MJ_TILE_THROWN,
    MJ_HAND_REPLACED,
    MJ_TILE_CAUGHT,
    MJ_CLAIM_CLOSED,
    MJ_PENG_ANNOUNCED,
    MJ_CHI_ANNOUNCED,
    MJ_GANG_ANNOUNCED,
    MJ_PENG_PLACED,
    MJ_CHI_PLACED,
    MJ_GANG_PLACED_A,
    MJ_GANG_PLACED_B,
    MJ_GANG_PLACED_C,
    MJ_FLOWER_REPLACED,
    // The notices that carry the codes of their requests.
    GAME_READY,
    MJ_KANPAI_ASK,
    MJ_NET_BROKEN,
    MJ_PLAYER_PRESENCE,
    MJ_QUIT_ASK,
    MJ_QUIT_ANSWER,
    // The replies with the table's image.
    kEnterReply,
    kResyncReply,
};

inline constexpr std::uint8_t kFreshHand = 1;

// One notice as the input writes it.
inline std::vector<std::uint8_t> Notice(std::uint8_t codeIndex, std::span<const std::uint8_t> body)
{
    std::vector<std::uint8_t> bytes { codeIndex, static_cast<std::uint8_t>(body.size() & 0xFF),
        static_cast<std::uint8_t>(body.size() >> 8) };
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

inline std::uint8_t IndexOf(std::int32_t code)
{
    return static_cast<std::uint8_t>(std::find(kCodes.begin(), kCodes.end(), code) - kCodes.begin());
}

class NoticeRig {
public:
    // The dealt start records the inputs may begin with, one per chair.
    explicit NoticeRig(std::array<std::vector<std::uint8_t>, 4> freshHands)
        : m_freshHands(std::move(freshHands))
    {
        // The dispatcher keeps the records where the game object reads them.
        m_rig.context.desc = &m_dispatcher.desc;
        m_dispatcher.labels = &m_rig.labels;
        m_rig.context.inTable = 1;
        m_rig.Start();
        m_rig.scene.InitGameData();
        m_rig.scene.OnGameStart();
    }

    void Feed(const std::uint8_t* data, std::size_t size)
    {
        if (size < 1)
            return;
        Forget();
        if (data[0] & kFreshHand)
            m_dispatcher.Dispatch(MJ_HAND_START, m_freshHands[(data[0] >> 1) & 3]);
        std::size_t at = 1;
        while (at + 3 <= size) {
            std::int32_t code = 0;
            if (data[at] < kCodes.size()) {
                code = kCodes[data[at]];
                at += 1;
            } else {
                if (at + 7 > size)
                    return;
                std::memcpy(&code, data + at + 1, 4);
                at += 5;
            }
            const std::size_t length = std::min<std::size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
            const std::span<const std::uint8_t> body(data + at + 2, length);
            at += 2 + length;
            if (code == kEnterReply || code == kResyncReply)
                RebuildFromImage(body);
            else
                m_dispatcher.Dispatch(code, body);
            Settle();
        }
    }

private:
    // What the application does with an enter or resynchronisation reply:
    // a whole image stored, checked, and the table rebuilt from it.
    void RebuildFromImage(std::span<const std::uint8_t> body)
    {
        const std::span<std::uint8_t> image = m_dispatcher.desc.GetTableImage();
        if (body.size() < sizeof(rules::TableSnapshotRecord))
            return;
        std::memcpy(image.data(), body.data(), std::min(image.size(), body.size()));
        if (!m_rig.scene.IsTableImageSound())
            return;
        m_rig.scene.ResetTable();
        m_rig.scene.RestoreTable();
        m_rig.scene.Relayout(CVariantScene::kRelayoutAfterRestore);
    }

    // The engine's events and timed actions run on, without a frame drawn.
    void Settle()
    {
        m_rig.ticks.Advance(1000);
        m_rig.scene.DispatchEvents();
        m_rig.scene.GetObjectManager().RunApplies();
    }

    // What the last input left noted, and the animations it left running.
    void Forget()
    {
        mjnotice::ClearGameOverForTest();
        m_rig.scene.GetObjectManager().StopAllApplies();
        m_rig.scene.HeldNotices().Drop(); // the opening that held them was stopped
        m_rig.scene.calls.clear();
        m_rig.scene.voices.clear();
        m_rig.context.chat.clear();
        m_rig.context.sounds.clear();
        m_rig.context.killed.clear();
        m_rig.context.shots.clear();
        m_host.calls.clear();
        m_host.boxes.clear();
        m_dispatcher.calls.clear();
    }

    std::array<std::vector<std::uint8_t>, 4> m_freshHands;
    scene_testing::SceneRig m_rig;
    notice_testing::FakeNoticeHost m_host;
    notice_testing::DetachedNotify m_dispatcher { m_host, m_rig.scene };
};

} // namespace fuzz_notices
