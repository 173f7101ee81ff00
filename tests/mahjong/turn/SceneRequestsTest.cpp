// The game object's senders against the test game server: each request's
// body as the server received it (size, header, words), and what each
// sender answers for the server's reply.
#include "mahjong/requests/SceneRequests.h"

#include "mahjong/app/AppSceneContext.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "platform/base/WireReader.h"
#include "tests/mahjong/play/PlaySession.h"

#include <cstring>
#include <functional>
#include <utility>

using namespace client_e2e;
using namespace play_test;

namespace {

// Sends requests through CSceneRequests to the test game server, and compares the received bytes
// and the returned codes with what the claim records and the seat should give. SetUp starts a
// session and fills operation records 1 to 5, from which the claim senders take thrower, tile and
// candidates. A table drives one sender per row and checks whole bodies; the later tests change a
// record, let the server refuse, or make it drop requests.
constexpr std::int32_t kDiscard = 40; // a tile another chair threw

class SceneRequestsTest : public PlaySessionTest {
protected:
    void SetUp() override
    {
        Start();
        // Built only after Start, because it takes the running app's scene and connection and an
        // identity for the current player count.
        requests = std::make_unique<CSceneRequests>(
            app->Scene(), app->Connection(), AppSceneContext().GetRequestIdentity(app->Scene().GetPlayerCount()));
        // Record 1 feeds the peng senders, 2 the gang senders and 3 the chi senders; record 4 is
        // the one the hu test edits.
        FillRecord(1, kThrower, kDiscard, { 41, 42 });
        FillRecord(2, kThrower, kDiscard, { 41, 42, 43 });
        FillRecord(3, kThrower, kDiscard, { 36, 44, 48 });
        FillRecord(4, kThrower, kDiscard, {});
        FillRecord(5, kThrower, kDiscard, {});
    }
    void TearDown() override
    {
        // The senders were built on the app's scene and connection, so they go before the base
        // class tears the session down.
        requests.reset();
        PlaySessionTest::TearDown();
    }
    // Resets the record before filling it, so nothing from an earlier use remains. Places after
    // the given candidates stay -1, which is why a peng body with 41 and 42 carries -1 as its
    // third tile. The list must fit in nCandidates.
    void FillRecord(int number, std::int32_t chair, std::int32_t tile, std::vector<std::int32_t> candidates)
    {
        OperationRecord& record = app->Scene().Operation(number);
        record = OperationRecord {};
        record.nChair = chair;
        record.nTile = tile;
        record.nCandidates.fill(-1);
        for (std::size_t i = 0; i < candidates.size(); ++i)
            record.nCandidates[i] = candidates[i];
        record.nCount = static_cast<std::int32_t>(candidates.size());
        record.bEnabled = 1;
    }
    ServerRequest Received(int code)
    {
        ServerRequest request;
        // A fatal assertion cannot be used in a function that returns a value, so a missing
        // request is reported here and the caller gets the request as it stands.
        EXPECT_TRUE(Server().WaitForRequest(code, request)) << "the server never got request " << code;
        return request;
    }
    // Checks the first 16 bytes, four words: user, room, table and chair. Automatic requests pass
    // the previous chair's user and chair instead of the own ones.
    void ExpectHeader(const std::vector<std::uint8_t>& data, std::int32_t user, std::int32_t chair)
    {
        EXPECT_EQ(WordAt(data, 0), user);
        EXPECT_EQ(WordAt(data, 4), app->GetRoomId());
        EXPECT_EQ(WordAt(data, 8), kTable);
        EXPECT_EQ(WordAt(data, 12), chair);
    }

