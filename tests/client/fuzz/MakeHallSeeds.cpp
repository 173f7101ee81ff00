// Writes the hall link's seeds into the corpus folder given (hall): every
// record the hall sends, sealed with the test hall key by the hall's own
// sealing, the client's exit reports as they go out, and the window
// messages and replies, each as the link frames it.
#include "client/hall/ExitReport.h"
#include "tests/client/fuzz/HallStreamInput.h"
#include "tests/client/records/HallRecordFixtures.h"
#include "tests/fuzz/SeedFolder.h"

#include <cstring>

namespace {

using fuzz_seeds::Bytes;

// Set seal for the record types the hall enciphers; ReadRecord opens those with the same test key,
// while exit reports go in plain.
Bytes RecordFrame(std::uint32_t type, const Bytes& payload, bool seal)
{
    platform::HallFrame frame;
    frame.kind = platform::HallFrameKind::CopyData;
    frame.serial = 3;
    frame.to = 0x2222;
    frame.from = fuzz_hall::kHallWindow;
    frame.recordType = type;
    frame.record = seal ? SealHallRecord(payload, fuzz_hall::kTestHallKey) : payload;
    return frame.Encode();
}

// The leading bytes 5, 0 are the split seed, which FeedHallStream reads low byte first. From 5 its
// first step gives 1222621274, whose upper half 18655 leaves 55 modulo 300, so the first piece is
// at most 56 bytes.
std::string Input(std::initializer_list<Bytes> frames)
{
    return fuzz_seeds::Joined({ 5, 0 }, frames);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace fuzz_hall;
    fuzz_seeds::SeedFolder corpus;
    if (!corpus.Open(argc, argv))
        return 2;
    EnterTableRecord table = records_test::SmallTable();
    corpus.Write("hall", "enter", Input({ RecordFrame(CD_ENTER_TABLE, table.Encode(), true) }));
    // The same table is encoded again, so the two enter seeds differ only in their level names.
    table.levelNames = { "新手", "高手", "大师" };
    corpus.Write("hall", "enter-levels", Input({ RecordFrame(CD_ENTER_TABLE, table.Encode(), true) }));
    const Bytes looker = records_test::Player(14, 2, "丁", 1).ToBytes();
    corpus.Write("hall", "looker", Input({ RecordFrame(CD_ADD_LOOKER, looker, true) }));
    corpus.Write(
        "hall", "detail", Input({ RecordFrame(CD_PLAYER_DETAIL, records_test::Player(12, 1, "乙").ToBytes(), true) }));
    // Uses the same window and table constants that ReadRecord hands to ShouldActOnLeaveRequest.
    LeaveRequestRecord leave { kHallWindow, 12, kOwnTable, 1 };
    corpus.Write("hall", "leave", Input({ RecordFrame(CD_LEAVE_REQUEST, leave.Encode(), true) }));
    WebSignRecord sign;
    sign.nUserId = kOwnUserId;
    // Sixteen characters and the terminator: the field must hold at least 17 bytes.
    std::strcpy(sign.szSignature, "0123456789abcdef");
    sign.nRequestId = 9;
    corpus.Write("hall", "web-sign", Input({ RecordFrame(CD_WEB_SIGN, sign.Encode(), true) }));
    ExitReport report;
    report.nUserId = kOwnUserId;
    report.nTableNo = kOwnTable;
    corpus.Write("hall", "exit-report", Input({ RecordFrame(report.RecordType(), report.ToBytes(), false) }));
    // Set after the exit-report seed is written, so only the mixed seed carries it.
    report.nGameRanAtDisconnect = 1;
    platform::HallFrame message;
    message.kind = platform::HallFrameKind::Message;
    message.message = WM_HALL_NOTICE;
    platform::HallFrame reply;
    reply.kind = platform::HallFrameKind::Reply;
    reply.serial = 3;
    reply.result = 1;
    // Only CopyData frames reach ReadRecord; the message and the reply are parsed and passed over.
    // The sealed looker comes last, so it is read only if the parser found the end of each frame
    // before it.
    corpus.Write("hall", "mixed",
        Input({ message.Encode(), RecordFrame(report.RecordType(), report.ToBytes(), false), reply.Encode(),
            RecordFrame(CD_ADD_LOOKER, looker, true) }));
    return 0;
}
