/*
 * Checks how hall records are decoded, sealed with a key and filtered. The decoding tests start
 * from bytes that decode, then spoil one thing, such as a missing last byte or chair 8, and expect
 * an empty result. The cipher tests seal with kTestKey and open again with the same key, a changed
 * one or none. The last test covers the rule for acting on a leave request, which weighs the
 * record against the own table, the hall window and two flags.
 */
#include "client/hall/HallRecords.h"

#include "HallRecordFixtures.h"
#include "client/hall/HallRecordCipher.h"
#include "client/hall/HallRecordTypes.h"
#include "client/records/SeatTables.h"
#include "tests/support/GbkPrint.h"

#include <gtest/gtest.h>

using records_test::Player;
using records_test::PutWord;
using testing_support::Gbk;

namespace {

const CKeySettings::Key kTestKey
    = { 0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87, 0x98, 0xA9, 0xBA, 0xCB, 0xDC, 0xED, 0xFE, 0x0F };

} // namespace

TEST(HallRecords, OnePlayerRecordPayloads)
{
    const std::vector<std::uint8_t> bytes = Player(21, 2, "丁", 1).ToBytes();
    const auto looker = DecodePlayerRecordPayload(CD_ADD_LOOKER, bytes);
    ASSERT_TRUE(looker);
    EXPECT_EQ(looker->nUserId, 21);
    EXPECT_EQ(Gbk(looker->szUserName), Gbk("丁"));

    // One byte less leaves 319 of the 320 a player record takes, and the payload is refused rather
    // than read with a made-up tail.
    std::vector<std::uint8_t> shortBytes(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(DecodePlayerRecordPayload(CD_PLAYER_DETAIL, shortBytes));
    std::vector<std::uint8_t> badChair = bytes;
    // The word at offset 144 is nChair. The length is right here, so it is the value 8 alone that
    // gets the record refused.
    PutWord(badChair, 144, 8);
    EXPECT_FALSE(DecodePlayerRecordPayload(CD_ADD_LOOKER, badChair));
}

TEST(HallRecords, LeaveRequestAndWebSign)
{
    LeaveRequestRecord leave { 0x200, 11, 7, 3 };
    const auto decoded = LeaveRequestRecord::Decode(leave.Encode());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->nHallWindow, 0x200u);
    EXPECT_EQ(decoded->nUserId, 11);
    EXPECT_EQ(decoded->nTableNo, 7);
    EXPECT_EQ(decoded->nChair, 3);
    std::vector<std::uint8_t> bytes = leave.Encode();
    bytes.pop_back();
    EXPECT_FALSE(LeaveRequestRecord::Decode(bytes));
    // Length and ids are as before, so this refusal comes from the chair.
    leave.nChair = 8;
    EXPECT_FALSE(LeaveRequestRecord::Decode(leave.Encode()));

    WebSignRecord sign;
    sign.nUserId = 11;
    sign.nRequestId = 0xCAFE;
    std::memset(sign.szSignature, 'S', sizeof sign.szSignature); // no terminator at all
    // Laid out by hand: the user id at 0, 260 signature bytes from 8, and the request id at 268,
    // which ends the record at 272.
    std::vector<std::uint8_t> signBytes(272, 0);
    PutWord(signBytes, 0, 11);
    std::memset(signBytes.data() + 8, 'S', 260);
    PutWord(signBytes, 268, 0xCAFE);
    const auto answer = WebSignRecord::Decode(signBytes);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->nUserId, 11);
    EXPECT_EQ(answer->nRequestId, 0xCAFEu);
    // All 260 bytes are 'S', yet 255 come back: the cut keeps an unterminated signature from
    // running on into the request id.
    EXPECT_EQ(answer->Signature(), std::string(255, 'S'));
    signBytes.resize(271);
    EXPECT_FALSE(WebSignRecord::Decode(signBytes));
}

