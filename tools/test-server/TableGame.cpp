/*
 * Plays one mahjong table for clients, lookers-on and computer players. Request, Tick and the
 * seating calls take m_lock, and the helpers they call rely on it being held. A hand moves through
 * m_phase: a turn ends in Throw, which opens the claim window; the window ends in a claim, a win
 * or PassTurn, after which the next chair catches and has its turn; an added gang may open a
 * robbing window. Clients push the hand on by requests, Tick by deadlines and for the bots.
 * EndHand and StopHand lead back to Waiting, where TryStartHand looks for the next start.
 */
#include "tools/test-server/TableGame.h"

#include "client/net/GameRequestCodes.h"
#include "client/net/NotifyCodes.h"
#include "foundation/PartHeader.h"
#include "foundation/WireWriter.h"
#include "mahjong/protocol/MJNoticeBodies.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "mahjong/protocol/MJRequestBodies.h"
#include "platform/base/TickClock.h"
#include "platform/base/WireReader.h"
#include "rules/HuResult.h"
#include "rules/MeldTests.h"
#include "rules/TableTypes.h"
#include "rules/TileRules.h"
#include "tools/test-server/BodyWords.h"
#include "tools/test-server/BotPlayer.h"
#include "tools/test-server/BotSeats.h"
#include "tools/test-server/ExchangeLog.h"

#include <algorithm>
#include <cstring>

