/*
 * Keeps the records of the seated players and lookers-on and answers questions about them. The
 * tables are filled by LoadEnterTable, AddLooker and LoadSeatsFromStart; most lookups go through
 * Seat or FindPlayer and turn a null result into 0, -1 or an empty string. Level names have to be
 * loaded before server records are converted, because the conversion copies the name into the
 * player record at that moment. Pointers handed out point into the arrays themselves, so a later
 * load changes what they show.
 */
#include "client/records/SeatTables.h"

#include "client/records/RecordReader.h"
#include "foundation/DailyLog.h"
#include "platform/base/GbkText.h"

#include <vector>

PlayerRecord* CSeatTables::Seat(int chair)
{
    return chair >= 0 && chair < kSeatCount ? &m_seats[static_cast<std::size_t>(chair)] : nullptr;
}

const PlayerRecord* CSeatTables::Seat(int chair) const
{
    // The cast lets one bounds check serve both overloads; nothing is written through it.
    return const_cast<CSeatTables*>(this)->Seat(chair);
}

PlayerRecord* CSeatTables::Looker(int slot)
{
    return slot >= 0 && slot < kLookerCount ? &m_lookers[static_cast<std::size_t>(slot)] : nullptr;
}

const PlayerRecord* CSeatTables::Looker(int slot) const
{
    return const_cast<CSeatTables*>(this)->Looker(slot);
}

PlayerRecord* CSeatTables::FindPlayer(std::int32_t userId)
{
    // Without this test a search for 0 would match the first seat whose user id is 0.
    if (userId == 0)
        return nullptr;
    for (PlayerRecord& seat : m_seats)
        if (seat.nUserId == userId)
            return &seat;
    for (PlayerRecord& looker : m_lookers)
        if (looker.nUserId == userId)
            return &looker;
    return nullptr;
}

const PlayerRecord* CSeatTables::FindPlayer(std::int32_t userId) const
{
    return const_cast<CSeatTables*>(this)->FindPlayer(userId);
}

int CSeatTables::IsLookerUser(std::int32_t userId) const
{
    const PlayerRecord* found = FindPlayer(userId);
    // Tells a looker-on by where the found record lies: outside the seat array means a looker-on
    // slot. A user present in both tables counts as seated, since FindPlayer meets the seat first.
    return found && (found < m_seats.data() || found >= m_seats.data() + m_seats.size()) ? 1 : 0;
}

std::int32_t CSeatTables::GetSeatUserId(int chair) const
{
    const PlayerRecord* seat = Seat(chair);
    return seat ? seat->nUserId : 0;
}

std::int32_t CSeatTables::GetPortraitId(std::int32_t userId) const
{
    const PlayerRecord* found = FindPlayer(userId);
    return found ? found->nPortraitId : 0;
}

int CSeatTables::GetChairOfUser(std::int32_t userId) const
{
    const PlayerRecord* found = FindPlayer(userId);
    // This is the chair written in the record, not the index where it was found, so a looker-on
    // gives the chair stored in his own record.
    return found ? found->nChair : -1;
}

int CSeatTables::IsFriend(std::int32_t userId) const
{
    const PlayerRecord* found = FindPlayer(userId);
    return found ? found->nFriend : 0;
}

int CSeatTables::IsUnwelcome(std::int32_t userId) const
{
    const PlayerRecord* found = FindPlayer(userId);
    return found ? found->nUnwelcome : 0;
}

int CSeatTables::IsKnown(std::int32_t userId) const
{
    const PlayerRecord* found = FindPlayer(userId);
    return found ? found->nKnown : 0;
}

bool CSeatTables::IsSeatedAt(std::int32_t userId, int chair) const
{
    // GetSeatUserId gives 0 for an empty seat and for a chair out of range, so user id 0 must be
    // refused before the comparison.
    return userId != 0 && GetSeatUserId(chair) == userId;
}

std::string CSeatTables::DisplayName(const PlayerRecord& record)
{
    // The field's size goes along with it, so the read is bounded by the array. Name "Ann" with
    // nickname "Bee" becomes "Ann[Bee]".
    std::string name = platform::GbkFromField(record.szUserName, sizeof record.szUserName);
    const std::string nick = platform::GbkFromField(record.szNickName, sizeof record.szNickName);
    if (!nick.empty())
        name += "[" + nick + "]";
    return name;
}

std::string CSeatTables::GetSeatName(int chair) const
{
    const PlayerRecord* seat = Seat(chair);
    return seat ? platform::GbkFromField(seat->szUserName, sizeof seat->szUserName) : std::string();
}

std::string CSeatTables::GetSeatDisplayName(int chair) const
{
    const PlayerRecord* seat = Seat(chair);
    return seat ? DisplayName(*seat) : std::string();
}

std::string CSeatTables::GetUserName(std::int32_t userId) const
{
    const PlayerRecord* found = FindPlayer(userId);
    return found ? platform::GbkFromField(found->szUserName, sizeof found->szUserName) : std::string();
}

