// The hands the test server plays at its one table: clients and computer
// players seated at the four chairs, the deal once every chair is ready, and
// every catch, throw, claim, hold, gang and hu decided by the variant table,
// to the result and on to the next hand. A chair whose player lets its time
// run out, or whose client dropped, is played for by the table. One lock
// guards the table and everything here; notices go out under it.
#pragma once

#include "platform/base/Random.h"
#include "rules/TableRecords.h"
#include "tools/test-server/PlatformAccounts.h"
#include "tools/test-server/ServerConnection.h"
#include "tools/test-server/ServerTable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// How the computer players answer a client's quit request.
enum class BotQuitAnswer { Agree, Refuse, Ignore };

// The longest dice and deal a client plays before it counts the banker's
// first turn: both pairs of dice, each rolled in nine frames of 60 ms and
// held a second, the four hands laid 500 ms apart and 300 ms after them
// (the engine's table; the classic table's is shorter).
inline constexpr int kLongestClientDealMs = 2 * (9 * 60 + 1000) + 4 * 500 + 300;

struct TableGameSettings {
    std::int32_t tableNo = 3;
    std::vector<int> botChairs; // chairs the computer plays
    bool autoReady = false; // every seated client counts as ready
    std::optional<std::uint64_t> seed; // none: a generator seeded by the system
    std::string deckFolder; // holds the stacked deck's test.ini; empty: shuffled
    // The table's clocks, times a person can play in: the throw, and the
    // claim window on another chair's discard.
    int throwSeconds = 15;
    // How long past its throw time a client's turn runs before the table
    // throws for it: a client counts its own time from the catch, after the
    // claim window, so a margin as long as that window keeps its own
    // time-out throw from racing the table's.
    int throwGraceMs = 2000;
    // The banker's first turn, as the clients count it from the end of
    // their deal whatever the throw time; the longer of the two is given.
    int firstTurnSeconds = 20;
    // How long a client's dice and deal run from its start record before it
    // counts that first turn: the table gives it from the later of this and
    // its own deal pause. Scripted clients, which play at once, may say 0.
    int clientDealMs = kLongestClientDealMs;
    int claimSeconds = 8;
    int dealPauseMs = 5000; // the clients' dice and deal before the first move
    int botDelayMs = 300;
    int nextHandPauseMs = 1000; // with auto-ready: the result shown before the next deal
    BotQuitAnswer botQuitAnswer = BotQuitAnswer::Agree;
    int botQuitAnswerMs = 2000; // how long a computer player thinks before it answers
    // The silver stake: each fan of a hand moves base x the deposit unit the
    // table takes from the lowest deposit at the table; 0 plays for score only.
    int depositBase = 1;
    // For tests: called under the table's lock just before each notice goes
    // out, with its code and the table's snapshot as its receiver may see it.
    std::function<void(std::int32_t code, const std::vector<std::uint8_t>& snapshot)> noticeTap;
};

struct TableReply {
    std::int32_t code = 0;
    std::vector<std::uint8_t> data;
};

// The test server's answer to a request it cannot take at all: a body of the
// wrong size, or a header that names another chair than the sender's.
inline constexpr std::int32_t kReplyBadRequest = 1010;

class CTableGame {
public:
    using LogSink = std::function<void(const std::string&)>;
    using Connection = std::shared_ptr<CServerConnection>;

    CTableGame(TableGameSettings settings, LogSink log);
    ~CTableGame();
    CTableGame(const CTableGame&) = delete;
    CTableGame& operator=(const CTableGame&) = delete;