namespace {

using rules::ClaimRequest;
namespace state = rules::table_state;

constexpr int kChairs = rules::kTableChairs;
constexpr int kTiles = rules::kVariantTileCount;
// The proxy timers of the next client fire two seconds after their extra
// delay of two, counted from the end of its own claim countdown, which its
// one-second clock may end up to a second before the window closes here:
// until then the chair's own client, whose countdown ended as well, may
// still catch.
constexpr int kProxyCatchMs = 3000;
// A concealed gang gives its chair three more seconds on what was left of
// its time, in every client's count.
constexpr int kConcealedGangBonusMs = 3000;
// How long a client held back by the window has to execute again after
// the window closed.
constexpr int kSettleMs = 3000;
constexpr std::size_t kUserRecordSize = 136;
constexpr std::size_t kScoreItemSize = 52;
// A player's flag at the table: he plays for the silver he brings.
constexpr int kPlaysForSilver = 0x4;

// A text into a fixed field, cut to leave its terminating zero.
void CopyText(void* field, std::size_t size, const std::string& text)
{
    // The field is cleared first, so the bytes after the text are zero and the last one stays so.
    // size must be at least 1, or size - 1 wraps round to a huge limit. A field of 16 takes 15
    // bytes at most; the cut counts bytes, not characters.
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

bool ValidTile(int tile)
{
    return tile >= 0 && tile < kTiles;
}

template <typename Block> std::vector<std::uint8_t> BytesOfBlock(const Block& block)
{
    const std::span<const std::uint8_t> bytes = mjwire::BytesOf(block);
    return { bytes.begin(), bytes.end() };
}

// A chair's presence as the others learn it: its player's report, sent on
// for him or by the table (kind 1 back, 2 gone).
std::vector<std::uint8_t> PresenceNotice(std::int32_t userId, std::int32_t tableNo, int chair, std::int32_t kind)
{
    mjwire::PresenceBody notice {};
    notice.header = RequestHeader { userId, 0, tableNo, chair };
    notice.nKind = kind;
    return BytesOfBlock(notice);
}

// The table's end as the others learn it: who left, and what a forced
// leave cost him, in score and in silver alike.
std::vector<std::uint8_t> GameOverNotice(std::int32_t userId, int chair, bool forced, std::int32_t penalty)
{
    mjwire::GameOverBody notice {};
    notice.nUserId = userId;
    notice.nChair = chair;
    notice.bForced = forced ? 1 : 0;
    notice.nScoreChange = penalty;
    notice.nSilverChange = penalty;
    return BytesOfBlock(notice);
}

ClaimRequest ClaimOf(const std::vector<std::uint8_t>& body)
{
    ClaimRequest request {};
    rules::ReadRecord(body.data(), body.size(), request);
    return request;
}

std::vector<std::uint8_t> BodyOf(const ClaimRequest& request, std::size_t size)
{
    std::vector<std::uint8_t> body(size, 0);
    rules::WriteRecord(request, body.data(), body.size());
    return body;
}

// The rule engine's claim record as the claim body a player sends.
mjwire::ClaimBody ClaimBodyOf(const ClaimRequest& request)
{
    return mjwire::ReadBlock<mjwire::ClaimBody>(BodyOf(request, sizeof(mjwire::ClaimBody)));
}

// A catch as a chair's client or a looker-on learns it: the tile hidden where he may not see it.
std::vector<std::uint8_t> CaughtNotice(int chair, int tile, int wallIndex, bool shown)
{
    const mjwire::TileCaughtBody notice { chair, shown ? tile : mjwire::kHiddenTile, wallIndex };
    return BytesOfBlock(notice);
}

const char* ClaimName(std::int32_t code)
{
    switch (code) {
    case MJ_PENG_EXECUTE:
        return "peng";
    case MJ_CHI_EXECUTE:
        return "chi";
    case MJ_GANG_EXECUTE_A:
        return "gang on a discard";
    case MJ_GANG_EXECUTE_B:
        return "concealed gang";
    default:
        return "added gang";
    }
}

} // namespace

CTableGame::CTableGame(TableGameSettings settings, LogSink log)
    : m_settings(std::move(settings))
    , m_log(std::move(log))
    , m_random(m_settings.seed.value_or(0))
{
    // Without a set seed the generator is seeded from random bytes; with one, the run of the
    // shuffles can be repeated. The bots' choices are handed the same generator, so a different
    // course of play may change the shuffles that follow.
    if (!m_settings.seed) {
        std::uint64_t seed = 0;
        platform::FillRandomBytes(&seed, sizeof seed);
        m_random.Seed(seed);
    }
    rules::VariantTableParams params;
    params.nTableId = m_settings.tableNo;
    m_table = std::make_unique<CServerTable>();
    m_table->nTableId = m_settings.tableNo;
    m_table->SetRandom(&m_random);
    m_table->SetDeckFolder(m_settings.deckFolder);
    for (int chair : m_settings.botChairs) {
        if (chair < 0 || chair >= kChairs)
            continue;
        Seat& seat = m_seats[static_cast<std::size_t>(chair)];
        seat.kind = SeatKind::Bot;
        seat.userId = ::BotUserId(chair);
        seat.account = AccountOf(seat.userId);
        seat.ready = true;
        seat.present = true;
    }
}

CTableGame::~CTableGame() = default;

CTableGame::Clock CTableGame::Now() const
{
    // Time stands still while frozen and goes on without a jump. Frozen at 10000 and released at
    // 14000, m_frozenFor is 4000, and at 15000 on the system clock this gives 11000. Deadlines
    // kept in this time keep what was left of them, so a deadline must not be compared with the
    // system clock.
    return (m_frozen ? m_frozenAt : platform::SystemClock().NowMs()) - m_frozenFor;
}

void CTableGame::LogClientHand(int chair)
{
    if (chair < 0 || chair >= kChairs || m_seats[static_cast<std::size_t>(chair)].kind != SeatKind::Client)
        return;
    int tiles[64];
    const int n = std::clamp(m_table->GetHandTiles(chair, tiles, 64), 0, 64);
    std::string line = "chair " + std::to_string(chair) + " holds";
    for (int i = 0; i < n; ++i)
        line += " " + std::to_string(tiles[i]);
    Log(line);
}

void CTableGame::Log(const std::string& line)
{
    if (m_log)
        m_log(line);
}

int CTableGame::ChairOf(const CServerConnection& connection) const
{
    // A connection is known by its address, not by a user id. A player who entered again has the
    // new connection in his seat, so requests from the old one find no chair. An expired weak
    // pointer locks to null and matches nothing. A connection that merely looks on gets -1 as
    // well.
    for (int c = 0; c < kChairs; ++c) {
        const Seat& seat = m_seats[static_cast<std::size_t>(c)];
        if (seat.kind == SeatKind::Client && seat.connection.lock().get() == &connection)
            return c;
    }
    return -1;
}

bool CTableGame::IsLooker(const CServerConnection& connection) const
{
    return std::any_of(m_lookers.begin(), m_lookers.end(),
        [&](const Looker& looker) { return looker.connection.lock().get() == &connection; });
}

bool CTableGame::OwnHeader(const CServerConnection& connection, const std::vector<std::uint8_t>& body) const
{
    const int chair = ChairOf(connection);
    const auto header = mjwire::ReadBlock<RequestHeader>(body);
    return chair >= 0 && header.nUserId == m_seats[static_cast<std::size_t>(chair)].userId && header.nChair == chair;
}

// ---- sending ----

void CTableGame::SendTo(
    const std::weak_ptr<CServerConnection>& to, std::int32_t code, const std::vector<std::uint8_t>& data)
{
    if (auto connection = to.lock())
        if (connection->IsOpen()) {
            if (m_settings.noticeTap)
                m_settings.noticeTap(code, SnapshotOf(*connection, -1));
            connection->SendNotice(code, data);
        }
}

void CTableGame::ToOthers(const CServerConnection* except, std::int32_t code, const std::vector<std::uint8_t>& data)
{
    for (const Seat& seat : m_seats)
        if (seat.kind == SeatKind::Client && seat.connection.lock().get() != except)
            SendTo(seat.connection, code, data);
    for (const Looker& looker : m_lookers)
        if (looker.connection.lock().get() != except)
            SendTo(looker.connection, code, data);
}

void CTableGame::ToAll(std::int32_t code, const std::vector<std::uint8_t>& data)
{
    ToOthers(nullptr, code, data);
}

void CTableGame::SendLater(const LaterReply& later, std::int32_t code, const std::vector<std::uint8_t>& data)
{
    // A dropped reply is logged under its serial but not sent, so the asking client gets no answer
    // to that request. A sent one carries the serial of the request it belongs to, which ties it
    // to that request although Request returned long before.
    if (later.dropped) {
        Log("the later reply of code " + std::to_string(code) + " to chair " + std::to_string(later.chair)
            + " dropped");
        Log(exchange_log::DroppedLine(later.serial));
        return;
    }
    if (auto connection = later.connection.lock()) {
        Log(exchange_log::ReplyLine(later.serial));
        connection->SendBytes(connection->Encode(PART_RESPONSE, later.serial, code, data, false));
    }
}

bool CTableGame::MaySeeHand(int chair, const Looker& looker) const
{
    // A permit counts for the chair the looker-on watches, by user id. StartHand empties the
    // lists, so a permit lasts for one hand at most.
    if (looker.chair != chair)
        return false;
    const auto& permitted = m_seats[static_cast<std::size_t>(chair)].permittedLookers;
    return std::find(permitted.begin(), permitted.end(), looker.userId) != permitted.end();
}

// ---- seating ----

std::optional<std::vector<std::uint8_t>> CTableGame::Enter(
    const Connection& connection, std::int32_t userId, int chair, bool lookOn)
{
    std::lock_guard guard(m_lock);
    // Three answers: no value refuses, an empty vector seats the player without a table image, and
    // a filled one is the image to send.
    if (chair < 0 || chair >= kChairs || userId == 0)
        return std::nullopt;
    Seat& seat = m_seats[static_cast<std::size_t>(chair)];
    bool hide = true;
    if (lookOn) {
        // A user who watches again gives up his former entry, and entries with dead connections go
        // too, before the limit of 64 is tested; otherwise coming back could fill the list.
        m_lookers.erase(std::remove_if(m_lookers.begin(), m_lookers.end(),
                            [&](const Looker& l) { return l.userId == userId || l.connection.expired(); }),
            m_lookers.end());
        if (m_lookers.size() >= 64)
            return std::nullopt;
        m_lookers.push_back(Looker { userId, chair, connection });
        hide = !MaySeeHand(chair, m_lookers.back());
        Log("user " + std::to_string(userId) + " watches chair " + std::to_string(chair));
    } else {
        if (seat.kind == SeatKind::Bot)
            return std::nullopt;
        // The chair of another user is kept for him while his connection is open. Once it has
        // closed, a new user may take the chair and, with rejoin false, starts with his own
        // account.
        if (seat.kind == SeatKind::Client && seat.userId != userId) {
            auto other = seat.connection.lock();
            if (other && other->IsOpen())
                return std::nullopt;
        }
        // Worked out before the seat is overwritten below, since the old user id decides it. A
        // player who comes back keeps his account with the results of earlier hands, and his ready
        // flag; for a new one the account is made from the user id.
        const bool rejoin = seat.kind == SeatKind::Client && seat.userId == userId;
        seat.kind = SeatKind::Client;
        seat.userId = userId;
        if (!rejoin)
            seat.account = AccountOf(userId);
        seat.connection = connection;
        seat.present = true;
        // Keeps TryStartHand from dealing until AfterEnter clears it, so that no start record goes
        // out before the entry itself has been dealt with.
        seat.entering = true;
        seat.ready = m_settings.autoReady || (rejoin && seat.ready);
        hide = false;
        Log("user " + std::to_string(userId) + (rejoin ? " entered again at chair " : " sits at chair ")
            + std::to_string(chair));
        // The table state goes only to a player who is already in the table
        // (back at his chair, or at a hand under way): a player who newly sits
        // between hands gets none, and his client offers him the start.
        if (!rejoin && !HandRunning())
            return std::vector<std::uint8_t> {};
    }
    return SnapshotFor(chair, hide);
}

void CTableGame::AfterEnter(const Connection& connection)
{
    std::lock_guard guard(m_lock);
    if (!HandRunning()) {
        // The computer players, as the hall names them to the client.
        for (int c = 0; c < kChairs; ++c) {
            const Seat& bot = m_seats[static_cast<std::size_t>(c)];
            if (bot.kind != SeatKind::Bot)
                continue;
            std::vector<std::uint8_t> record(kUserRecordSize, 0);
            PutWord(record, 0, bot.userId);
            PutWord(record, 12, m_settings.tableNo);
            PutWord(record, 16, c);
            // The account's figures, as a server sends them for any player.
            PutWord(record, 84, bot.account.nSilver);
            PutWord(record, 88, bot.account.nLevelCode);
            PutWord(record, 92, bot.account.nScore);
            CopyText(record.data() + 36, 32, BotName(c));
            connection->SendNotice(GAME_PLAYER_SAT, record);
        }
    }
    // A looker-on has no chair and changes nothing here. For a player this call completes the
    // entry, and as he may have been the last one missing, the start is tried at once.
    if (const int chair = ChairOf(*connection); chair >= 0) {
        m_seats[static_cast<std::size_t>(chair)].entering = false;
        TryStartHand();
    }
}

std::vector<std::uint8_t> CTableGame::SnapshotFor(int chair, bool hide)
{
    // The image is sized by the table and then patched: the quit counts are kept in this class, so
    // they are written after FillSnapshot has filled the buffer. Chair 2 has its count 8 bytes
    // into nVariantWords.
    std::vector<std::uint8_t> snapshot(static_cast<std::size_t>(m_table->GetSnapshotSize()));
    m_table->FillSnapshot(snapshot.data(), static_cast<int>(snapshot.size()), chair, hide ? 1 : 0);
    // The quit requests each chair made in this game.
    for (int c = 0; c < kChairs; ++c)
        PutWord(snapshot, offsetof(rules::TableSnapshotRecord, nVariantWords) + 4 * static_cast<std::size_t>(c),
            m_quitRequests[static_cast<std::size_t>(c)]);
    return snapshot;
}

void CTableGame::AnswerSnapshot(const CServerConnection& connection, int headerChair,
    const std::function<void(std::vector<std::uint8_t>)>& answer)
{
    std::lock_guard guard(m_lock);
    // Answered with the lock still held: the table's notices go out under the same lock, so if the
    // callback sends the image at once, none can slip in between, and the client can apply later
    // notices to what it got.
    answer(SnapshotOf(connection, headerChair));
}

std::vector<std::uint8_t> CTableGame::SnapshotOf(const CServerConnection& connection, int headerChair)
{
    // A seated player sees his own hand, a looker-on the chair he watches, with its hand open or
    // hidden by permit. headerChair is used just for a connection that is neither.
    const int chair = ChairOf(connection);
    if (chair >= 0)
        return SnapshotFor(chair, false);
    for (const Looker& looker : m_lookers)
        if (looker.connection.lock().get() == &connection)
            return SnapshotFor(looker.chair, !MaySeeHand(looker.chair, looker));
    // Not at the table: between hands there is nothing to hide; during one, every hand is hidden.
    const bool known = headerChair >= 0 && headerChair < kChairs;
    return SnapshotFor(known ? headerChair : -1, HandRunning());
}

void CTableGame::Ready(const Connection& connection, const std::vector<std::uint8_t>& body)
{
    std::lock_guard guard(m_lock);
    const int chair = ChairOf(*connection);
    if (chair < 0 || HandRunning())
        return;
    m_seats[static_cast<std::size_t>(chair)].ready = true;
    Log("chair " + std::to_string(chair) + " is ready");
    // The ready notice goes out before the start is tried, so the others learn of it ahead of the
    // start records it may set off.
    ToOthers(connection.get(), GAME_READY, body);
    TryStartHand();
}

void CTableGame::Leave(const Connection& connection)
{
    std::lock_guard guard(m_lock);
    m_lookers.erase(std::remove_if(m_lookers.begin(), m_lookers.end(),
                        [&](const Looker& l) { return l.connection.lock() == connection; }),
        m_lookers.end());
    const int chair = ChairOf(*connection);
    if (chair < 0)
        return;
    const Seat& seat = m_seats[static_cast<std::size_t>(chair)];
    if (HandRunning()) {
        // Leaving a running hand is a forced quit: the game is over for the table.
        const std::int32_t penalty = -8;
        ToOthers(connection.get(), GAME_OVER, GameOverNotice(seat.userId, chair, true, penalty));
        StopHand("chair " + std::to_string(chair) + " left by force");
    }
    // Comes last: the notice above needs the user id, and FreeSeat wipes the seat that the
    // reference points to.
    FreeSeat(chair);
}

void CTableGame::FreeSeat(int chair)
{
    m_seats[static_cast<std::size_t>(chair)] = Seat();
    // The next player at the chair has made no quit request yet.
    m_quitRequests[static_cast<std::size_t>(chair)] = 0;
    // While an agreed leaver is named, TryStartHand deals no hand; his going lifts that.
    if (m_agreedLeaver == chair) {
        m_agreedLeaver = -1;
        Log("chair " + std::to_string(chair) + " left as agreed");
    }
}

void CTableGame::CheckPresence()
{
    // The present flag makes a drop count once: it falls on the first tick that finds the
    // connection closed and rises again with Enter or a presence report. The seat keeps its user
    // id, so the player can come back to the same chair, and a new hand waits for him meanwhile.
    for (int c = 0; c < kChairs; ++c) {
        Seat& seat = m_seats[static_cast<std::size_t>(c)];
        if (seat.kind != SeatKind::Client || !seat.present)
            continue;
        auto connection = seat.connection.lock();
        if (connection && connection->IsOpen())
            continue;
        seat.present = false;
        Log("chair " + std::to_string(c) + " dropped");
        if (c == m_agreedLeaver) {
            // Free to go: his line's end is his leave.
            FreeSeat(c);
            continue;
        }
        if (HandRunning())
            ToOthers(connection.get(), MJ_PLAYER_PRESENCE, PresenceNotice(seat.userId, m_settings.tableNo, c, 2));
    }
    m_lookers.erase(std::remove_if(m_lookers.begin(), m_lookers.end(),
                        [](const Looker& l) {
                            auto connection = l.connection.lock();
                            return !connection || !connection->IsOpen();
                        }),
        m_lookers.end());
}

// ---- the hand ----

void CTableGame::TryStartHand()
{
    // Deals when every seat is filled, ready, done entering and, for a client, present. AfterEnter
    // and Ready call it because they may complete this, and Tick calls it again, which also
    // catches the end of the pause held in m_nextHandAt.
    if (HandRunning() || Now() < m_nextHandAt || m_agreedLeaver >= 0)
        return;
    for (const Seat& seat : m_seats)
        if (seat.kind == SeatKind::Empty || !seat.ready || seat.entering
            || (seat.kind == SeatKind::Client && !seat.present))
            return;
    StartHand();
}

void CTableGame::StartHand()
{
    rules::CGameTable& table = *m_table;
    for (int c = 0; c < kChairs; ++c) {
        const Seat& seat = m_seats[static_cast<std::size_t>(c)];
        const DWORD id = static_cast<DWORD>(seat.userId);
        // There is one user object per user id, made at the first hand and used again later; seats
        // holds a bare pointer to it. Score and silver are copied in afresh, because EndHand works
        // out the new account from the old figures in the record plus the changes.
        auto& user = table.users[id];
        if (!user) {
            user = std::make_unique<rules::TableUser>();
            user->nUserId = id;
        }
        // The hand is settled against the account, so the result's old
        // figures are the ones the hall shows.
        user->nScore = seat.account.nScore;
        user->nDeposit = seat.account.nSilver;
        table.seats[c] = user.get();
        // The quick close: a discard nobody can claim cuts the next countdown.
        table.chairFlagsA[c] |= 0x1;
        if (m_settings.depositBase > 0)
            table.chairUserFlags[c] |= kPlaysForSilver;
        else
            table.chairUserFlags[c] &= ~kPlaysForSilver;
    }
    int failedChair = -1;
    rules::StartParams params;
    params.nDepositBase = m_settings.depositBase;
    const int started = table.StartGame(failedChair, params);
    // A refused start leaves the phase at Waiting. Moving m_nextHandAt on by a second keeps Tick
    // from trying again on each call.
    if (started != 1) {
        Log("hand could not start: " + std::to_string(started) + " at chair " + std::to_string(failedChair));
        m_nextHandAt = Now() + 1000;
        return;
    }
    m_table->nThrowWait = m_settings.throwSeconds;
    m_table->nClaimWait = m_settings.claimSeconds;
    ++m_hand;
    m_held.clear();
    m_heldAddedGang.reset();
    m_laterCatch.reset();
    m_settling = false;
    m_discarder = -1;
    m_quitVotes = {};
    for (Seat& seat : m_seats)
        seat.permittedLookers.clear();
    Log("hand " + std::to_string(m_hand) + " started banker " + std::to_string(m_table->nBanker) + " dice "
        + std::to_string(m_table->nDice[0]) + " " + std::to_string(m_table->nDice[1]));
    for (int chair = 0; chair < kChairs; ++chair)
        LogClientHand(chair);
    SendStartRecords();
    const int firstTurn = std::max(m_settings.throwSeconds, m_settings.firstTurnSeconds);
    const Clock dealt = Now() + static_cast<Clock>(std::max(m_settings.dealPauseMs, 0));
    BeginTurn(m_table->GetCurrentChair(), dealt, -1, firstTurn);
    // The clients count the first turn from the end of their own deal,
    // which a shorter pause here does not wait for.
    const Clock clientsDealt = Now() + static_cast<Clock>(std::max(m_settings.clientDealMs, 0));
    // Replaces the deadline BeginTurn has just set. With a deal pause of 1000 and a client deal of
    // 6000, bots count their delay from one second on, while the deadline counts from six; a
    // longer pause here than the clients' deal moves both alike.
    m_turnDeadline = TurnDeadline(std::max(dealt, clientsDealt), firstTurn);
}

void CTableGame::SendStartRecords()
{
    const int size = m_table->GetStartRecordSize();
    // Each record is filled for its receiver: a player's with his own hand, a looker-on's with the
    // hand hidden, since the permits have just been cleared and he must be allowed anew in this
    // hand.
    const auto recordFor = [&](int chair, bool hide) {
        std::vector<std::uint8_t> record(static_cast<std::size_t>(size));
        m_table->FillStartRecord(record.data(), size, chair, hide ? 1 : 0);
        return record;
    };
    for (int c = 0; c < kChairs; ++c) {
        const Seat& seat = m_seats[static_cast<std::size_t>(c)];
        if (seat.kind == SeatKind::Client)
            SendTo(seat.connection, MJ_HAND_START, recordFor(c, false));
    }
    for (const Looker& looker : m_lookers)
        SendTo(looker.connection, MJ_HAND_START, recordFor(looker.chair, true));
}

CTableGame::Clock CTableGame::TurnDeadline(Clock startsAt, int seconds) const
{
    // 15 seconds and a grace of 2000 put the deadline 17000 ms after the start. Negative settings
    // count as zero.
    return startsAt + static_cast<Clock>(std::max(seconds, 0)) * 1000
        + static_cast<Clock>(std::max(m_settings.throwGraceMs, 0));
}

void CTableGame::BeginTurn(int chair, Clock startsAt, int drawnTile, int seconds)
{
    // drawnTile is -1 when the turn comes from a claim and not from a draw; BotTurn passes it on
    // to the bot's choice. With seconds at zero or below the usual throw time applies. m_botsActed
    // is cleared so that a bot can act once in this turn.
    m_phase = Phase::Turn;
    m_turnChair = chair;
    m_drawnTile = drawnTile;
    m_turnStart = startsAt;
    m_turnDeadline = TurnDeadline(startsAt, seconds > 0 ? seconds : m_settings.throwSeconds);
    m_botsAt = startsAt + static_cast<Clock>(m_settings.botDelayMs);
    m_botsActed = false;
}

void CTableGame::PassTurn()
{
    // The chair after the thrower has held the turn since the throw.
    m_table->BeginTurn();
    m_phase = Phase::AwaitCatch;
    m_turnChair = m_table->GetCurrentChair();
    m_held.clear();
    m_settling = false;
    const Clock now = Now();
    m_turnStart = now;
    m_turnDeadline = TurnDeadline(now, m_settings.throwSeconds);
    m_proxyCatchAt = now + kProxyCatchMs;
    m_botsAt = now + static_cast<Clock>(m_settings.botDelayMs);
    m_botsActed = false;
    if (m_laterCatch && m_laterCatch->chair == m_turnChair) {
        // Copied and cleared before the catch: Catch may find the wall empty and end the hand, and
        // StopHand would then answer the same request a second time.
        const LaterReply later = *m_laterCatch;
        m_laterCatch.reset();
        const TableReply reply = Catch(later.chair);
        SendLater(later, reply.code, reply.data);
    } else if (m_laterCatch) {
        m_laterCatch.reset();
    }
}

int CTableGame::OwnClaimBits(int chair, int tile)
{
    // Called once the tile has been drawn, so four of its shape in handCounts make a concealed
    // gang, and CanAddGangWith covers adding it to a laid peng. Just the drawn tile's shape is
    // looked at; a foursome held from before sets no bit here. A joker makes no gang.
    int bits = 0;
    rules::HuResult result {};
    if (m_table->CanHuWith(chair, tile, result, rules::hu_way::kSelfDrawn) > 0)
        bits |= rules::claim_kind::kHu;
    const int shape = rules::GetTileShape(tile, m_table->nRuleOptions);
    if (rules::IsCountableShape(shape) && !m_table->IsJoker(tile)
        && (m_table->handCounts[chair][shape] >= 4 || m_table->CanAddGangWith(chair, tile)))
        bits |= rules::claim_kind::kGang;
    return bits;
}

TableReply CTableGame::Catch(int chair)
{
    // DrawTile gives a place in the wall, not a tile, and the tile is looked up there. A place
    // outside the wall means that nothing is left: the hand ends as drawn, and the caller finds
    // the phase at Waiting.
    const int position = m_table->DrawTile(chair);
    const rules::WallSlot* slot = position >= 0 && position < static_cast<int>(m_table->wall.size())
        ? &m_table->wall[static_cast<std::size_t>(position)]
        : nullptr;
    if (!slot) {
        EndHand("drawn");
        return { MJ_REPLY_NO_TILE, {} };
    }
    const int tile = slot->nTile;
    const int bits = OwnClaimBits(chair, tile);
    Log("chair " + std::to_string(chair) + " caught " + std::to_string(tile));
    LogClientHand(chair);
    for (int c = 0; c < kChairs; ++c) {
        const Seat& seat = m_seats[static_cast<std::size_t>(c)];
        // The catcher's own client gets the notice too, which matters when a neighbour or the
        // clock caught for him and no reply goes to him. The tile id shows for him and for the
        // lookers-on he permitted; the others see kHiddenTile with the place in the wall.
        if (seat.kind == SeatKind::Client)
            SendTo(seat.connection, MJ_TILE_CAUGHT, CaughtNotice(chair, tile, position, c == chair));
    }
    for (const Looker& looker : m_lookers)
        SendTo(looker.connection, MJ_TILE_CAUGHT, CaughtNotice(chair, tile, position, MaySeeHand(chair, looker)));
    BeginTurn(chair, Now(), tile);
    return { REPLY_OK, Words({ chair, tile, position, bits }, sizeof(mjwire::ReplyBlock)) };
}

void CTableGame::Throw(int chair, int tile, const CServerConnection* thrower)
{
    (void)thrower;
    int tiles[64];
    std::fill(std::begin(tiles), std::end(tiles), -1);
    tiles[0] = tile;
    m_table->ThrowTile(chair, tiles);
    m_table->AfterThrow();
    // While claims are open the chair that plays next holds the turn: the
    // table image names it as the current chair, and the table checks its
    // chi as its own move.
    m_table->SetCurrentChair(m_table->NextChair(chair));
    m_phase = Phase::ClaimWindow;
    m_discarder = chair;
    m_windowStart = Now();
    m_botsAt = m_windowStart + static_cast<Clock>(m_settings.botDelayMs);
    m_botsActed = false;
    m_held.clear();
    m_settling = false;
    Log("chair " + std::to_string(chair) + " threw " + std::to_string(tile));
    LogClientHand(chair);
    mjwire::TileThrownBody notice {};
    notice.nUserId = m_seats[static_cast<std::size_t>(chair)].userId;
    notice.nChair = chair;
    notice.nTable = m_settings.tableNo;
    // Read after the table's own work on the throw, as the bits say what each chair may do with
    // this discard. The pass bit comes from claimState and is added to the claims, so a client
    // gets both in one word.
    for (int c = 0; c < kChairs; ++c)
        notice.nClaimBits[c] = m_table->claimFlags[c] | (m_table->claimState[c] & rules::claim_kind::kPass);
    notice.nTile = tile;
    ToAll(MJ_TILE_THROWN, BytesOfBlock(notice));
}

void CTableGame::AutoThrow(int chair)
{
    rules::ThrowRequest request {};
    request.header.nChair = chair;
    // The table proposes the tile. If the proposal is not a tile this chair holds, the first one
    // in its hand goes instead, so that a turn that has timed out still ends in a throw.
    m_table->FillAutoThrow(request);
    int tile = request.nTiles[0];
    if (!ValidTile(tile) || !m_table->HoldsTile(chair, tile))
        tile = m_table->FirstHandTile(chair);
    Log("chair " + std::to_string(chair) + " ran out of time");
    Throw(chair, tile, nullptr);
}

void CTableGame::EndHand(const std::string& how)
{
    // The steps hang together: the result record is filled while the table still holds the
    // finished hand, the accounts are worked out from it and their levels written back into it, it
    // is sent, and EndGame then closes the hand in the table.
    if (how == "drawn")
        m_table->SetDrawn(0);
    auto record = std::make_unique<rules::GameResultRecord>();
    std::memset(record.get(), 0, sizeof *record);
    m_table->FillResultRecord(*record, 0, 0);
    // The accounts after the hand: score and silver move by the result, the
    // level stays on the platform's ladder as the hall gave it.
    for (int c = 0; c < kChairs; ++c) {
        PlatformAccount& account = m_seats[static_cast<std::size_t>(c)].account;
        account.nScore = record->nOldScores[c] + record->nScoreDeltas[c];
        // Silver stops at zero: 200 with a loss of 500 leaves 0, while the score may go negative.
        // The next StartHand loads these figures into the table.
        account.nSilver = std::max(0, record->nOldDeposits[c] + record->nDepositDeltas[c]);
        record->nNewLevels[c] = account.nLevelCode;
        CopyText(record->szLevelNames[c], sizeof record->szLevelNames[c], account.levelName);
    }
    const int size = m_table->GetResultRecordSize();
    std::vector<std::uint8_t> result(static_cast<std::size_t>(size), 0);
    rules::WriteRecord(*record, result.data(), result.size(), result.size());
    ToAll(MJ_HAND_END, result);
    // Each player's whole record as the platform now keeps it.
    std::vector<std::uint8_t> scores(4 + kScoreItemSize * kChairs, 0);
    PutWord(scores, 0, kChairs);
    for (int c = 0; c < kChairs; ++c) {
        const Seat& seat = m_seats[static_cast<std::size_t>(c)];
        const std::size_t item = 4 + kScoreItemSize * static_cast<std::size_t>(c);
        PutWord(scores, item + 16, seat.userId);
        PutWord(scores, item + 24, seat.account.nScore);
        PutWord(scores, item + 28, seat.account.nSilver);
        PutWord(scores, item + 32, seat.account.nLevelCode);
        CopyText(scores.data() + item + 36, 16, seat.account.levelName);
    }
    ToAll(GAME_SCORES, scores);
    const int winner = record->nWinner;
    Log("hand " + std::to_string(m_hand) + " ended "
        + (how == "drawn" || winner < 0 ? std::string("drawn") : "winner " + std::to_string(winner)));
    m_table->EndGame(*record, 0);
    StopHand("");
}

void CTableGame::StopHand(const std::string& why)
{
    // With a reason the hand was broken off without a result, so the table is reset here; EndHand
    // passes none, as it has closed the hand by EndGame.
    if (!why.empty()) {
        Log("hand " + std::to_string(m_hand) + " stopped: " + why);
        m_table->Reset(false);
    }
    m_phase = Phase::Waiting;
    m_turnChair = -1;
    m_held.clear();
    m_heldAddedGang.reset();
    m_quitVotes = {};
    // An early catch still waiting gets its answer now, as no window will close for it any more.
    if (m_laterCatch) {
        SendLater(*m_laterCatch, MJ_REPLY_NO_TILE, {});
        m_laterCatch.reset();
    }
    for (Seat& seat : m_seats)
        if (seat.kind == SeatKind::Client)
            seat.ready = m_settings.autoReady;
    m_nextHandAt = Now() + static_cast<Clock>(m_settings.nextHandPauseMs);
}

// ---- claims ----

std::vector<std::uint8_t> CTableGame::Replacement(int chair, int& wallIndex)
{
    // DrawFromTail gives the tile and not a place, the other way round from DrawTile. wallIndex is
    // -1 when no tile is left, which PlaceGang takes as the end of the hand. The drawn tile is
    // stored for the bot's next choice, so BeginTurn, which resets it, has to run before this.
    const int tile = m_table->DrawFromTail(chair);
    wallIndex = ValidTile(tile) ? m_table->FindWallIndex(tile) : -1;
    if (wallIndex < 0)
        return Words({ chair, -1, -1, 0 }, sizeof(mjwire::ReplyBlock));
    m_drawnTile = tile;
    return Words({ chair, tile, wallIndex, OwnClaimBits(chair, tile) }, sizeof(mjwire::ReplyBlock));
}

TableReply CTableGame::ApplyClaim(std::int32_t code, const ClaimRequest& request, const CServerConnection* from)
{
    // The request has been checked by now and is not checked again. The order matters: the table
    // takes the claim first, the other held claims and the early catch fall away, the turn passes
    // to the claimer, and then a gang draws its replacement in PlaceGang. A peng or chi draws
    // nothing and goes on to the throw.
    const int chair = request.header.nChair;
    std::int32_t placed = MJ_PENG_PLACED;
    switch (code) {
    case MJ_PENG_EXECUTE:
        m_table->ApplyPeng(request);
        break;
    case MJ_CHI_EXECUTE:
        m_table->ApplyChi(request);
        placed = MJ_CHI_PLACED;
        break;
    default:
        m_table->ApplyGang(request);
        placed = MJ_GANG_PLACED_A;
        break;
    }
    Log("chair " + std::to_string(chair) + " " + ClaimName(code) + " " + std::to_string(request.nTile) + " from "
        + std::to_string(request.nOtherChair));
    LogClientHand(chair);
    m_held.clear();
    m_settling = false;
    if (m_laterCatch) {
        // The discard is taken: the chair that wanted to catch has nothing to catch.
        SendLater(*m_laterCatch, MJ_REPLY_NO_TILE, {});
        m_laterCatch.reset();
    }
    BeginTurn(chair, Now(), -1);
    if (code == MJ_GANG_EXECUTE_A)
        return PlaceGang(chair, placed, request, from);
    const std::vector<std::uint8_t> body = BytesOfBlock(ClaimBodyOf(request));
    ToOthers(from, placed, body);
    return { REPLY_OK, body };
}

TableReply CTableGame::PlaceGang(
    int chair, std::int32_t placed, const ClaimRequest& request, const CServerConnection* from)
{
    // The notice is finished by Replacement, which puts in the place in the wall; the tile itself
    // goes into the reply alone, so the other players learn where the replacement came from but
    // not what it is.
    mjwire::ClaimBody notice = ClaimBodyOf(request);
    std::vector<std::uint8_t> reply = Replacement(chair, notice.nWallIndex);
    // The hand with its replacement, as the melding chair's client shows it
    // once the reply is in.
    LogClientHand(chair);
    ToOthers(from, placed, BytesOfBlock(notice));
    if (notice.nWallIndex < 0)
        EndHand("drawn");
    return { REPLY_OK, reply };
}

bool CTableGame::StrongerClaimUnanswered() const
{
    // Makes no comparison of rank: any chair that still has claim bits and has no claim held
    // counts as unanswered, so the window waits for it unless the time is up.
    for (int c = 0; c < kChairs; ++c) {
        const bool held = std::any_of(m_held.begin(), m_held.end(), [c](const HeldClaim& h) { return h.chair == c; });
        if (!held && m_table->claimFlags[c] != 0)
            return true;
    }
    return false;
}

TableReply CTableGame::ExecuteClaim(std::int32_t code, ClaimRequest request, const CServerConnection* from, bool bot)
{
    // A claim ends in one of three ways: refused, held until the window closes, or laid at once.
    // The Check calls decide whether it is valid, the Hold calls whether it has to wait. During
    // settling nothing is held again, so the first valid claim to arrive is laid.
    if (m_phase != Phase::ClaimWindow)
        return { MJ_REPLY_THROW_REFUSED, {} };
    const int chair = request.header.nChair;
    if (request.nOtherChair != m_discarder)
        return { MJ_REPLY_THROW_REFUSED, {} };
    rules::CVariantTable& table = *m_table;
    int valid = 0;
    int held = 0;
    switch (code) {
    case MJ_PENG_EXECUTE:
        valid = table.CheckPeng(request);
        held = valid && !m_settling ? table.HoldPeng(request) : 0;
        break;
    case MJ_CHI_EXECUTE:
        valid = table.CheckChi(request);
        held = valid && !m_settling ? table.HoldChi(request) : 0;
        break;
    default:
        // Word 3 is the kind of gang, 1 for a discard; it is set here, whatever the sender wrote.
        request.nWords[3] = 1;
        valid = table.CheckGang(request);
        held = valid && !m_settling ? table.HoldGang(request) : 0;
        break;
    }
    // A chair has one held claim at most: a new one replaces the old, and even a refused one
    // removes it.
    m_held.erase(std::remove_if(m_held.begin(), m_held.end(), [chair](const HeldClaim& h) { return h.chair == chair; }),
        m_held.end());
    if (!valid) {
        Log("chair " + std::to_string(chair) + " " + ClaimName(code) + " refused");
        return { MJ_REPLY_THROW_REFUSED, {} };
    }
    if (held) {
        m_held.push_back(HeldClaim { chair, code, request, bot });
        Log("chair " + std::to_string(chair) + " " + ClaimName(code) + " held");
        return { MJ_REPLY_ACCEPTED, {} };
    }
    return ApplyClaim(code, request, from);
}

TableReply CTableGame::AnnounceGang(ClaimRequest request, const CServerConnection* from)
{
    (void)from;
    const int chair = request.header.nChair;
    // Kind 1 is a gang on a discard and needs the claim window; kind 2 adds to a laid peng and
    // needs the chair's own turn. Announcing lays nothing down: that comes with ExecuteClaim or
    // OwnGang.
    const int kind = rules::GangKindOf(request);
    const bool ownTurn = m_phase == Phase::Turn && m_turnChair == chair;
    if ((kind == 1 && m_phase != Phase::ClaimWindow) || (kind == 2 && !ownTurn) || (kind != 1 && kind != 2)
        || !m_table->CheckGangAnnounce(request))
        return { MJ_REPLY_THROW_REFUSED, {} };
    m_table->AnnounceGang(request);
    int robbers[8] = {};
    const int count = m_table->CollectClaims(request, robbers);
    // The table collects the announcement as the notice lays it out: the
    // chair, the chair robbed, the tile, the kind, each chair's claim bits.
    mjwire::GangAnnouncedBody announced { robbers[0], robbers[1], robbers[2], robbers[3], {} };
    std::copy(robbers + 4, robbers + 4 + kChairs, std::begin(announced.nClaimBits));
    const std::vector<std::uint8_t> notice = BytesOfBlock(announced);
    Log("chair " + std::to_string(chair) + " announced a gang of " + std::to_string(request.nTile));
    ToAll(MJ_GANG_ANNOUNCED, notice);
    // The robbing window opens just for an added gang that somebody may claim. With no claimant
    // the phase stays Turn, and OwnGang can lay the gang straight away.
    if (kind == 2 && count > 0) {
        m_phase = Phase::RobWindow;
        m_announcedGang = request;
        for (int i = 0; i < kChairs; ++i)
            m_robbers[static_cast<std::size_t>(i)] = announced.nClaimBits[i] == rules::claim_kind::kHu;
        m_windowStart = Now();
        m_botsAt = m_windowStart + static_cast<Clock>(m_settings.botDelayMs);
        m_botsActed = false;
        m_settling = false;
        m_heldAddedGang.reset();
    }
    std::vector<std::uint8_t> reply = notice;
    reply.resize(sizeof(mjwire::GangReplyBlock), 0);
    return { REPLY_OK, reply };
}

TableReply CTableGame::OwnGang(std::int32_t code, ClaimRequest request, const CServerConnection* from, bool bot)
{
    const int chair = request.header.nChair;
    request.nOtherChair = chair;
    rules::CVariantTable& table = *m_table;
    if (code == MJ_GANG_EXECUTE_B) {
        // A concealed gang is laid at once, with no window for the others; an added gang may come
        // in the chair's turn or in the window its own announcement opened.
        if (m_phase != Phase::Turn || m_turnChair != chair || !table.CheckConcealedGang(request))
            return { MJ_REPLY_THROW_REFUSED, {} };
        table.ApplyConcealedGang(request);
    } else {
        request.nWords[3] = 2;
        const bool inRobWindow = m_phase == Phase::RobWindow && m_announcedGang.header.nChair == chair;
        if (!(m_phase == Phase::Turn && m_turnChair == chair) && !inRobWindow)
            return { MJ_REPLY_THROW_REFUSED, {} };
        if (!table.CheckAddGang(request))
            return { MJ_REPLY_THROW_REFUSED, {} };
        // Held until the window closes; when it has, m_settling is set and the same request, sent
        // again by the client or repeated for a bot, is no longer held.
        if (inRobWindow && !m_settling && table.HoldAddGang(request)) {
            m_heldAddedGang = HeldClaim { chair, code, request, bot };
            Log("chair " + std::to_string(chair) + " added gang held");
            return { MJ_REPLY_ACCEPTED, {} };
        }
        table.ApplyAddGang(request);
        m_heldAddedGang.reset();
        m_settling = false;
    }
    Log("chair " + std::to_string(chair) + " " + ClaimName(code) + " " + std::to_string(request.nTile));
    LogClientHand(chair);
    // Saved because BeginTurn overwrites it. With 15 seconds to throw and no grace, a gang at
    // 12000 gives 27000; if the old deadline was 40000, the bonus makes it 43000 and that later
    // one holds.
    const Clock deadlineBefore = m_turnDeadline;
    BeginTurn(chair, Now(), -1);
    if (code == MJ_GANG_EXECUTE_B)
        m_turnDeadline = std::max(m_turnDeadline, deadlineBefore + kConcealedGangBonusMs);
    return PlaceGang(chair, code == MJ_GANG_EXECUTE_B ? MJ_GANG_PLACED_B : MJ_GANG_PLACED_C, request, from);
}

TableReply CTableGame::Hu(ClaimRequest request)
{
    // Each way of winning has its phase: a self-drawn win the chair's own turn, naming itself as
    // the other chair; a robbed gang the robbing window; a discard or the ten honours the claim
    // window. A way not listed stays refused.
    const int chair = request.header.nChair;
    const int way = rules::HuWayOf(request);
    bool allowed = false;
    if (way == rules::hu_way::kSelfDrawn)
        allowed = m_phase == Phase::Turn && m_turnChair == chair && request.nOtherChair == chair;
    else if (way == rules::hu_way::kRobGang)
        allowed = m_phase == Phase::RobWindow;
    else if (way == rules::hu_way::kTenHonours || way == rules::hu_way::kDiscard)
        allowed = m_phase == Phase::ClaimWindow;
    if (!allowed || !ValidTile(request.nTile) || !m_table->CheckHuClaim(request) || m_table->ResolveHu(request) <= 0) {
        Log("chair " + std::to_string(chair) + " hu refused");
        return { MJ_REPLY_THROW_REFUSED, {} };
    }
    m_table->GetHuWayFlags(0);
    Log("chair " + std::to_string(chair) + " hu on " + std::to_string(request.nTile));
    EndHand("won");
    return { REPLY_OK, {} };
}

void CTableGame::BotsClaim()
{
    rules::CVariantTable& table = *m_table;
    for (int c = 0; c < kChairs; ++c) {
        // A claim laid for one bot ends the window, so the phase is looked at before each chair.
        if (m_phase != Phase::ClaimWindow)
            return;
        const Seat& seat = m_seats[static_cast<std::size_t>(c)];
        const bool forBot = seat.kind == SeatKind::Bot;
        if (!forBot || table.claimFlags[c] == 0)
            continue;
        const BotClaim claim = CBotPlayer::OnDiscard(table.claimFlags[c], m_random);
        const int tile = table.discards[m_discarder].empty() ? -1 : table.discards[m_discarder].back();
        ClaimRequest request {};
        request.header.nUserId = seat.userId;
        request.header.nTable = m_settings.tableNo;
        request.header.nChair = c;
        request.nOtherChair = m_discarder;
        request.nTile = tile;
        int hand[64];
        const int held = table.GetHandTiles(c, hand, 64);
        int out[64];
        if (claim.kind == BotClaim::Hu) {
            request.nWords[0] = c == m_discarder ? rules::hu_way::kTenHonours : rules::hu_way::kDiscard;
            Hu(request);
            return;
        }
        if (claim.kind == BotClaim::Gang
            && rules::CanGang(hand, held, tile, table.nJokerTile, table.nJokerTile2, table.nRuleOptions, out)) {
            std::copy(out, out + 3, request.nWords);
            request.nWords[3] = 1;
            AnnounceGang(request, nullptr);
            ExecuteClaim(MJ_GANG_EXECUTE_A, request, nullptr, true);
            continue;
        }
        if (claim.kind != BotClaim::Pass
            && rules::CanPeng(hand, held, tile, table.nJokerTile, table.nJokerTile2, table.nRuleOptions, out)) {
            std::copy(out, out + 2, request.nWords);
            request.nWords[2] = -1;
            ToAll(MJ_PENG_ANNOUNCED, BytesOfBlock(ClaimBodyOf(request)));
            ExecuteClaim(MJ_PENG_EXECUTE, request, nullptr, true);
            continue;
        }
        // Reached for a pass or when no claim could be formed: the chair is marked done, so that
        // the window need not run its full time for a bot.
        table.MarkChairDone(c);
    }
}

void CTableGame::RestartClaimWindow()
{
    // With 10 seconds to claim, a chi announced after 6 seconds lets the window run to 16. Both
    // clocks have to move together, this class's and the table's, or the holds would end before
    // the window.
    m_windowStart = Now();
    // The table's holds count from the throw: from the restart now.
    m_table->dwLastThrowTick = m_table->Now();
}

void CTableGame::AdvanceClaimWindow()
{
    // Runs in this order: the bots claim once, then held claims are settled, and then the window
    // closes if it may. It is called from Tick and from an early catch, and a stage may itself end
    // the window, hence the checks of the phase.
    const Clock now = Now();
    if (!m_botsActed && now >= m_botsAt) {
        m_botsActed = true;
        BotsClaim();
        if (m_phase != Phase::ClaimWindow)
            return;
    }
    const Clock claimMs = static_cast<Clock>(m_settings.claimSeconds) * 1000;
    const Clock elapsed = now - m_windowStart;
    if (!m_held.empty()) {
        // Closes early when no other chair is left to answer. m_settling turns off holding, so
        // valid claims executed from here on are laid directly.
        if (!m_settling && (elapsed >= claimMs || !StrongerClaimUnanswered())) {
            // The held claims may go ahead: the clients execute again, the bots here.
            m_settling = true;
            m_settleDeadline = now + kSettleMs;
            Log("claim window closed with held claims");
            ToAll(MJ_CLAIM_CLOSED, {});
            // A copy, because ExecuteClaim erases from m_held while the loop runs. The first bot
            // claim laid moves the phase on and the rest are skipped.
            const std::vector<HeldClaim> held = m_held;
            for (const HeldClaim& claim : held)
                if (claim.bot && m_phase == Phase::ClaimWindow)
                    ExecuteClaim(claim.code, claim.request, nullptr, true);
        }
        // Clients get kSettleMs to send their claim again; a claim not repeated by then is
        // dropped.
        if (m_settling && now >= m_settleDeadline)
            m_held.clear();
        if (!m_held.empty() || m_phase != Phase::ClaimWindow)
            return;
    }
    bool anyBits = false;
    // heldPriority counts as well as the claim bits, so a table that still has a claim on hold
    // keeps the window open until its time is up.
    for (int c = 0; c < kChairs; ++c)
        anyBits = anyBits || m_table->claimFlags[c] != 0 || m_table->heldPriority[c] != 0;
    if (elapsed >= claimMs || !anyBits) {
        Log("claim window of chair " + std::to_string(m_discarder) + " closed");
        PassTurn();
    }
}

void CTableGame::AdvanceRobWindow()
{
    const Clock now = Now();
    rules::CVariantTable& table = *m_table;
    const ClaimRequest gang = m_announcedGang;
    if (!m_botsActed && now >= m_botsAt) {
        m_botsActed = true;
        // Bots answer once. A win ends the hand and with it the loop; a refused one is marked as
        // done, so that the window does not wait for that bot.
        for (int c = 0; c < kChairs && m_phase == Phase::RobWindow; ++c) {
            const Seat& seat = m_seats[static_cast<std::size_t>(c)];
            if (seat.kind != SeatKind::Bot || !m_robbers[static_cast<std::size_t>(c)] || table.answered[c])
                continue;
            ClaimRequest hu {};
            hu.header.nUserId = seat.userId;
            hu.header.nChair = c;
            hu.nOtherChair = gang.header.nChair;
            hu.nTile = gang.nTile;
            hu.nWords[0] = rules::hu_way::kRobGang;
            hu.nWords[1] = 2;
            if (Hu(hu).code != REPLY_OK)
                table.MarkChairDone(c);
        }
        if (m_phase != Phase::RobWindow)
            return;
    }
    // Just the chairs marked as robbers are waited for. With all of them answered the window
    // closes before its time.
    bool unanswered = false;
    for (int c = 0; c < kChairs; ++c)
        unanswered = unanswered || (m_robbers[static_cast<std::size_t>(c)] && !table.answered[c]);
    const Clock claimMs = static_cast<Clock>(m_settings.claimSeconds) * 1000;
    if (!m_settling && (now - m_windowStart >= claimMs || !unanswered)) {
        m_settling = true;
        m_settleDeadline = now + kSettleMs;
        m_robClosedAt = now;
        Log("robbing window of chair " + std::to_string(gang.header.nChair) + " closed");
        ToAll(MJ_CLAIM_CLOSED, {});
        if (m_heldAddedGang && m_heldAddedGang->bot)
            OwnGang(MJ_GANG_EXECUTE_C, m_heldAddedGang->request, nullptr, true);
    }
    // A client whose gang was held has kSettleMs to send it again; with no gang held there is
    // nothing to wait for and the turn resumes in this same call.
    if (m_phase == Phase::RobWindow && m_settling && (now >= m_settleDeadline || !m_heldAddedGang)) {
        // Nobody robbed and no gang came: the chair goes on with its turn,
        // which its client counts again, with the throw time, from the
        // window's close on, as it does when its gang is laid there.
        m_heldAddedGang.reset();
        m_settling = false;
        m_phase = Phase::Turn;
        m_turnDeadline = std::max(m_turnDeadline, TurnDeadline(m_robClosedAt, m_settings.throwSeconds));
    }
}

void CTableGame::BotTurn(int chair)
{
    const Seat& seat = m_seats[static_cast<std::size_t>(chair)];
    // A bot's turn ends in a win, a gang or a throw. A win or gang that is refused falls through
    // to the throw at the end, so the bot does not stall the table.
    const ::BotTurn turn = CBotPlayer::OnTurn(*m_table, chair, m_drawnTile, m_random);
    ClaimRequest request {};
    request.header.nUserId = seat.userId;
    request.header.nTable = m_settings.tableNo;
    request.header.nChair = chair;
    request.nOtherChair = chair;
    request.nTile = turn.tile;
    if (turn.kind == ::BotTurn::SelfHu) {
        request.nWords[0] = rules::hu_way::kSelfDrawn;
        if (Hu(request).code == REPLY_OK)
            return;
    } else if (turn.kind == ::BotTurn::ConcealedGang || turn.kind == ::BotTurn::AddedGang) {
        const std::uint32_t opts = m_table->nRuleOptions;
        const int shape = rules::GetTileShape(turn.tile, opts);
        int n = 0;
        if (turn.kind == ::BotTurn::ConcealedGang) {
            int hand[64];
            const int held = m_table->GetHandTiles(chair, hand, 64);
            for (int i = 0; i < held && n < 3; ++i)
                if (hand[i] != turn.tile && rules::GetTileShape(hand[i], opts) == shape)
                    request.nWords[n++] = hand[i];
        } else {
            // The three tiles of the laid peng go into the words and n ends at 3; with no such
            // peng it stays 0 and OwnGang is not tried.
            for (const rules::TableMeld& meld : m_table->pengMelds[chair])
                if (rules::GetTileShape(meld.nTiles[0], opts) == shape)
                    for (n = 0; n < 3; ++n)
                        request.nWords[n] = meld.nTiles[n];
            request.nWords[3] = 2;
            if (AnnounceGang(request, nullptr).code == REPLY_OK && m_phase == Phase::RobWindow) {
                // Noted as held without asking OwnGang first: the robbers have to answer, and
                // AdvanceRobWindow lays it when the window closes.
                m_heldAddedGang = HeldClaim { chair, MJ_GANG_EXECUTE_C, request, true };
                return;
            }
        }
        if (n == 3
            && OwnGang(turn.kind == ::BotTurn::ConcealedGang ? MJ_GANG_EXECUTE_B : MJ_GANG_EXECUTE_C, request, nullptr,
                   true)
                    .code
                == REPLY_OK)
            return;
    }
    if (m_phase != Phase::Turn || m_turnChair != chair)
        return;
    Throw(chair, CBotPlayer::TileToThrow(*m_table, chair), nullptr);
}

bool CTableGame::IsHandRunning() const
{
    std::lock_guard guard(m_lock);
    return HandRunning();
}

void CTableGame::SetFrozen(bool frozen)
{
    std::lock_guard guard(m_lock);
    if (frozen == m_frozen)
        return;
    // The system clock itself, not Now(), which has the frozen time taken off already; the length
    // of the freeze is added to m_frozenFor on release.
    const Clock wall = platform::SystemClock().NowMs();
    if (frozen)
        m_frozenAt = wall;
    else
        m_frozenFor += wall - m_frozenAt;
    m_frozen = frozen;
    Log(frozen ? "the table's clock stands still" : "the table's clock runs again");
}

void CTableGame::Tick()
{
    std::lock_guard guard(m_lock);
    if (m_frozen)
        return;
    CheckPresence();
    SendDueQuitAnswers();
    if (!HandRunning()) {
        TryStartHand();
        return;
    }
    const Clock now = Now();
    // Bounded: each step ends a turn or a window, or waits for time.
    for (int step = 0; step < 8 && HandRunning(); ++step) {
        // The phase and the chair before the step show whether anything moved. After a time-out
        // several steps can follow in one tick, such as a throw, a window nobody can use and the
        // pass to the next chair; when neither changes, the rest is a matter of time.
        const Phase before = m_phase;
        const int chairBefore = m_turnChair;
        const bool botChair = m_turnChair >= 0 && m_seats[static_cast<std::size_t>(m_turnChair)].kind == SeatKind::Bot;
        switch (m_phase) {
        case Phase::Turn:
            if (botChair && !m_botsActed && now >= m_botsAt) {
                m_botsActed = true;
                BotTurn(m_turnChair);
            } else if (!botChair && now >= m_turnDeadline) {
                AutoThrow(m_turnChair);
            }
            break;
        case Phase::AwaitCatch:
            if (botChair && now >= m_botsAt) {
                Catch(m_turnChair);
            } else if (!botChair && now >= m_turnDeadline) {
                // A silent or absent client: caught and thrown for at once.
                const int chair = m_turnChair;
                Log("chair " + std::to_string(chair) + " ran out of time to catch");
                // The catch can end the hand on an empty wall, so the throw is made only if the
                // chair did get its turn.
                if (Catch(chair).code == REPLY_OK && m_phase == Phase::Turn)
                    AutoThrow(chair);
            }
            break;
        case Phase::ClaimWindow:
            AdvanceClaimWindow();
            break;
        case Phase::RobWindow:
            AdvanceRobWindow();
            break;
        case Phase::Waiting:
            break;
        }
        if (m_phase == before && m_turnChair == chairBefore)
            break;
    }
}

void CTableGame::Inspect(const std::function<void(CServerTable&)>& look)
{
    std::lock_guard guard(m_lock);
    look(*m_table);
}

bool CTableGame::CloseSeatedClient(int chair)
{
    std::lock_guard guard(m_lock);
    if (chair < 0 || chair >= kChairs)
        return false;
    const Seat& seat = m_seats[static_cast<std::size_t>(chair)];
    auto connection = seat.kind == SeatKind::Client ? seat.connection.lock() : nullptr;
    if (!connection || !connection->IsOpen())
        return false;
    Log("closing the connection of chair " + std::to_string(chair));
    // Only a shutdown: the reader thread sees the end and goes by itself.
    connection->Close();
    return true;
}

// ---- requests ----

std::optional<TableReply> CTableGame::Request(const Connection& connection, std::int32_t code, std::int32_t serial,
    bool wantResponse, const std::vector<std::uint8_t>& body, bool dropLaterReply)
{
    std::lock_guard guard(m_lock);
    const auto bad = [&](const std::string& why) -> std::optional<TableReply> {
        Log("request " + std::to_string(code) + " refused: " + why);
        return TableReply { kReplyBadRequest, {} };
    };
    // A throw's body has its own check; for any other code the size has to match exactly, and a
    // code without a fixed size is refused. This comes before the handlers, which read their
    // blocks straight from the body.
    if (code == MJ_THROW) {
        if (!mjwire::IsThrowBody(body))
            return bad("a throw body of " + std::to_string(body.size()) + " bytes");
    } else {
        const auto size = mjwire::FixedBodySize(code);
        if (!size || body.size() != *size)
            return bad("a body of " + std::to_string(body.size()) + " bytes");
    }
    if (IsLooker(*connection) && ChairOf(*connection) < 0) {
        // A looker-on only asks to see the hand it watches.
        if (code != MJ_KANPAI_ASK)
            return bad("from a looker-on");
        OnLookerRequests(connection, body);
        return wantResponse ? std::optional<TableReply>(TableReply { REPLY_OK, {} }) : std::nullopt;
    }
    if (ChairOf(*connection) < 0)
        return bad("from a connection without a chair");
    std::optional<TableReply> reply;
    switch (code) {
    case MJ_THROW:
        reply = OnThrow(connection, body);
        break;
    case MJ_CATCH:
        reply = OnCatch(connection, serial, wantResponse, body, dropLaterReply);
        break;
    case MJ_PASS:
    case MJ_PENG_ANNOUNCE:
    case MJ_CHI_ANNOUNCE:
    case MJ_GANG_ANNOUNCE:
    case MJ_PENG_EXECUTE:
    case MJ_CHI_EXECUTE:
    case MJ_GANG_EXECUTE_A:
    case MJ_GANG_EXECUTE_B:
    case MJ_GANG_EXECUTE_C:
    case MJ_HU:
    case MJ_FLOWER:
        reply = OnClaim(connection, code, body);
        break;
    default:
        // The handlers above check the header themselves, since a throw or catch may name a
        // neighbour's chair; for the rest it has to be the sender's own. These codes leave reply
        // empty.
        if (!OwnHeader(*connection, body))
            return bad("the header names another chair");
        OnPlayerWords(connection, code, body);
        break;
    }
    if (!wantResponse)
        return std::nullopt;
    return reply;
}

std::optional<TableReply> CTableGame::OnThrow(const Connection& connection, const std::vector<std::uint8_t>& body)
{
    const int sender = ChairOf(*connection);
    const std::int32_t senderUser = m_seats[static_cast<std::size_t>(sender)].userId;
    const auto request = mjwire::ReadBlock<mjwire::ThrowBody>(body);
    if (request.nAuto == 1) {
        // The next client throws for the chair before it, once that chair's time is up.
        const int chair = request.header.nChair;
        // The header names the chair served, the inner fields the sender. That chair is one number
        // above the sender's, wrapping round: with four chairs, chair 3 throws for chair 0. All
        // four values must fit the seats.
        const bool named = chair == (sender + 1) % kChairs && request.nChair == sender && request.nUserId == senderUser
            && request.header.nUserId == m_seats[static_cast<std::size_t>(chair)].userId;
        if (!named)
            return TableReply { kReplyBadRequest, {} };
        // The deadline is checked by this table's clock and not the client's. The tile in the
        // request is ignored: AutoThrow chooses it.
        if (m_phase != Phase::Turn || m_turnChair != chair || Now() < m_turnDeadline)
            return TableReply { MJ_REPLY_THROW_REFUSED, {} };
        AutoThrow(chair);
        return TableReply { REPLY_OK, {} };
    }
    if (!OwnHeader(*connection, body))
        return TableReply { kReplyBadRequest, {} };
    const int tile = request.nTiles[0];
    int tiles[64];
    int out[64];
    std::fill(std::begin(tiles), std::end(tiles), -1);
    tiles[0] = tile;
    // The order of the tests protects the later ones: the phase and chair, then the table's own
    // state, then the tile's range before the table looks it up in the hand.
    const bool mayThrow = m_phase == Phase::Turn && m_turnChair == sender && (m_table->nState & state::kMustThrow)
        && request.nTileCount >= 1 && ValidTile(tile) && m_table->HoldsTile(sender, tile)
        && m_table->CheckThrow(sender, tiles, 0, 0, out);
    if (!mayThrow) {
        Log("chair " + std::to_string(sender) + " throw of " + std::to_string(tile) + " refused");
        return TableReply { MJ_REPLY_THROW_REFUSED, {} };
    }
    Throw(sender, tile, connection.get());
    return TableReply { REPLY_OK, {} };
}

std::optional<TableReply> CTableGame::OnCatch(const Connection& connection, std::int32_t serial, bool wantResponse,
    const std::vector<std::uint8_t>& body, bool dropLaterReply)
{
    const int sender = ChairOf(*connection);
    const std::int32_t senderUser = m_seats[static_cast<std::size_t>(sender)].userId;
    const auto request = mjwire::ReadBlock<mjwire::CatchBody>(body);
    // As with a proxy throw, the inner fields name the sender and the header the chair that
    // catches.
    if (request.nChair != sender || request.nUserId != senderUser)
        return TableReply { kReplyBadRequest, {} };
    const int chair = request.header.nChair;
    if (chair != sender) {
        const bool named = chair == (sender + 1) % kChairs
            && request.header.nUserId == m_seats[static_cast<std::size_t>(chair)].userId;
        if (!named)
            return TableReply { kReplyBadRequest, {} };
        if (m_phase != Phase::AwaitCatch || m_turnChair != chair || Now() < m_proxyCatchAt)
            return TableReply { MJ_REPLY_THROW_REFUSED, {} };
        Log("chair " + std::to_string(sender) + " catches for chair " + std::to_string(chair));
        // The sender gets a bare OK: Catch's reply holds the neighbour's tile, which he must not
        // learn.
        Catch(chair);
        return TableReply { REPLY_OK, {} };
    }
    if (request.header.nUserId != senderUser)
        return TableReply { kReplyBadRequest, {} };
    if (m_phase == Phase::AwaitCatch && m_turnChair == sender)
        return Catch(sender);
    // An early catch has to wait for the claims, and it is kept just when a response was asked
    // for, as the tile comes in that response.
    if (m_phase == Phase::ClaimWindow && m_table->NextChair(m_discarder) == sender && wantResponse) {
        // Early: answered once the window has closed.
        m_laterCatch = LaterReply { connection, serial, sender, dropLaterReply };
        Log("chair " + std::to_string(sender) + " catches early");
        // The request is stored first, because this may close the window at once, and PassTurn
        // then catches and sends the later reply. Hence no value is returned either way.
        AdvanceClaimWindow();
        return std::nullopt;
    }
    Log("chair " + std::to_string(sender) + " catch refused");
    return TableReply { MJ_REPLY_THROW_REFUSED, {} };
}

std::optional<TableReply> CTableGame::OnClaim(
    const Connection& connection, std::int32_t code, const std::vector<std::uint8_t>& body)
{
    if (!OwnHeader(*connection, body))
        return TableReply { kReplyBadRequest, {} };
    const int chair = ChairOf(*connection);
    ClaimRequest request = ClaimOf(body);
    // Every tile a request names is checked against the deck before the table sees it.
    const int namedTiles = code == MJ_GANG_EXECUTE_A || code == MJ_GANG_EXECUTE_B || code == MJ_GANG_EXECUTE_C
            || code == MJ_GANG_ANNOUNCE
        ? 3
        : (code == MJ_PENG_EXECUTE || code == MJ_CHI_EXECUTE ? 2 : 0);
    const bool tilesValid = std::all_of(request.nWords, request.nWords + namedTiles, ValidTile);
    switch (code) {
    case MJ_PASS:
        // Outside a window a pass changes nothing and is still answered with OK, so one that
        // arrives late is not an error.
        if (m_phase == Phase::ClaimWindow || m_phase == Phase::RobWindow) {
            m_table->MarkChairDone(chair);
            Log("chair " + std::to_string(chair) + " passes");
        }
        return TableReply { REPLY_OK, {} };
    case MJ_PENG_ANNOUNCE:
        if (m_phase != Phase::ClaimWindow || chair == m_discarder)
            return TableReply { MJ_REPLY_THROW_REFUSED, {} };
        ToAll(MJ_PENG_ANNOUNCED, body);
        return TableReply { REPLY_OK, {} };
    case MJ_CHI_ANNOUNCE:
        // Every client counts the claim time again from a chi's
        // announcement: only a chair that may chi, while the window is open.
        if (m_phase != Phase::ClaimWindow || m_settling || (m_table->claimFlags[chair] & rules::claim_kind::kChi) == 0)
            return TableReply { MJ_REPLY_THROW_REFUSED, {} };
        ToAll(MJ_CHI_ANNOUNCED, body);
        RestartClaimWindow();
        Log("chair " + std::to_string(chair) + " announced a chi: the claim window of chair "
            + std::to_string(m_discarder) + " starts again");
        return TableReply { REPLY_OK, {} };
    case MJ_GANG_ANNOUNCE:
        if (!ValidTile(request.nTile) || !tilesValid)
            return TableReply { MJ_REPLY_THROW_REFUSED, {} };
        return AnnounceGang(request, connection.get());
    case MJ_PENG_EXECUTE:
    case MJ_CHI_EXECUTE:
    case MJ_GANG_EXECUTE_A:
        if (!ValidTile(request.nTile) || !tilesValid)
            return TableReply { MJ_REPLY_THROW_REFUSED, {} };
        return ExecuteClaim(code, request, connection.get(), false);
    case MJ_GANG_EXECUTE_B:
    case MJ_GANG_EXECUTE_C:
        if (!ValidTile(request.nTile) || !tilesValid || request.nOtherChair != chair)
            return TableReply { MJ_REPLY_THROW_REFUSED, {} };
        return OwnGang(code, request, connection.get(), false);
    case MJ_HU:
        if (rules::HuWayOf(request) == rules::hu_way::kRobGang && m_phase == Phase::RobWindow)
            request.nWords[1] = 2;
        return Hu(request);
    default:
        // The variant deals no flowers.
        return TableReply { MJ_REPLY_NO_TILE, Words({ chair, -1, -1, 0 }, sizeof(mjwire::ReplyBlock)) };
    }
}

void CTableGame::OnLookerRequests(const Connection& connection, const std::vector<std::uint8_t>& body)
{
    const auto header = mjwire::ReadBlock<RequestHeader>(body);
    for (const Looker& looker : m_lookers) {
        // The header must repeat the user and chair of the sender's own entry, so a looker-on
        // cannot ask in another's name or at another chair. The player's answer comes back through
        // MJ_KANPAI_PERMIT.
        if (looker.connection.lock() != connection || header.nUserId != looker.userId || header.nChair != looker.chair)
            continue;
        SendTo(m_seats[static_cast<std::size_t>(looker.chair)].connection, MJ_KANPAI_ASK, body);
        Log("user " + std::to_string(looker.userId) + " asks to see chair " + std::to_string(looker.chair));
    }
}

void CTableGame::OnPlayerWords(const Connection& connection, std::int32_t code, const std::vector<std::uint8_t>& body)
{
    const int chair = ChairOf(*connection);
    Seat& seat = m_seats[static_cast<std::size_t>(chair)];
    switch (code) {
    case MJ_KANPAI_PERMIT: {
        const auto permit = mjwire::ReadBlock<mjwire::PermitBody>(body);
        const std::int32_t looker = permit.nLookerId;
        const bool allow = permit.nAllow == 1;
        auto& permitted = seat.permittedLookers;
        // Removed first in both cases, so an id stands in the list once, and a refusal takes an
        // earlier permit back.
        permitted.erase(std::remove(permitted.begin(), permitted.end(), looker), permitted.end());
        if (allow && permitted.size() < 64)
            permitted.push_back(looker);
        ToOthers(connection.get(), MJ_KANPAI_PERMITTED, body);
        if (!allow)
            break;
        for (const Looker& l : m_lookers) {
            if (l.userId != looker || l.chair != chair)
                continue;
            // The ids the chair holds; the entries after them stay zero.
            int hand[mjwire::kReplacedHandTiles];
            const int n = m_table->GetHandTiles(chair, hand, mjwire::kReplacedHandTiles);
            mjwire::HandReplacedBody replaced {};
            replaced.nChair = chair;
            replaced.nCount = n;
            std::copy(hand, hand + n, std::begin(replaced.nTiles));
            SendTo(l.connection, MJ_HAND_REPLACED, BytesOfBlock(replaced));
        }
        break;
    }
    case MJ_PLAYER_PRESENCE:
        if (mjwire::ReadBlock<mjwire::PresenceBody>(body).nKind == 1) {
            seat.present = true;
            ToOthers(connection.get(), MJ_PLAYER_PRESENCE, PresenceNotice(seat.userId, m_settings.tableNo, chair, 1));
        }
        break;
    case MJ_QUIT_ASK:
        // Counts up to 2 and stays there; the figure goes into the table images, and FreeSeat
        // clears it.
        m_quitRequests[static_cast<std::size_t>(chair)]
            = std::min(m_quitRequests[static_cast<std::size_t>(chair)] + 1, 2);
        // Each request is answered afresh; between hands nobody needs leave.
        m_quitVotes[static_cast<std::size_t>(chair)] = QuitVote { HandRunning(), {} };
        ToOthers(connection.get(), code, body);
        ScheduleBotQuitAnswers(chair, body);
        break;
    case MJ_QUIT_ANSWER: {
        // Passed on before it is counted, since the count may end the game and its notice should
        // come after the answer that caused it.
        ToOthers(connection.get(), code, body);
        const auto answer = mjwire::ReadBlock<mjwire::QuitAnswerBody>(body);
        CountQuitAnswer(chair, answer.nAskerId, answer.nAgree == 1);
        break;
    }
    case MJ_NET_BROKEN:
        Log("chair " + std::to_string(chair) + " reports a stalled table");
        break;
    default:
        break;
    }
}

// ---- the computer players' answers to quit requests ----

void CTableGame::ScheduleBotQuitAnswers(int askerChair, const std::vector<std::uint8_t>& body)
{
    // With bots set to ignore quits no answer is queued, and as CountQuitAnswer needs every other
    // chair, a game with a bot besides the asker then has no agreed end.
    if (m_settings.botQuitAnswer == BotQuitAnswer::Ignore)
        return;
    // Bounded: four chairs, each of which asks at most twice a game.
    if (m_quitAnswers.size() >= 32)
        return;
    const Clock due = Now() + static_cast<Clock>(std::max(0, m_settings.botQuitAnswerMs));
    const auto asker = mjwire::ReadBlock<RequestHeader>(body);
    // The room and user id are copied out of the request, so the answer can be built after the
    // request is gone.
    for (int c = 0; c < kChairs; ++c)
        if (c != askerChair && m_seats[static_cast<std::size_t>(c)].kind == SeatKind::Bot)
            m_quitAnswers.push_back(QuitAnswer { due, c, asker.nRoomId, asker.nUserId });
}

void CTableGame::SendDueQuitAnswers()
{
    const Clock now = Now();
    const bool agree = m_settings.botQuitAnswer == BotQuitAnswer::Agree;
    for (auto it = m_quitAnswers.begin(); it != m_quitAnswers.end();) {
        if (it->dueAt > now) {
            ++it;
            continue;
        }
        const Seat& bot = m_seats[static_cast<std::size_t>(it->chair)];
        // The answer as a client sends it: the answering chair's header, the asker, the answer.
        mjwire::QuitAnswerBody answer {};
        answer.header = RequestHeader { bot.userId, it->roomId, m_settings.tableNo, it->chair };
        answer.nAskerId = it->askerUserId;
        answer.nAgree = agree ? 1 : 0;
        Log("chair " + std::to_string(it->chair) + (agree ? " agrees to" : " refuses") + " the quit of user "
            + std::to_string(it->askerUserId));
        ToAll(MJ_QUIT_ANSWER, BytesOfBlock(answer));
        // Copied before erase, which ends the life of the entry, as the vote is counted after the
        // notice has gone out.
        const QuitAnswer given = *it;
        it = m_quitAnswers.erase(it);
        CountQuitAnswer(given.chair, given.askerUserId, agree);
    }
}

void CTableGame::CountQuitAnswer(int answerer, std::int32_t askerUserId, bool agree)
{
    int asker = -1;
    // The answer names the asker by user id, so his chair is looked up. An unknown id, an answer
    // to oneself and an answer after the hand has ended are ignored.
    for (int c = 0; c < kChairs; ++c)
        if (m_seats[static_cast<std::size_t>(c)].kind != SeatKind::Empty
            && m_seats[static_cast<std::size_t>(c)].userId == askerUserId)
            asker = c;
    if (asker < 0 || asker == answerer || !HandRunning())
        return;
    QuitVote& vote = m_quitVotes[static_cast<std::size_t>(asker)];
    // No vote is open before the chair has asked, or after a refusal has failed it; answers still
    // coming in are then ignored until the chair asks again.
    if (!vote.open)
        return;
    if (!agree) {
        // One refusal is enough: this request has failed.
        vote = QuitVote();
        return;
    }
    vote.agreed[static_cast<std::size_t>(answerer)] = true;
    // Needs all the other chairs, bots among them: with four chairs, three who agree. An answer
    // given twice counts once.
    for (int c = 0; c < kChairs; ++c)
        if (c != asker && !vote.agreed[static_cast<std::size_t>(c)])
            return;
    EndGameByAgreement(asker);
}

void CTableGame::EndGameByAgreement(int leaver)
{
    const Seat& seat = m_seats[static_cast<std::size_t>(leaver)];
    // The whole table, the asker too, learns that he leaves with the others'
    // leave, not by force, and the game ends here for everyone; he leaves
    // when he closes, with no running game left to cost him anything.
    ToAll(GAME_OVER, GameOverNotice(seat.userId, leaver, false, 0));
    StopHand("every other player agreed to the quit of chair " + std::to_string(leaver));
    // Keeps the table from dealing until this chair is free: Leave or the end of his connection
    // calls FreeSeat, which lifts it. The others' being ready does not start a hand before that.
    m_agreedLeaver = leaver;
}