TEST(HallRecordCipher, SealedRecordsOpenWithTheHallKey)
{
    const std::vector<std::uint8_t> plain = records_test::SmallTable().Encode();
    const std::vector<std::uint8_t> sealed = SealHallRecord(plain, kTestKey);
    // Sealing works in blocks of 16 bytes, so the sealed record may be longer than the plain one.
    ASSERT_EQ(sealed.size() % 16, 0u);
    ASSERT_GE(sealed.size(), plain.size());
    EXPECT_NE(std::vector<std::uint8_t>(sealed.begin(), sealed.begin() + 16),
        std::vector<std::uint8_t>(plain.begin(), plain.begin() + 16));

    const auto opened = OpenHallRecord(CD_ENTER_TABLE, sealed, &kTestKey);
    ASSERT_TRUE(opened);
    // The opened record can carry padding after the plain bytes, so only that first part is
    // compared. Decode below has to accept the record with the padding still on it.
    EXPECT_EQ(std::vector<std::uint8_t>(opened->begin(), opened->begin() + static_cast<long>(plain.size())), plain);
    EXPECT_TRUE(EnterTableRecord::Decode(*opened));
}

TEST(HallRecordCipher, RecordsThatCannotBeDecipheredAreDropped)
{
    const std::vector<std::uint8_t> sealed = SealHallRecord(Player(1, 0, "a").ToBytes(), kTestKey);
    // Three bytes less is no longer a whole number of blocks.
    std::vector<std::uint8_t> partial(sealed.begin(), sealed.end() - 3);
    EXPECT_FALSE(OpenHallRecord(CD_ADD_LOOKER, partial, &kTestKey));
    EXPECT_FALSE(OpenHallRecord(CD_ADD_LOOKER, sealed, nullptr));

    CKeySettings::Key otherKey = kTestKey;
    // One flipped key bit still gives a result, only with other content. A returned value
    // therefore does not prove that the key was right; the decoding that follows has to reject the
    // bytes.
    otherKey[0] ^= 1;
    const auto wrongKey = OpenHallRecord(CD_ADD_LOOKER, sealed, &otherKey);
    ASSERT_TRUE(wrongKey);
    EXPECT_NE(*wrongKey, Player(1, 0, "a").ToBytes());
}

TEST(HallRecordCipher, OnlyTheHallsRecordTypesAreDeciphered)
{
    // 188 is not a multiple of 16 and there is no key, but this type is not enciphered, so the
    // bytes must pass through unchanged.
    const std::vector<std::uint8_t> report(188, 0x5A);
    const auto opened = OpenHallRecord(CD_EXIT_REPORT, report, nullptr);
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, report);
    for (std::uint32_t type : { 1u, 4u, 6u, 7u, 13u, 14u })
        EXPECT_TRUE(IsEncipheredHallRecord(type)) << type;
    for (std::uint32_t type : { 0u, 2u, 3u, 5u, 8u, 15u })
        EXPECT_FALSE(IsEncipheredHallRecord(type)) << type;
}

TEST(HallRecords, LeaveRequestIsActedOnFromTheHallForThisTableWhileItIsOpen)
{
    // Whom the record names is the hall's word: a seated player, a looker-on,
    // a user the client has not heard of yet (its enter record still to come).
    for (const LeaveRequestRecord& named : { LeaveRequestRecord { 0x200, 11, 7, 3 },
             LeaveRequestRecord { 0x200, 21, 7, 3 }, LeaveRequestRecord { 0x200, 99, 7, 0 } })
        EXPECT_TRUE(ShouldActOnLeaveRequest(named, true, true, 7, 0x200)) << named.nUserId;

    struct Case {
        const char* name;
        LeaveRequestRecord record;
        bool overLink;
        bool tableOpen;
    };
    // Accepted as it stands for table 7 and window 0x200. Each refused case departs from it in one
    // condition, so a failure points at a single check.
    const LeaveRequestRecord good { 0x200, 11, 7, 3 };
    const Case refused[] = {
        { "sent inside the program", good, false, true },
        { "after the game-over notice", good, true, false },
        { "another table", { 0x200, 11, 8, 3 }, true, true },
        { "another hall window", { 0x201, 11, 7, 3 }, true, true },
    };
    for (const Case& c : refused)
        EXPECT_FALSE(ShouldActOnLeaveRequest(c.record, c.overLink, c.tableOpen, 7, 0x200)) << c.name;
}