    // The enter request: seats the client (or adds a looker-on); the snapshot
    // for the reply (empty for a player newly seated between hands), or
    // nothing when the chair cannot be had.
    std::optional<std::vector<std::uint8_t>> Enter(
        const Connection& connection, std::int32_t userId, int chair, bool lookOn);
    // After the enter reply: the computer players named to a client that
    // enters before a hand runs; then the hand may start.
    void AfterEnter(const Connection& connection);
    // The resync request: the running table as that client may see it (the
    // chair its header names counts only for a connection not at the table),
    // handed to answer under the table's lock. The reply leaves in its place
    // among the table's notices, as one connection of a server keeps its
    // order: every notice before it is older than the state, every one after
    // it newer.
    void AnswerSnapshot(const CServerConnection& connection, int headerChair,
        const std::function<void(std::vector<std::uint8_t>)>& answer);
    void Ready(const Connection& connection, const std::vector<std::uint8_t>& body);
    // A seated player left the table (the leave request).
    void Leave(const Connection& connection);
    // A mahjong request; the reply to send now, or nothing (none wanted, or
    // one that follows later, such as a catch that waits for the window).
    // With dropLaterReply (a fault script's drop) a reply that follows later
    // is never sent, though the request takes its effect.
    std::optional<TableReply> Request(const Connection& connection, std::int32_t code, std::int32_t serial,
        bool wantResponse, const std::vector<std::uint8_t>& body, bool dropLaterReply = false);
    // Time passes: bots act, windows close, chairs that ran out of time are played for.
    void Tick();
    // Whether a hand is under way (dealt and not yet ended).
    bool IsHandRunning() const;
    // The table's clock stands still while frozen: no computer player moves,
    // no window closes and no chair runs out of time, though requests are
    // still answered. A test looks at its clients against a table that does
    // not move on meanwhile, however slowly they follow it.
    void SetFrozen(bool frozen);

    // The table as the server holds it, looked at under the table's lock.
    void Inspect(const std::function<void(CServerTable&)>& look);
    // Ends the connection of the client seated at the chair, as a line that
    // drops does (the table notices it at its next tick); false when no
    // client's connection is open there.
    bool CloseSeatedClient(int chair);

private:
    enum class Phase { Waiting, Turn, ClaimWindow, AwaitCatch, RobWindow };
    enum class SeatKind { Empty, Bot, Client };
    struct Seat {
        SeatKind kind = SeatKind::Empty;
        std::int32_t userId = 0;
        std::weak_ptr<CServerConnection> connection;
        bool ready = false;
        bool present = false;
        // Between the enter request and the end of its reply: no hand starts,
        // so the computer players' seat notices reach the client before the
        // deal does.
        bool entering = false;
        std::vector<std::int32_t> permittedLookers;
        PlatformAccount account; // the player's figures as the platform keeps them
    };
    struct Looker {
        std::int32_t userId = 0;
        int chair = 0;
        std::weak_ptr<CServerConnection> connection;
    };
    // A claim the table held back because a stronger one may still come.
    struct HeldClaim {
        int chair = -1;
        std::int32_t code = 0;
        rules::ClaimRequest request {};
        bool bot = false;
    };
    // A computer player's answer to a quit request, due at a time.
    struct QuitAnswer {
        std::uint64_t dueAt = 0;
        int chair = -1;
        std::int32_t roomId = 0;
        std::int32_t askerUserId = 0;
    };
    // The answers to a chair's quit request made during this hand.
    struct QuitVote {
        bool open = false; // asked, and nobody refused yet
        std::array<bool, 4> agreed {};
    };
    struct LaterReply {
        std::weak_ptr<CServerConnection> connection;
        std::int32_t serial = 0;
        int chair = -1;
        bool dropped = false;
    };
    using Clock = std::uint64_t;

    // The table's clock: the system's, less the time it stood frozen.
    Clock Now() const;
    void Log(const std::string& line);
    // The standing tiles the table holds for a client's chair, logged after
    // each change, so that a run can be checked against what its client shows.
    void LogClientHand(int chair);
    bool HandRunning() const { return m_phase != Phase::Waiting; }
    int ChairOf(const CServerConnection& connection) const;
    bool IsLooker(const CServerConnection& connection) const;
    bool OwnHeader(const CServerConnection& connection, const std::vector<std::uint8_t>& body) const;

    // Sending.
    void SendTo(const std::weak_ptr<CServerConnection>& to, std::int32_t code, const std::vector<std::uint8_t>& data);
    void ToAll(std::int32_t code, const std::vector<std::uint8_t>& data);
    void ToOthers(const CServerConnection* except, std::int32_t code, const std::vector<std::uint8_t>& data);
    void SendLater(const LaterReply& later, std::int32_t code, const std::vector<std::uint8_t>& data);
    bool MaySeeHand(int chair, const Looker& looker) const;

    // The hand.
    void TryStartHand();
    void StartHand();
    void SendStartRecords();
    std::vector<std::uint8_t> SnapshotFor(int chair, bool hide);
    // Snapshot's answer, the lock already held.
    std::vector<std::uint8_t> SnapshotOf(const CServerConnection& connection, int headerChair);
    // A turn of the seconds given (0: the throw time) from startsAt.
    void BeginTurn(int chair, Clock startsAt, int drawnTile, int seconds = 0);
    // The end of a turn of the seconds from startsAt, with the grace.
    Clock TurnDeadline(Clock startsAt, int seconds) const;
    void PassTurn();
    TableReply Catch(int chair);
    void Throw(int chair, int tile, const CServerConnection* thrower);
    void AutoThrow(int chair);
    void EndHand(const std::string& how);
    void StopHand(const std::string& why);

