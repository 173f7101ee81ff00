// The mahjong connection of the entered client against the test game
// server: the bodies it fills itself, word for word as the server received
// them; for every request whether it waits and how long; the reading of the
// replies; the echoes handed to the game object; and the resynchronisation
// after a waited request that failed while connected.
#include "client/net/GameRequestCodes.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "platform/base/WireReader.h"
#include "tests/mahjong/play/PlaySession.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>

using namespace client_e2e;
using namespace play_test;

namespace {

// Every byte from offset on is zero.
bool ZeroFrom(const std::vector<std::uint8_t>& data, std::size_t offset)
{
    // An offset at or past the end also gives true, so callers check the size of the data
    // separately.
    for (std::size_t i = offset; i < data.size(); ++i)
        if (data[i] != 0)
            return false;
    return true;
}

// Each test begins with a started session. The helpers build bodies carrying the client's own
// header, script the server's answers and fetch what it received, so a test can compare both ends
// of one request.
class ConnectionTest : public PlaySessionTest {
protected:
    void SetUp() override { Start(); }

    // These four words fill the first 16 bytes of a body, which is why the tests look for a
    // request's own fields from +16 on.
    RequestHeader Own() const { return RequestHeader { kUser, app->GetRoomId(), kTable, kChair }; }
    void ExpectOwnHeader(const std::vector<std::uint8_t>& data)
    {
        EXPECT_EQ(WordAt(data, 0), kUser);
        EXPECT_EQ(WordAt(data, 4), app->GetRoomId());
        EXPECT_EQ(WordAt(data, 8), kTable);
        EXPECT_EQ(WordAt(data, 12), kChair);
    }
    ServerRequest Received(int code)
    {
        // A failed wait is only an EXPECT, because a function that returns a value cannot use
        // ASSERT. The caller then gets a default request and fails on its contents.
        ServerRequest request;
        EXPECT_TRUE(Server().WaitForRequest(code, request)) << "the server never got request " << code;
        return request;
    }
    // A throw of one tile for the own chair, as the game object fills it.
    mjwire::ThrowBody OwnThrow(std::int32_t tile)
    {
        mjwire::ThrowBody body {};
        body.header = Own();
        body.nTable = kTable;
        body.nChair = kChair;
        body.nUserId = kUser;
        std::snprintf(body.szMachineId, sizeof body.szMachineId, "%s", "0a1b2c3d4e5f");
        body.nHasTiles = 1;
        body.nTileCount = 1;
        // Unused tile slots hold -1 instead of the zero left by the initialiser, because 0 is
        // itself a tile number.
        std::fill(std::begin(body.nTiles), std::end(body.nTiles), -1);
        body.nTiles[0] = tile;
        return body;
    }
    void Fault(const std::string& script)
    {
        // A script is either "drop" with a request code, or "reply" with a request code, a reply
        // code and the reply's words. It has to be set before the request it is meant for. A
        // script that does not parse ends only this helper, and the test runs on.
        std::string error;
        ASSERT_TRUE(Server().Faults().Parse(script, error)) << error;
    }
};

TEST_F(ConnectionTest, TheBodiesTheConnectionFillsReachTheServerWordForWordWithoutAWait)
{
    CVariantConnection& connection = app->Connection();
    struct Row {
        const char* name;
        std::function<RequestResult()> send;
        int code;
        std::size_t size;
        std::vector<std::int32_t> words; // from +16 on; every byte after them zero
    };
    const Row rows[] = {
        { "look-on request", [&] { return connection.RequestKanPaiAsk(); }, MJ_KANPAI_ASK, 32, {} },
        { "watch allowed", [&] { return connection.RequestKanPaiPermit(10002, 1); }, MJ_KANPAI_PERMIT, 40,
            { 10002, 1 } },
        { "watch forbidden", [&] { return connection.RequestKanPaiPermit(10003, 0); }, MJ_KANPAI_PERMIT, 40,
            { 10003, 0 } },
        { "any nonzero allows", [&] { return connection.RequestKanPaiPermit(10004, 7); }, MJ_KANPAI_PERMIT, 40,
            { 10004, 1 } },
        { "stalled table", [&] { return connection.ReportNetBroken(); }, MJ_NET_BROKEN, 32, {} },
        { "back at the table", [&] { return connection.ReportPresence(1); }, MJ_PLAYER_PRESENCE, 32, { 1 } },
        { "spare", [&] { return connection.RequestSpare(); }, MJ_SPARE_REQUEST, 32, {} },
        { "quit answer agreed", [&] { return connection.SendQuitReply(10002, 1); }, MJ_QUIT_ANSWER, 40, { 10002, 1 } },
        { "quit answer refused", [&] { return connection.SendQuitReply(10003, 0); }, MJ_QUIT_ANSWER, 40, { 10003, 0 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.send().sent, 1);
        const ServerRequest request = Received(row.code);
        EXPECT_EQ(request.wantResponse, 0);
        // The size is asserted before any word is read, so a short body stops the test instead of
        // being read past its end.
        ASSERT_EQ(request.data.size(), row.size);
        ExpectOwnHeader(request.data);
        // For the row "watch allowed", 10002 must stand at +16 and 1 at +20, and bytes 24 to 39
        // must be zero. Rows without words need zeros from +16 on.
        for (std::size_t i = 0; i < row.words.size(); ++i)
            EXPECT_EQ(WordAt(request.data, 16 + 4 * i), row.words[i]) << "word at +" << 16 + 4 * i;
        EXPECT_TRUE(ZeroFrom(request.data, 16 + 4 * row.words.size()));
    }
    EXPECT_TRUE(app->Scene().recorded.empty()) << "none of these is recorded";
}

TEST_F(ConnectionTest, TheQuitReasonIsCutTo63BytesWithoutSplittingACharacterAndZeroPadded)
{
    CVariantConnection& connection = app->Connection();
    struct Row {
        const char* name;
        std::string reason;
        std::string sent;
    };
    // With two-byte characters, 31 letters and 16 characters make 31 + 32 = 63 bytes. The next
    // character would take offsets 63 and 64, so a plain cut at the 64-byte field's end would keep
    // half of it.
    const std::string thirtyOne(31, 'x'); // then two-byte characters from an odd place
    std::string longChinese;
    for (int i = 0; i < 16; ++i)
        longChinese += "请让";
    const Row rows[] = {
        { "short", "家里有事", "家里有事" },
        { "63 ASCII bytes stay whole", std::string(63, 'a'), std::string(63, 'a') },
        { "64 ASCII bytes lose the last", std::string(64, 'b'), std::string(63, 'b') },
        { "a character over byte 63 is left out whole", thirtyOne + longChinese,
            thirtyOne + longChinese.substr(0, 32) },
        { "empty", "", "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(connection.SendQuitRequest(row.reason).sent, 1);
        const ServerRequest request = Received(MJ_QUIT_ASK);
        EXPECT_EQ(request.wantResponse, 0);
        ASSERT_EQ(request.data.size(), 80u);
        ExpectOwnHeader(request.data);
        // The text is read at the expected length only. The zero check after it catches a longer
        // one, and also proves that a terminating zero follows a full 63 bytes.
        const std::string text(reinterpret_cast<const char*>(request.data.data()) + 16, row.sent.size());
        EXPECT_EQ(text, row.sent);
        EXPECT_TRUE(ZeroFrom(request.data, 16 + row.sent.size())) << "the field is zero-padded";
    }
}

TEST_F(ConnectionTest, EachGameRequestWaitsOrNotAndTimesOutAsItsCodeSays)
{
    CVariantConnection& connection = app->Connection();
    mjwire::PassBody pass {};
    pass.header = Own();
    pass.nChair = 1;
    pass.nTile = 17;
    mjwire::ClaimBody claim {};
    claim.header = Own();
    claim.nChair = 1;
    claim.nTile = 17;
    claim.nTiles[0] = 16;
    claim.nTiles[1] = 18;
    claim.nTiles[2] = -1;
    claim.nKind = 1;
    mjwire::HuBody hu {};
    hu.header = Own();
    hu.nChair = 1;
    hu.nTile = 17;
    hu.nWay = 8;
    mjwire::CatchBody caught {};
    caught.header = Own();
    caught.nTable = kTable;
    caught.nChair = kChair;
    caught.nUserId = kUser;
    mjwire::FlowerBody flower {};
    flower.header = Own();
    flower.nTile = 140;
    const mjwire::ThrowBody thrown = OwnThrow(17);
    // The reply blocks only give the waited calls somewhere to write; what arrives in them is not
    // checked in this test.
    mjwire::ReplyBlock reply {};
    mjwire::GangReplyBlock gangReply {};
    struct Row {
        const char* name;
        // The senders return nothing here because the calls have different result types. What
        // counts is the request as the server saw it.
        std::function<void()> send;
        int code;
        std::vector<std::uint8_t> body;
        int wait;
    };
    // The body is copied while the table is being built, before any row is sent, so a call that
    // altered its block would no longer match the expected bytes.
    const auto bytes = [](auto& block) {
        const auto span = mjwire::BytesOf(block);
        return std::vector<std::uint8_t>(span.begin(), span.end());
    };
    const auto throwBytes = mjwire::ThrowBodyBytes(thrown);
    const std::vector<std::uint8_t> throwBody(throwBytes.begin(), throwBytes.end());
    // The wait column is the server's view of whether the client asked for a reply. Catch and
    // throw appear with both values under one code, so waiting depends on the method called and
    // not on the code alone.
    const Row rows[] = {
        { "pass", [&] { connection.RequestPass(pass); }, MJ_PASS, bytes(pass), 0 },
        { "peng announce", [&] { connection.RequestPengAnnounce(claim); }, MJ_PENG_ANNOUNCE, bytes(claim), 0 },
        { "chi announce", [&] { connection.RequestChiAnnounce(claim); }, MJ_CHI_ANNOUNCE, bytes(claim), 0 },
        { "gang announce", [&] { connection.RequestGangAnnounce(claim, gangReply); }, MJ_GANG_ANNOUNCE, bytes(claim),
            1 },
        { "peng execute", [&] { connection.RequestPengExecute(claim); }, MJ_PENG_EXECUTE, bytes(claim), 1 },
        { "chi execute", [&] { connection.RequestChiExecute(claim); }, MJ_CHI_EXECUTE, bytes(claim), 1 },
        { "gang execute A", [&] { connection.RequestGangExecute(MJ_GANG_EXECUTE_A, claim, reply); }, MJ_GANG_EXECUTE_A,
            bytes(claim), 1 },
        { "gang execute B", [&] { connection.RequestGangExecute(MJ_GANG_EXECUTE_B, claim, reply); }, MJ_GANG_EXECUTE_B,
            bytes(claim), 1 },
        { "gang execute C", [&] { connection.RequestGangExecute(MJ_GANG_EXECUTE_C, claim, reply); }, MJ_GANG_EXECUTE_C,
            bytes(claim), 1 },
        { "hu", [&] { connection.RequestHu(hu); }, MJ_HU, bytes(hu), 1 },
        { "catch", [&] { connection.RequestCatch(caught, reply); }, MJ_CATCH, bytes(caught), 1 },
        { "catch without a wait", [&] { connection.RequestCatchNoWait(caught); }, MJ_CATCH, bytes(caught), 0 },
        { "flower", [&] { connection.RequestFlower(flower, reply); }, MJ_FLOWER, bytes(flower), 1 },
        { "throw, recorded", [&] { connection.RequestThrowEcho(throwBytes); }, MJ_THROW, throwBody, 1 },
        { "throw, waited", [&] { connection.RequestThrowWait(throwBytes); }, MJ_THROW, throwBody, 1 },
        { "throw without a wait", [&] { connection.RequestThrowNoWait(throwBytes); }, MJ_THROW, throwBody, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.send();
        // MJ_THROW stands in three rows with waits 1, 1 and 0, so each row's request has to be
        // fetched before the next row sends its own.
        const ServerRequest request = Received(row.code);
        EXPECT_EQ(request.wantResponse, row.wait);
        EXPECT_EQ(request.data, row.body);
        // The timeout is looked up by code alone, so it is 10 even for requests such as the pass,
        // which are sent without waiting.
        EXPECT_EQ(connection.GetRequestTimeout(row.code), 10);
    }
    // The head takes 104 bytes and each tile word 4, so one tile makes 108. The unused slots of
    // the block are not sent.
    EXPECT_EQ(throwBody.size(), 108u) << "a throw of one tile";
    for (const int code : { MJ_KANPAI_ASK, MJ_KANPAI_PERMIT, MJ_NET_BROKEN, MJ_PLAYER_PRESENCE, MJ_SPARE_REQUEST,
             MJ_QUIT_ASK, MJ_QUIT_ANSWER })
        EXPECT_EQ(connection.GetRequestTimeout(code), 10) << code;
    EXPECT_EQ(connection.GetRequestTimeout(GAME_ENTER), 30) << "the framework's own codes keep theirs";
    EXPECT_EQ(connection.GetRequestTimeout(GAME_QUERY_RUNNING), 5);
    EXPECT_EQ(app->resyncPauses, 0);
    EXPECT_EQ(Server().CountRequests(GAME_RESYNC), 0) << "nothing failed";
}

TEST_F(ConnectionTest, AThrowWhoseReplyNeverComesResynchronisesTheTableThenAnswers10100)
{
    CVariantConnection& connection = app->Connection();
    // The server gets the throw but its reply is withheld, so the connection stays up while the
    // wait runs out.
    Fault("drop 221080");
    const mjwire::ThrowBody thrown = OwnThrow(17);
    // The game object's own start rebuilt the table once already.
    const int resets = app->Scene().resets;
    const int restores = app->Scene().restores;
    const auto started = std::chrono::steady_clock::now();
    // ReplyOr returns its argument when no reply came, so MJ_THROW_FAILED here stands for silence.
    // A refusal that did arrive gives the server's own code instead.
    EXPECT_EQ(connection.RequestThrowWait(mjwire::ThrowBodyBytes(thrown)).ReplyOr(MJ_THROW_FAILED), MJ_THROW_FAILED);
    const auto waited = std::chrono::steady_clock::now() - started;
    // The lower bound leaves half a second of slack under the 10 seconds. The upper one leaves
    // room for the resynchronisation, which has already been carried out when the call returns, as
    // the counts below show.
    EXPECT_GE(waited, std::chrono::milliseconds(9500)) << "the throw waits its 10 s";
    EXPECT_LT(waited, std::chrono::seconds(20));
    EXPECT_EQ(Server().CountRequests(GAME_RESYNC), 1) << "the table state asked for once, and it came";
    // The resynchronisation empties the table, and the rebuild starts by emptying it again.
    EXPECT_EQ(app->Scene().resets, resets + 2) << "the table rebuilt once";
    EXPECT_EQ(app->Scene().restores, restores + 1);
    EXPECT_EQ(app->resyncPauses, 0);
    EXPECT_TRUE(app->Scene().recorded.empty()) << "an unanswered throw is not recorded";
    EXPECT_TRUE(connection.IsConnected());
}

TEST_F(ConnectionTest, ACatchAnsweredNoTileMarksTheTileWordAndAShortReplyLeavesTheRestZero)
{
    CVariantConnection& connection = app->Connection();
    mjwire::CatchBody caught {};
    caught.header = Own();
    caught.nTable = kTable;
    caught.nChair = kChair;
    caught.nUserId = kUser;
    mjwire::ReplyBlock reply {};
    // Filling the block with 7 tells a word that was left alone from one that was written as zero.
    std::fill(std::begin(reply.nWords), std::end(reply.nWords), 7);

    // The reply carries the words 0, 5 and 9, yet none of them may reach the block: word 1 becomes
    // -1 and not 5, and word 2 stays 7 and not 9.
    Fault("reply 229000 229101 0 5 9");
    EXPECT_EQ(connection.RequestCatch(caught, reply).Done(), 0);
    EXPECT_EQ(reply.nWords[1], -1);
    EXPECT_EQ(reply.nWords[0], 7) << "only the tile word is marked";
    EXPECT_EQ(reply.nWords[2], 7);

    // Code 10 lets the words through: 0, 44 and 3 land in words 0 to 2. Words 3 to 7 turn from 7
    // to 0, so the block is cleared and not merely overwritten at the front.
    Fault("reply 229000 10 0 44 3");
    EXPECT_EQ(connection.RequestCatch(caught, reply).Done(), 1);
    EXPECT_EQ(reply.nWords[0], 0);
    EXPECT_EQ(reply.nWords[1], 44);
    EXPECT_EQ(reply.nWords[2], 3);
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(reply.nWords[i], 0) << "word " << i << " was not in the reply";

    // All eight words are offered with a refusing code. Unlike 229101, this code does not even
    // mark word 1, so the caller's block stays as it was.
    Fault("reply 229000 229450 1 2 3 4 5 6 7 8");
    std::fill(std::begin(reply.nWords), std::end(reply.nWords), 7);
    EXPECT_EQ(connection.RequestCatch(caught, reply).Done(), 0);
    EXPECT_EQ(reply.nWords[1], 7) << "a refused catch copies nothing";

    // This reply has no words at all, so the -1 comes from the reply code and not from its
    // contents. Word 1 held 7 until now.
    Fault("reply 229060 229101");
    mjwire::FlowerBody flower {};
    flower.header = Own();
    flower.nTile = 140;
    EXPECT_EQ(connection.RequestFlower(flower, reply).Done(), 0);
    EXPECT_EQ(reply.nWords[1], -1);

    // The size is asserted because the lines below index the list. It counts three catches and one
    // flower, of which only the second catch succeeded.
    ASSERT_EQ(app->Scene().recorded.size(), 4u) << "every answered catch and flower is recorded";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(app->Scene().recorded[static_cast<std::size_t>(i)].code, MJ_ECHO_CATCH);
        // The record holds the request's body as it was sent, not the words of the reply.
        const auto body = mjwire::BytesOf(caught);
        EXPECT_EQ(app->Scene().recorded[static_cast<std::size_t>(i)].body,
            std::vector<std::uint8_t>(body.begin(), body.end()));
    }
    EXPECT_EQ(app->Scene().recorded[3].code, MJ_ECHO_FLOWER);
    // A refusal is still an answer, so it does not set off the resynchronisation that a missing
    // reply does.
    EXPECT_EQ(Server().CountRequests(GAME_RESYNC), 0);
}

TEST_F(ConnectionTest, RepliesAreCopiedOnlyAfterCode10AndOnlyAsFarAsTheyGo)
{
    CVariantConnection& connection = app->Connection();
    mjwire::ClaimBody claim {};
    claim.header = Own();
    claim.nChair = kChair;
    claim.nTile = 20;
    claim.nTiles[0] = 21;
    claim.nTiles[1] = 22;
    claim.nTiles[2] = 23;
    claim.nKind = 1;
    mjwire::GangReplyBlock gang {};

    // Fourteen words are offered to a block of twelve, so 13 and 14 must be dropped without
    // writing past its end.
    Fault("reply 229015 10 1 2 3 4 5 6 7 8 9 10 11 12 13 14");
    EXPECT_EQ(connection.RequestGangAnnounce(claim, gang).Done(), 1);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(gang.nWords[i], i + 1) << "a longer reply gives its first 48 bytes";

    // Word 1 was 2 after the previous reply and must now be 0, so nothing of an earlier answer
    // survives a shorter one.
    Fault("reply 229015 10 5");
    EXPECT_EQ(connection.RequestGangAnnounce(claim, gang).Done(), 1);
    EXPECT_EQ(gang.nWords[0], 5);
    EXPECT_EQ(gang.nWords[1], 0);
    EXPECT_EQ(gang.nWords[11], 0);

    Fault("reply 229015 229450 9 9 9");
    EXPECT_EQ(connection.RequestGangAnnounce(claim, gang).Done(), 0);
    EXPECT_EQ(gang.nWords[0], 5) << "untouched";

    mjwire::ReplyBlock reply {};
    // The three words fill 0 to 2, and word 3 shows that the rest is zero.
    Fault("reply 229047 10 4 4 4");
    const RequestResult gangB = connection.RequestGangExecute(MJ_GANG_EXECUTE_B, claim, reply);
    EXPECT_EQ(gangB.Done(), 1);
    EXPECT_EQ(gangB.replyCode, 10);
    EXPECT_EQ(reply.nWords[2], 4);
    EXPECT_EQ(reply.nWords[3], 0);
    Fault("reply 229049 229450");
    const RequestResult gangC = connection.RequestGangExecute(MJ_GANG_EXECUTE_C, claim, reply);
    EXPECT_EQ(gangC.Done(), 0);
    EXPECT_EQ(gangC.replyCode, 229450) << "the reply code goes out whatever it is";
    // A code that is no gang execution is turned down on the client's side: the result says not
    // done, and the count below shows that the server received nothing.
    EXPECT_EQ(connection.RequestGangExecute(MJ_PENG_EXECUTE, claim, reply).Done(), 0);
    EXPECT_EQ(Server().CountRequests(MJ_PENG_EXECUTE), 0) << "only a gang execution is sent as one";

    mjwire::HuBody hu {};
    hu.header = Own();
    hu.nChair = kChair;
    hu.nTile = 20;
    hu.nWay = 2;
    // The hu is judged by its own reply code and not by 10, so the caller gets the code itself
    // through ReplyOr.
    Fault("reply 229080 210050");
    EXPECT_EQ(connection.RequestHu(hu).ReplyOr(0), MJ_REPLY_ACCEPTED);
    // The single record is the hu's. The gang announcements and executions earlier in this test
    // left none, whether they were accepted or refused.
    ASSERT_EQ(app->Scene().recorded.size(), 1u);
    EXPECT_EQ(app->Scene().recorded[0].code, MJ_ECHO_HU);
}

TEST_F(ConnectionTest, APengExecutionIsRecordedWhateverTheReplyCode)
{
    CVariantConnection& connection = app->Connection();
    mjwire::ClaimBody claim {};
    claim.header = Own();
    claim.nChair = 1;
    claim.nTile = 30;
    claim.nTiles[0] = 31;
    claim.nTiles[1] = 32;
    claim.nTiles[2] = -1;
    const auto body = mjwire::BytesOf(claim);
    // The game object's own list may already hold notices from the start of the session, so later
    // checks count from this size.
    const std::size_t keptBefore = app->Scene().RecordedNotices().size();
    struct Row {
        const char* fault;
        int result;
        int replyCode;
    };
    // Only code 10 gives a done result. In the last row -1 means that no exact reply code is
    // expected, just one other than 10, and the empty script leaves the server to answer by
    // itself.
    const Row rows[] = {
        { "reply 229025 10", 1, 10 }, { "reply 229025 229450", 0, 229450 },
        { "", 0, -1 }, // the server's own answer: no claim is open
    };
    std::size_t expected = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        if (*row.fault)
            Fault(row.fault);
        const RequestResult peng = connection.RequestPengExecute(claim);
        EXPECT_EQ(peng.Done(), row.result);
        if (row.replyCode != -1)
            EXPECT_EQ(peng.replyCode, row.replyCode);
        else
            EXPECT_NE(peng.replyCode, 10);
        // The expected count rises by one in each row, so a refused peng has to add a record just
        // as an accepted one does.
        ASSERT_EQ(app->Scene().recorded.size(), ++expected);
        EXPECT_EQ(app->Scene().recorded.back().code, MJ_ECHO_PENG);
        EXPECT_EQ(app->Scene().recorded.back().body, std::vector<std::uint8_t>(body.begin(), body.end()));
    }
    // The chi execution follows the same rule: it is refused, but still recorded.
    Fault("reply 229030 229450");
    const RequestResult chi = connection.RequestChiExecute(claim);
    EXPECT_EQ(chi.Done(), 0);
    EXPECT_EQ(chi.replyCode, 229450);
    EXPECT_EQ(app->Scene().recorded.back().code, MJ_ECHO_CHI);
    Fault("reply 221080 229450");
    // The answered flag only says that a reply came, so it is 1 although the throw was refused,
    // and the throw is recorded.
    EXPECT_EQ(connection.RequestThrowEcho(mjwire::ThrowBodyBytes(OwnThrow(30))).answered, 1);
    EXPECT_EQ(app->Scene().recorded.back().code, MJ_ECHO_THROW);
    Fault("reply 221080 229450");
    // Here the caller gets the refusal's own code. The fallback MJ_THROW_FAILED is left for a
    // throw that got no reply.
    EXPECT_EQ(connection.RequestThrowWait(mjwire::ThrowBodyBytes(OwnThrow(30))).ReplyOr(MJ_THROW_FAILED),
        MJ_REPLY_THROW_REFUSED);
    EXPECT_EQ(app->Scene().recorded.back().code, MJ_ECHO_THROW) << "the waited throw records nothing";
    // After the loop expected is 3, so the total must be 5: three pengs, the chi and the first
    // throw. Checking the last code alone would not reveal a second throw record.
    EXPECT_EQ(app->Scene().recorded.size(), expected + 2);
    // The game object keeps these kinds: three pengs, the chi, the throw.
    const auto& kept = app->Scene().RecordedNotices();
    ASSERT_EQ(kept.size(), keptBefore + 5);
    EXPECT_EQ(kept[keptBefore].nCode, MJ_ECHO_PENG);
    // Only the length of the claim is compared, so whatever the kept body holds beyond it does not
    // matter here.
    EXPECT_TRUE(std::equal(body.begin(), body.end(), kept[keptBefore].body.begin()));
    EXPECT_EQ(kept.back().nCode, MJ_ECHO_THROW);
}

TEST_F(ConnectionTest, AThrowBodyOfAnImpossibleSizeIsLoggedAndNotSent)
{
    CVariantConnection& connection = app->Connection();
    mjwire::ThrowBody thrown = OwnThrow(17);
    const auto whole = mjwire::BytesOf(thrown);
    struct Row {
        const char* name;
        // A span does not own its bytes, so thrown, tooMany and negative must stay alive and
        // unchanged until the loop is done.
        std::span<const std::uint8_t> bytes;
    };
    mjwire::ThrowBody tooMany = thrown;
    tooMany.nTileCount = 65;
    mjwire::ThrowBody negative = thrown;
    negative.nTileCount = -1;
    // With a 104-byte head, 100 bytes end inside the head and 106 in the middle of the first tile
    // word. 112 bytes carry two tiles while the count says one. The last two rows have a count
    // outside what the block can hold.
    const Row rows[] = {
        { "shorter than the head", whole.first(100) },
        { "a part of a tile word", whole.first(106) },
        { "a count the size disagrees with", whole.first(112) },
        { "more tiles than the block holds", mjwire::ThrowBodyBytes(tooMany) },
        { "a negative count", mjwire::ThrowBodyBytes(negative) },
    };
    // The three ways of throwing each report the rejection in their own terms: the fallback code,
    // nothing sent, and no answer.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(connection.RequestThrowWait(row.bytes).ReplyOr(MJ_THROW_FAILED), MJ_THROW_FAILED);
        EXPECT_EQ(connection.RequestThrowNoWait(row.bytes).sent, 0);
        EXPECT_EQ(connection.RequestThrowEcho(row.bytes).answered, 0);
    }
    // An automatic throw names no tile, so its 104 bytes are the head alone. The 17 copied from
    // thrown stays in the first slot but is not sent.
    mjwire::ThrowBody automatic = thrown;
    automatic.nAuto = 1;
    automatic.nHasTiles = 0;
    automatic.nTileCount = 0;
    EXPECT_EQ(mjwire::ThrowBodyBytes(automatic).size(), 104u);
    EXPECT_EQ(connection.RequestThrowNoWait(mjwire::ThrowBodyBytes(automatic)).sent, 1);
    const ServerRequest request = Received(MJ_THROW);
    EXPECT_EQ(request.data.size(), 104u) << "the automatic throw alone reached the server";
    // The count is read after the valid throw has arrived. A single request then shows that none
    // of the fifteen calls in the loop got through.
    EXPECT_EQ(Server().CountRequests(MJ_THROW), 1);
    EXPECT_EQ(Server().CountRequests(GAME_RESYNC), 0);
    EXPECT_TRUE(app->Scene().recorded.empty());
}

TEST_F(ConnectionTest, WithoutAConnectionRequestsReportSuccessAndTheCallersSee1031)
{
    CVariantConnection& connection = app->Connection();
    // The count is taken before the connection is closed, so a rebuild set off by the closing
    // itself would be noticed too.
    const int resets = app->Scene().resets;
    connection.Disconnect();
    ASSERT_FALSE(connection.IsConnected());
    mjwire::PassBody pass {};
    mjwire::ClaimBody claim {};
    mjwire::HuBody hu {};
    // The old text shows that the call replaces what the string held.
    std::string text = "stale";
    // Requests sent without a wait report sent as 1 even with no connection, so that result does
    // not prove delivery. Here only the message text tells the caller what happened.
    EXPECT_EQ(connection.RequestPass(pass, &text).sent, 1);
    EXPECT_EQ(text, "与服务器连接断开。");
    EXPECT_EQ(connection.RequestPengAnnounce(claim).sent, 1);
    EXPECT_EQ(connection.RequestChiAnnounce(claim).sent, 1);
    EXPECT_EQ(connection.SendQuitRequest("走了").sent, 1);
    EXPECT_EQ(connection.SendQuitReply(10002, 1).sent, 1);
    // Waited requests see the reply code: not 10, so nothing changes.
    EXPECT_EQ(
        connection.RequestThrowWait(mjwire::ThrowBodyBytes(OwnThrow(17))).ReplyOr(MJ_THROW_FAILED), REPLY_DISCONNECTED);
    // The fallback 0 is not used: a missing connection counts as a reply code of its own, unlike a
    // reply that never came.
    EXPECT_EQ(connection.RequestHu(hu).ReplyOr(0), REPLY_DISCONNECTED);
    const RequestResult peng = connection.RequestPengExecute(claim);
    EXPECT_EQ(peng.Done(), 0);
    EXPECT_EQ(peng.replyCode, REPLY_DISCONNECTED);
    mjwire::ReplyBlock reply {};
    // The tile word stays 0 and does not become -1, because that mark belongs to the no-tile
    // answer and not to every catch that fails.
    EXPECT_EQ(connection.RequestCatch(mjwire::CatchBody {}, reply).Done(), 0);
    EXPECT_EQ(reply.nWords[1], 0);
    EXPECT_TRUE(app->Scene().recorded.empty()) << "nothing was sent, nothing is recorded";
    // A rebuild follows a waited request that failed while connected. Here the waited calls fail
    // too, but there is no server to ask for the table, so the counts must not move.
    EXPECT_EQ(app->Scene().resets, resets) << "no resynchronisation without a connection";
    EXPECT_EQ(Server().CountRequests(GAME_RESYNC), 0);
    EXPECT_EQ(app->resyncPauses, 0);
}

} // namespace