    std::unique_ptr<CSceneRequests> requests;
};

struct RequestRow {
    const char* name;
    std::function<int(CSceneRequests&)> send;
    int code;
    std::size_t size;
    bool prevHeader; // the header names the chair before the own one
    // Pairs of byte offset and expected 32-bit value. An offset left out is a claim too: its bytes
    // must be zero.
    std::vector<std::pair<std::size_t, std::int32_t>> words; // every other byte after the header is zero
    // 0 can mark "none" because the header occupies that offset.
    std::size_t machineIdAt = 0; // 0: none
};

TEST_F(SceneRequestsTest, EachSenderFillsItsBodyFromTheClaimRecordsAndTheSeat)
{
    const RequestIdentity& who = requests->Identity();
    ASSERT_EQ(who.nPrevChair, 1);
    // With an empty seat the identity would be 0, and the automatic rows could not tell a filled
    // header from a blank one.
    ASSERT_NE(who.nPrevUserId, 0) << "the chair before the own one is seated";
    ASSERT_EQ(app->Seats().GetSeatUserId(1), who.nPrevUserId);
    // Output blocks the senders need; this test looks only at what the server received.
    mjwire::ReplyBlock reply {};
    mjwire::GangReplyBlock gangReply {};
    mjwire::ClaimBody sent {};
    // Claim bodies hold the chair at 16, the tile at 20 and the further tiles from 24. Gang B
    // derives its tiles from the one given: copies of a rank lie nine apart, so tile 5 brings 14,
    // 23 and 32.
    const RequestRow rows[] = {
        { "peng announce", [](CSceneRequests& r) { return r.SendPengAnnounce(); }, MJ_PENG_ANNOUNCE, 64, false,
            { { 16, kThrower }, { 20, kDiscard }, { 24, 41 }, { 28, 42 }, { 32, -1 } } },
        { "peng execute", [&](CSceneRequests& r) { return r.SendPengExecute(sent); }, MJ_PENG_EXECUTE, 64, false,
            { { 16, kThrower }, { 20, kDiscard }, { 24, 41 }, { 28, 42 }, { 32, -1 } } },
        { "chi announce", [](CSceneRequests& r) { return r.SendChiAnnounce(); }, MJ_CHI_ANNOUNCE, 64, false,
            { { 16, kThrower }, { 20, kDiscard }, { 24, 36 }, { 28, 44 }, { 32, -1 } } },
        { "chi with two tiles", [&](CSceneRequests& r) { return r.SendChi(44, 48, sent); }, MJ_CHI_EXECUTE, 64, false,
            { { 16, kThrower }, { 20, kDiscard }, { 24, 44 }, { 28, 48 }, { 32, -1 } } },
        { "gang announce", [&](CSceneRequests& r) { return r.SendGangAnnounce(gangReply); }, MJ_GANG_ANNOUNCE, 64,
            false, { { 16, kThrower }, { 20, kDiscard }, { 24, 41 }, { 28, 42 }, { 32, 43 }, { 36, 1 } } },
        { "gang announce with tiles",
            [&](CSceneRequests& r) {
                // The given tiles replace record 2's 41, 42 and 43, while thrower and discard
                // still come from the record; the word at 36 becomes 2 instead of 1.
                return r.SendGangAnnounceEx({ 9, 10, 11 }, gangReply);
            },
            MJ_GANG_ANNOUNCE, 64, false,
            { { 16, kThrower }, { 20, kDiscard }, { 24, 9 }, { 28, 10 }, { 32, 11 }, { 36, 2 } } },
        { "gang A", [&](CSceneRequests& r) { return r.SendGangA(sent, reply); }, MJ_GANG_EXECUTE_A, 64, false,
            { { 16, kThrower }, { 20, kDiscard }, { 24, 41 }, { 28, 42 }, { 32, 43 } } },
        { "gang B: the tile's other copies", [&](CSceneRequests& r) { return r.SendGangExecuteB(5, sent, reply); },
            MJ_GANG_EXECUTE_B, 64, false, { { 16, kChair }, { 20, 5 }, { 24, 14 }, { 28, 23 }, { 32, 32 } } },
        { "gang C: the own chair and the given tiles",
            [&](CSceneRequests& r) {
                // These equal record 2's candidates; what differs from gang A is the chair at 16,
                // the own one instead of the thrower.
                return r.SendGangC({ 41, 42, 43 }, sent, reply);
            },
            MJ_GANG_EXECUTE_C, 64, false, { { 16, kChair }, { 20, kDiscard }, { 24, 41 }, { 28, 42 }, { 32, 43 } } },
        { "hu on a discard: way 8", [](CSceneRequests& r) { return r.SendHuEx(); }, MJ_HU, 48, false,
            { { 16, kThrower }, { 20, kDiscard }, { 24, 8 } } },
        { "pass", [](CSceneRequests& r) { return r.SendPass(); }, MJ_PASS, 40, false,
            { { 16, kThrower }, { 20, kDiscard } } },
        { "flower", [&](CSceneRequests& r) { return r.SendFlower(77, reply); }, MJ_FLOWER, 44, false, { { 16, 77 } } },
        { "catch", [&](CSceneRequests& r) { return r.SendCatch(reply); }, MJ_CATCH, 96, false,
            { { 20, kTable }, { 24, kChair }, { 28, kUser } } },
        { "automatic catch: the previous chair in the header, the sender after it",
            [](CSceneRequests& r) { return r.SendAutoCatch(); }, MJ_CATCH, 96, true,
            { { 20, kTable }, { 24, kChair }, { 28, kUser } } },
        { "throw of one tile: 108 bytes", [](CSceneRequests& r) { return r.SendThrowTile(17); }, MJ_THROW, 108, false,
            { { 16, 0 }, { 20, kTable }, { 24, kChair }, { 28, kUser }, { 80, 1 }, { 100, 1 }, { 104, 17 } }, 32 },
        { "automatic throw: 104 bytes, no tiles", [](CSceneRequests& r) { return r.SendAutoThrow(); }, MJ_THROW, 104,
            true, { { 16, 1 }, { 20, kTable }, { 24, kChair }, { 28, kUser }, { 80, 0 }, { 100, 0 } }, 32 },
    };
    for (const RequestRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The reply code is ignored here. Each request is fetched before the next row sends, since
        // some rows share a code, such as the two catches.
        row.send(*requests);
        const ServerRequest request = Received(row.code);
        // Fatal, because the offsets read below are valid only for a body of the expected size.
        ASSERT_EQ(request.data.size(), row.size);
        if (row.prevHeader)
            ExpectHeader(request.data, who.nPrevUserId, who.nPrevChair);
        else
            ExpectHeader(request.data, kUser, kChair);
        // One flag per byte, set for whatever a row accounts for, so the sweep at the end can find
        // stray values.
        std::vector<bool> checked(request.data.size(), false);
        for (const auto& [offset, value] : row.words) {
            EXPECT_EQ(WordAt(request.data, offset), value) << "word at +" << offset;
            std::fill_n(checked.begin() + static_cast<std::ptrdiff_t>(offset), 4, true);
        }
        if (row.machineIdAt != 0) {
            // Reads up to the terminating zero, so the comparison covers the text and not what
            // follows it in the field.
            const std::string id(reinterpret_cast<const char*>(request.data.data() + row.machineIdAt));
            EXPECT_EQ(id, who.machineId);
            EXPECT_FALSE(id.empty());
            // The field takes 48 bytes: from 32 it ends at 80, where the next listed word of a
            // throw begins. The whole field is exempt from the zero sweep.
            std::fill_n(checked.begin() + static_cast<std::ptrdiff_t>(row.machineIdAt), 48, true);
        }
        // Starts after the 16 header bytes. In a catch, for example, the word at 16 is not listed
        // and so must be zero.
        for (std::size_t i = 16; i < request.data.size(); ++i) {
            if (!checked[i]) {
                EXPECT_EQ(request.data[i], 0) << "byte at +" << i;
            }
        }
    }
}

TEST_F(SceneRequestsTest, AHuRobbingAGangCarriesWay4AndTheGangKindAndASelfDrawnHuWay2)
{
    // A robbed gang kind turns the way from 8, as in the table above, to 4, and the kind itself
    // travels in the word at 28.
    app->Scene().Operation(4).nRobbedGangKind = 3;
    requests->SendHuEx();
    ServerRequest robbing = Received(MJ_HU);
    EXPECT_EQ(WordAt(robbing.data, 16), kThrower);
    EXPECT_EQ(WordAt(robbing.data, 24), 4);
    EXPECT_EQ(WordAt(robbing.data, 28), 3);

    // The test leaves the robbed gang kind at 3, so the 0 expected at 28 below shows that SendHu
    // does not pass it on.
    app->Scene().Operation(4).nTile = 12;
    requests->SendHu();
    ServerRequest self = Received(MJ_HU);
    EXPECT_EQ(WordAt(self.data, 16), kChair) << "a self-drawn hu names the own chair";
    EXPECT_EQ(WordAt(self.data, 20), 12);
    EXPECT_EQ(WordAt(self.data, 24), 2);
    EXPECT_EQ(WordAt(self.data, 28), 0);
}

TEST_F(SceneRequestsTest, TheSendersPassTheServersReplyCodesUp)
{
    // No hand runs: the server refuses every claim with its own code.
    mjwire::ClaimBody sent {};
    mjwire::ReplyBlock reply {};
    const int peng = requests->SendPengExecute(sent);
    // 0 is what this sender answers when its request fails, so a nonzero code shows that the
    // server's refusal came through.
    EXPECT_NE(peng, 0);
    EXPECT_NE(peng, 10);
    EXPECT_EQ(sent.nTiles[0], 41) << "the sent body goes to the caller";
    const int concealed = requests->SendGangExecuteB(5, sent, reply);
    EXPECT_NE(concealed, 0) << "the server's code, as for the other claims";
    EXPECT_NE(concealed, 10);
    // The body handed back carries the tile from the argument, not the discard from a record.
    EXPECT_EQ(sent.nTile, 5);
    const int thrown = requests->SendThrowTile(17);
    EXPECT_NE(thrown, 10);
    EXPECT_NE(thrown, MJ_THROW_FAILED) << "the server answered";
}

TEST_F(SceneRequestsTest, APengExecutionWhoseRequestFailedAnswers0AndAThrow10100)
{
    // The server drops both: the waits fail while the connection is up and
    // the connection resynchronises before the sender answers.
    std::string error;
    // Fatal, because without both drops the server would answer and the failure paths below would
    // not run.
    ASSERT_TRUE(Server().Faults().Parse(
        "drop " + std::to_string(MJ_PENG_EXECUTE) + "\ndrop " + std::to_string(MJ_THROW), error))
        << error;
    mjwire::ClaimBody sent {};
    // The two senders report a lost request differently, so callers cannot test both results
    // against one failure value.
    EXPECT_EQ(requests->SendPengExecute(sent), 0);
    EXPECT_EQ(requests->SendThrowTile(17), MJ_THROW_FAILED);
}

} // namespace