std::string CSeatTables::GetUserDisplayName(std::int32_t userId) const
{
    const PlayerRecord* found = FindPlayer(userId);
    return found ? DisplayName(*found) : std::string();
}

std::string CSeatTables::GetLevelName(std::int32_t levelCode) const
{
    // A find instead of the index operator, which would add an empty entry for each unknown code
    // and cannot be used in a const method.
    const auto it = m_levelNames.find(levelCode);
    return it == m_levelNames.end() ? std::string() : it->second;
}

void CSeatTables::SetLevelName(std::int32_t levelCode, std::string name)
{
    m_levelNames[levelCode] = std::move(name);
}

void CSeatTables::FromServerUserRecord(PlayerRecord& player, const ServerUserRecord& server) const
{
    ::FromServerUserRecord(player, server, GetLevelName(server.nLevelCode));
}

void CSeatTables::LoadEnterTable(const EnterTableRecord& record)
{
    // Players are placed by the chair in their record, not by their order in the list. A chair
    // outside 0 to 7 is skipped, and of two records for one chair the later stays.
    for (const PlayerRecord& player : record.players)
        if (PlayerRecord* seat = Seat(player.nChair))
            *seat = player;
    for (std::size_t slot = 0; slot < record.lookers.size() && slot < m_lookers.size(); ++slot)
        m_lookers[slot] = record.lookers[slot];
    // The position in the list is the level code: the first name belongs to code 0.
    for (std::size_t code = 0; code < record.levelNames.size(); ++code)
        SetLevelName(static_cast<std::int32_t>(code), record.levelNames[code]);
}

int CSeatTables::HasOwnRecord(std::int32_t userId, std::int32_t lookOn, std::int32_t chair) const
{
    const PlayerRecord* own = FindPlayer(userId);
    // All three must agree, so a record found under the right user id but with another chair gives
    // 0.
    return own && own->nLookOn == lookOn && own->nChair == chair ? 1 : 0;
}

int CSeatTables::AddLooker(const PlayerRecord& record)
{
    for (std::size_t slot = 0; slot < m_lookers.size(); ++slot) {
        if (m_lookers[slot].IsEmpty()) {
            m_lookers[slot] = record;
            return static_cast<int>(slot);
        }
    }
    return -1;
}

int CSeatTables::LoadSeatsFromStart(std::span<const std::uint8_t> startRecord, std::int32_t ownUserId,
    std::int32_t& ownChair, std::int32_t& tableNo, TableBlock& table)
{
    constexpr std::size_t kUserIdsOffset = 12;
    constexpr std::size_t kRecordsOffset = 64;
    CRecordReader reader(startRecord);
    reader.Skip(4);
    const std::int32_t recordTableNo = reader.ReadInt32();
    const std::int32_t count = reader.ReadInt32();
    // The count is checked for its range before it enters the size sum, where a negative one would
    // turn into a huge number. Four players need 64 + 136 x 4 = 608 bytes.
    if (!reader.Ok() || count < 0 || count > kSeatCount
        || startRecord.size() < kRecordsOffset + ServerUserRecord::kSize * static_cast<std::size_t>(count)) {
        WriteLog("CGameApp::LoadSeatsFromStart: start record dropped: %zu bytes, player count %d", startRecord.size(),
            static_cast<int>(count));
        return 0;
    }
    // The reader now stands at byte 12, where the user ids begin.
    std::vector<std::int32_t> userIds;
    for (std::int32_t i = 0; i < count; ++i)
        userIds.push_back(reader.ReadInt32());
    // The user records start at a fixed offset whatever the count: even 8 ids end at 12 + 32 = 44,
    // short of 64, so a fresh reader is set there.
    reader = CRecordReader(startRecord.subspan(kRecordsOffset));
    std::vector<ServerUserRecord> records;
    for (std::int32_t i = 0; i < count; ++i)
        records.push_back(ServerUserRecord::Read(reader));
    static_assert(kUserIdsOffset + 4 * kSeatCount <= kRecordsOffset);

    // The own chair is the place of the own id in the id list; an id that is not listed leaves
    // ownChair as it was.
    for (std::int32_t i = 0; i < count; ++i) {
        if (userIds[static_cast<std::size_t>(i)] == ownUserId) {
            ownChair = i;
            break;
        }
    }
    tableNo = recordTableNo;
    table.nTableNo = recordTableNo;
    table.nPlayerCount = count;
    // The conversion leaves alone the fields a server record lacks, so the seats are emptied
    // first; otherwise a new player would inherit such fields from the one who sat there before.
    // Record i goes to seat i, whatever chair it names.
    m_seats.fill(PlayerRecord {});
    for (std::int32_t i = 0; i < count; ++i)
        FromServerUserRecord(m_seats[static_cast<std::size_t>(i)], records[static_cast<std::size_t>(i)]);
    return 1;
}
