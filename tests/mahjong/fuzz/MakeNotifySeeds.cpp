// Writes the notices' seeds into the corpus folder given (notify): a hand
// as the server tells it (the start record, a catch, a throw with its claim
// bits, the claim window's close, the result), the table's image of the
// enter and resynchronisation replies, and the framework's notices.
#include "tests/fuzz/SeedFolder.h"
#include "tests/mahjong/fuzz/DealtTable.h"
#include "tests/mahjong/fuzz/NoticeStreamInput.h"

#include <string>

namespace {

using fuzz_notices::IndexOf;
using fuzz_notices::Notice;
using fuzz_seeds::Bytes;

Bytes Words(std::size_t size, std::initializer_list<std::pair<std::size_t, std::int32_t>> words)
{
    Bytes body(size);
    for (const auto& [offset, value] : words)
        std::memcpy(body.data() + offset, &value, 4);
    return body;
}

std::string Input(std::uint8_t first, std::initializer_list<Bytes> notices)
{
    return fuzz_seeds::Joined(std::string(1, static_cast<char>(first)), notices);
}

// The seed on the engine's table, and as <name>-classic on the classic one.
void WriteOnBothTables(
    fuzz_seeds::SeedFolder& corpus, const std::string& name, std::uint8_t first, std::initializer_list<Bytes> notices)
{
    corpus.Write("notify", name, Input(first, notices));
    corpus.Write("notify", name + "-classic", Input(first | fuzz_notices::kClassicTable, notices));
}

} // namespace

int main(int argc, char** argv)
{
    using namespace fuzz_notices;
    fuzz_seeds::SeedFolder corpus;
    if (!corpus.Open(argc, argv))
        return 2;
    DealtTable table(7);
    const int dealer = table.Table().GetCurrentChair();
    const Bytes caught = Words(12, { { 0, dealer }, { 4, 200 }, { 8, 1 } });
    const Bytes thrown = Words(88, { { 4, dealer }, { 24, 1 }, { 28, 32 }, { 84, 5 } });
    WriteOnBothTables(corpus, "hand", 0,
            { Notice(IndexOf(MJ_HAND_START), table.StartRecord(0)), Notice(IndexOf(MJ_TILE_CAUGHT), caught),
                Notice(IndexOf(MJ_TILE_THROWN), thrown), Notice(IndexOf(MJ_CLAIM_CLOSED), Words(8, { { 0, dealer } })),
                Notice(IndexOf(MJ_PENG_ANNOUNCED), Words(16, { { 0, 1 }, { 4, dealer }, { 8, 5 } })) });
    WriteOnBothTables(corpus, "hand-end", kFreshHand, { Notice(IndexOf(MJ_HAND_END), table.Result()) });
    WriteOnBothTables(corpus, "resync", 0, { Notice(IndexOf(kResyncReply), table.Image(0)) });
    WriteOnBothTables(corpus, "enter", 0, { Notice(IndexOf(kEnterReply), table.Image(2)) });
    WriteOnBothTables(corpus, "framework", kFreshHand | 2,
            { Notice(IndexOf(GAME_SCORES), Words(4 + 52 * 4, { { 0, 4 } })),
                Notice(IndexOf(GAME_CHAT_NOTICE), Bytes(40, 'a')),
                Notice(IndexOf(GAME_PLAYER_SAT), Words(136, { { 0, 1003 }, { 4, 2 } })),
                Notice(IndexOf(GAME_TIME_CLOSED), Words(68, { { 0, 2 }, { 4, 800 }, { 36, 2200 } })),
                Notice(IndexOf(GAME_SERVER_TEXT), Bytes(20, 'b')), Notice(IndexOf(GAME_OVER), Words(8, {})) });
    return 0;
}