    // Claims.
    TableReply ExecuteClaim(std::int32_t code, rules::ClaimRequest request, const CServerConnection* from, bool bot);
    TableReply ApplyClaim(std::int32_t code, const rules::ClaimRequest& request, const CServerConnection* from);
    TableReply OwnGang(std::int32_t code, rules::ClaimRequest request, const CServerConnection* from, bool bot);
    // A gang placed: the others learn it under that code with its
    // replacement's wall record, the melding chair is answered with the
    // replacement, and an empty tail ends the hand drawn.
    TableReply PlaceGang(
        int chair, std::int32_t placed, const rules::ClaimRequest& request, const CServerConnection* from);
    TableReply AnnounceGang(rules::ClaimRequest request, const CServerConnection* from);
    TableReply Hu(rules::ClaimRequest request);
    // The replacement after a gang as a catch reply (chair, tile, wall index,
    // claim bits); the wall index at -1 when the wall is empty.
    std::vector<std::uint8_t> Replacement(int chair, int& wallIndex);
    int OwnClaimBits(int chair, int tile);
    // The claim time counted again from now, as the clients count it.
    void RestartClaimWindow();
    void AdvanceClaimWindow();
    void AdvanceRobWindow();
    void BotsClaim();
    void BotTurn(int chair);
    bool StrongerClaimUnanswered() const;

    // Requests by code.
    std::optional<TableReply> OnThrow(const Connection& connection, const std::vector<std::uint8_t>& body);
    std::optional<TableReply> OnCatch(const Connection& connection, std::int32_t serial, bool wantResponse,
        const std::vector<std::uint8_t>& body, bool dropLaterReply);
    std::optional<TableReply> OnClaim(
        const Connection& connection, std::int32_t code, const std::vector<std::uint8_t>& body);
    void OnLookerRequests(const Connection& connection, const std::vector<std::uint8_t>& body);
    void OnPlayerWords(const Connection& connection, std::int32_t code, const std::vector<std::uint8_t>& body);

    void CheckPresence();
    void ScheduleBotQuitAnswers(int askerChair, const std::vector<std::uint8_t>& body);
    void SendDueQuitAnswers();
    // An answer to the quit request of the player with that user id; once
    // every other seated player agreed, the game is over for the table.
    void CountQuitAnswer(int answerer, std::int32_t askerUserId, bool agree);
    void EndGameByAgreement(int leaver);
    void FreeSeat(int chair);

    TableGameSettings m_settings;
    LogSink m_log;
    platform::RandomSource m_random;
    mutable std::mutex m_lock;
    std::unique_ptr<CServerTable> m_table;
    std::array<Seat, 4> m_seats;
    std::vector<Looker> m_lookers;
    std::array<int, 4> m_quitRequests {};
    std::vector<QuitAnswer> m_quitAnswers;
    std::array<QuitVote, 4> m_quitVotes {};
    // The chair whose quit everyone agreed to: the table's game is over, and
    // no hand starts until that player has left.
    int m_agreedLeaver = -1;

    Phase m_phase = Phase::Waiting;
    int m_hand = 0;
    int m_turnChair = -1;
    int m_discarder = -1;
    int m_drawnTile = -1;
    bool m_frozen = false;
    Clock m_frozenAt = 0; // the system's clock when the table froze
    Clock m_frozenFor = 0; // how long it stood frozen before
    Clock m_turnStart = 0;
    Clock m_turnDeadline = 0;
    Clock m_proxyCatchAt = 0;
    Clock m_botsAt = 0;
    bool m_botsActed = false;
    Clock m_windowStart = 0;
    std::vector<HeldClaim> m_held;
    bool m_settling = false;
    Clock m_settleDeadline = 0;
    std::optional<LaterReply> m_laterCatch;
    rules::ClaimRequest m_announcedGang {};
    std::array<bool, 4> m_robbers {};
    std::optional<HeldClaim> m_heldAddedGang;
    Clock m_robClosedAt = 0;
    Clock m_nextHandAt = 0;
};
