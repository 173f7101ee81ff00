// The notices' fuzzing: each input (NoticeStreamInput.h) read by the
// variant's dispatcher (which hands the framework's own codes on to the
// framework's dispatcher) and the real game object, brought up once for each
// of its two tables on the build's made skins and sounds, a second of its
// frames drawn after each notice.
#pragma once

#include "engine/objects/ObjectManager.h"
#include "mahjong/display/DisplayChoice.h"
#include "mahjong/notices/GameOverFlag.h"
#include "rules/TableRecords.h"
#include "tests/mahjong/fuzz/GameOnDisplay.h"
#include "tests/mahjong/fuzz/NoticeStreamInput.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace fuzz_notices {

class NoticeRig {
public:
    // The dealt start records the inputs may begin with, one per chair.
    explicit NoticeRig(std::array<std::vector<std::uint8_t>, 4> freshHands)
        : m_freshHands(std::move(freshHands))
    {
        for (GameOnDisplay* game : { &m_engine, &m_classic })
            game->StartGame();
    }

    void Feed(const std::uint8_t* data, std::size_t size)
    {
        if (size < 1)
            return;
        GameOnDisplay& game = (data[0] & kClassicTable) ? m_classic : m_engine;
        Forget(game);
        if (data[0] & kFreshHand)
            game.Dispatcher().Dispatch(MJ_HAND_START, m_freshHands[(data[0] >> 1) & 3]);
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
                RebuildFromImage(game, body);
            else
                game.Dispatcher().Dispatch(code, body);
            // A second of the table's life: its events, animations, timers and frames.
            game.Frames(1000);
        }
    }

private:
    // What the application does with an enter or resynchronisation reply:
    // a whole image stored, checked, and the table rebuilt from it as its
    // kind of table rebuilds it.
    static void RebuildFromImage(GameOnDisplay& game, std::span<const std::uint8_t> body)
    {
        CVariantScene& scene = game.Scene();
        const std::span<std::uint8_t> image = game.Dispatcher().desc.GetTableImage();
        if (body.size() < sizeof(rules::TableSnapshotRecord))
            return;
        std::memcpy(image.data(), body.data(), std::min(image.size(), body.size()));
        if (!scene.IsTableImageSound())
            return;
        mjdisplay::TableKindFor(scene.GetDisplayMode()).RebuildTable(scene, game.Dispatcher().labels, nullptr);
    }

    // What the last input left noted, and the animations it left running.
    static void Forget(GameOnDisplay& game)
    {
        mjnotice::ClearGameOverForTest();
        game.Scene().GetObjectManager().StopAllApplies();
        game.Scene().HeldNotices().Drop(); // the opening that held them was stopped
        game.ForgetNotes();
    }

    std::array<std::vector<std::uint8_t>, 4> m_freshHands;
    GameOnDisplay m_engine { mjdesc::kEngineDisplayMode };
    GameOnDisplay m_classic { mjdesc::kClassicDisplayMode };
};

} // namespace fuzz_notices
