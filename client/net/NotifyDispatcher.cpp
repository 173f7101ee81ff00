/*
 * Turns a notification code and its raw body into changes in the client. Dispatch picks a handler
 * by code; the handler reads fixed byte offsets through bounds-checked helpers, then works through
 * m_host on the seat tables, the player list, the chat and table panes and the connection. The
 * panes can be absent, so they are tested for null before use. Notices that end the table build a
 * sentence and meet in ShowEndOfTable. A result of 1 means the notice was dealt with, even if it
 * was deliberately ignored; 0 means an unknown code or a body that was dropped.
 */
#include "client/net/NotifyDispatcher.h"

#include "client/net/NotifyCodes.h"
#include "client/records/RecordReader.h"
#include "client/records/SeatTables.h"
#include "client/records/ServerUserRecord.h"
#include "foundation/DailyLog.h"
#include "platform/base/GbkText.h"
#include "resources/SoundIds.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

using Body = CNotifyDispatcher::Body;

// Gives nothing when the four bytes at the offset don't all lie inside the body: offset 8 needs at
// least 12 bytes. Callers can therefore probe a server body without checking its size first.
std::optional<std::int32_t> WordAt(Body body, std::size_t offset)
{
    if (body.size() < offset + 4)
        return std::nullopt;
    CRecordReader reader(body.subspan(offset, 4));
    return reader.ReadInt32();
}

// A zero-terminated text from the offset up to its zero or the body's end.
std::optional<std::string> TextAt(Body body, std::size_t offset)
{
    // An offset exactly at the end passes and yields an empty text; only an offset beyond the end
    // fails, which also keeps subspan within its precondition.
    if (body.size() < offset)
        return std::nullopt;
    const Body rest = body.subspan(offset);
    const auto end = std::find(rest.begin(), rest.end(), std::uint8_t { 0 });
    return std::string(rest.begin(), end);
}

// Returns 0 so that a handler can log and reject in one return statement.
int DropShort(const char* handler, Body body)
{
    WriteLog("CNotifyDispatcher::%s: a body of %zu bytes is too short, dropped", handler, body.size());
    return 0;
}

// The format must hold exactly one %s and no other conversion. A result longer than 511 bytes is
// cut.
std::string Format(const char* format, const std::string& text)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, text.c_str());
    return buffer;
}

} // namespace

// Times are packed as hour * 100 + minute, so 930 to 1405 prints as 9点30分 ~ 14点05分. With no
// periods only the first sentence is returned and the arrays aren't touched; otherwise both must
// hold at least the smaller of periodCount and kMaxOpeningPeriods entries.
std::string TimeClosedText(int periodCount, const std::int32_t* startTimes, const std::int32_t* endTimes)
{
    std::string text = "已超出限定时间，不能继续游戏。";
    if (periodCount <= 0)
        return text;
    text += "下列时间段开放：\r\n\r\n";
    const int count = std::min<int>(periodCount, static_cast<int>(CNotifyDispatcher::kMaxOpeningPeriods));
    for (int i = 0; i < count; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "%d点%02d分 ~ %d点%02d分\r\n", startTimes[i] / 100, startTimes[i] % 100,
            endTimes[i] / 100, endTimes[i] % 100);
        text += line;
    }
    return text;
}

// A code without a case returns 0 and changes nothing.
int CNotifyDispatcher::Dispatch(std::int32_t code, Body body)
{
    switch (code) {
    case GAME_CALL_PLAYER:
        return OnPlayerCalled(body);
    case GAME_CHAT:
        return OnPlayerChat(body);
    case GAME_OVER:
        return OnGameOver(body);
    case GAME_PLAYER_LEFT:
        return OnPlayerLeft(body);
    case GAME_PLAYER_SAT:
        return OnPlayerSat(body);
    case GAME_LOOKER_LEFT:
        return OnLookerLeft(body);
    case GAME_HALL_NOTICE:
        return OnHallNotice(body);
    case GAME_SEATS_ASSIGNED:
        return OnSeatsAssigned(body);
    case GAME_SCORES:
        return OnScoreUpdate(body);
    case GAME_SILVER_SHORT:
        return OnSilverShort(body);
    case GAME_SCORE_SHORT:
        return OnScoreShort(body);
    case GAME_SCORE_OVER:
        return OnScoreOver(body);
    case GAME_PLAYER_ROUND_LIMIT:
        return OnPlayerRoundLimit(body);
    case GAME_TABLE_ROUND_LIMIT:
        return OnTableRoundLimit(body);
    case GAME_TIME_CLOSED:
        return OnTimeClosed(body);
    case GAME_SERVER_TEXT:
        return OnServerText(body);
    case GAME_CHAT_NOTICE:
        return OnChatNotice(body);
    case GAME_RESULTS_BOX:
        return OnResultsBox(body);
    default:
        return 0;
    }
}

int CNotifyDispatcher::OnScoreUpdate(Body body)
{
    const auto count = WordAt(body, 0);
    // The order of the tests matters: a present count proves the body has at least 4 bytes, so the
    // subtraction can't wrap. Dividing the remaining size, instead of multiplying the count, keeps
    // a huge count from overflowing.
    if (!count || *count < 0 || static_cast<std::size_t>(*count) > (body.size() - 4) / kScoreItemSize)
        return DropShort("OnScoreUpdate", body);
    CSeatTables& seats = m_host.GetSeatTables();
    for (std::int32_t i = 0; i < *count; ++i) {
        // Within an item the user id is at byte 16, the score at 24, the silver at 28, the level
        // code at 32 and the level name from 36. The reads must stay in this order because the
        // reader advances with each one.
        CRecordReader item(body.subspan(4 + static_cast<std::size_t>(i) * kScoreItemSize, kScoreItemSize));
        item.Skip(16);
        const std::int32_t userId = item.ReadInt32();
        item.Skip(4);
        const std::int32_t score = item.ReadInt32();
        const std::int32_t silver = item.ReadInt32();
        const std::int32_t levelCode = item.ReadInt32();
        PlayerRecord* player = seats.FindPlayer(userId);
        // A user with no record here is skipped, yet his item still reaches the player list below,
        // which gets the whole block.
        if (player == nullptr)
            continue;
        player->nSilver = silver;
        player->nScore = score;
        player->nLevelCode = levelCode;
        item.ReadTextField(player->szLevelName);
    }
    // Bytes after the last counted item are cut off, so the list sees just the part whose size was
    // checked.
    m_host.GetPlayerList().UpdateScores(body.first(4 + static_cast<std::size_t>(*count) * kScoreItemSize));
    return 1;
}

int CNotifyDispatcher::OnGameOver(Body)
{
    m_host.SetTableOpen(false);
    if (CNoticeTablePane* table = m_host.GetTablePane())
        table->OnGameOver();
    m_host.HideWaitText();
    m_host.CloseConnection();
    return 1;
}

int CNotifyDispatcher::OnPlayerChat(Body body)
{
    if (CNoticeChatPane* chat = m_host.GetChatPane())
        chat->PlayerChat(body);
    return 1;
}

int CNotifyDispatcher::OnChatNotice(Body body)
{
    if (CNoticeChatPane* chat = m_host.GetChatPane())
        chat->ChatNotice(body);
    return 1;
}

int CNotifyDispatcher::OnPlayerCalled(Body body)
{
    if (CNoticeChatPane* chat = m_host.GetChatPane())
        chat->PlayerCalled(body);
    // The called user's id is at byte 16. A body too short for it merely plays no sound; the chat
    // pane has already had the notice and the result stays 1.
    const auto called = WordAt(body, 16);
    if (called && *called == m_host.GetUserId())
        m_host.PlaySoundRes(resources::IDW_ALERT, resources::kSoundAsync);
    return 1;
}

int CNotifyDispatcher::OnHallNotice(Body body)
{
    const auto word = WordAt(body, 0);
    if (!word)
        return DropShort("OnHallNotice", body);
    m_host.PostHallNotice(*word);
    return 1;
}

int CNotifyDispatcher::OnLookerLeft(Body body)
{
    const auto userId = WordAt(body, 0);
    if (!userId)
        return DropShort("OnLookerLeft", body);
    PlayerRecord* record = m_host.GetSeatTables().FindPlayer(*userId);
    // An unknown user leaves nothing to remove, so the notice counts as handled.
    if (record == nullptr)
        return 1;
    if (CNoticeChatPane* chat = m_host.GetChatPane())
        chat->LookerLeft(*record);
    m_host.GetPlayerList().RemovePlayer(*record);
    return 1;
}

// Without a main window nothing is shown, and the calling handlers still report 1.
void CNotifyDispatcher::ShowEndOfTable(const std::string& text, int countdown, int extraHeight)
{
    if (!m_host.HasMainWindow())
        return;
    ModelessBoxSettings box;
    box.message = text;
    box.firstCaption = "确定";
    box.secondCaption = "取消";
    box.countdown = countdown;
    box.type = 65;
    box.extraHeight = extraHeight;
    m_host.ShowTimedMessageModeless(box);
}

int CNotifyDispatcher::OnSilverShort(Body body)
{
    const auto userId = WordAt(body, 0);
    if (!userId)
        return DropShort("OnSilverShort", body);
    ShowEndOfTable(Format("%s的银子不够了，这一桌游戏结束。", m_host.GetSeatTables().GetUserName(*userId)), 30);
    return 1;
}

int CNotifyDispatcher::OnScoreShort(Body body)
{
    const auto userId = WordAt(body, 0);
    if (!userId)
        return DropShort("OnScoreShort", body);
    ShowEndOfTable(Format("%s的积分不够了，这一桌游戏结束。", m_host.GetSeatTables().GetUserName(*userId)), 30);
    return 1;
}

int CNotifyDispatcher::OnScoreOver(Body body)
{
    const auto userId = WordAt(body, 0);
    if (!userId)
        return DropShort("OnScoreOver", body);
    ShowEndOfTable(Format("%s的积分超出限制，这一桌游戏结束。", m_host.GetSeatTables().GetUserName(*userId)), 30);
    return 1;
}

int CNotifyDispatcher::OnPlayerRoundLimit(Body body)
{
    const auto userId = WordAt(body, 0);
    const auto limit = WordAt(body, 12);
    if (!userId || !limit)
        return DropShort("OnPlayerRoundLimit", body);
    char text[256];
    std::snprintf(text, sizeof text, "%s的总局数超出限制(%d局)，这一桌游戏结束。",
        m_host.GetSeatTables().GetUserName(*userId).c_str(), *limit);
    ShowEndOfTable(text, 30);
    return 1;
}

int CNotifyDispatcher::OnTableRoundLimit(Body body)
{
    const auto limit = WordAt(body, 8);
    if (!limit)
        return DropShort("OnTableRoundLimit", body);
    char text[128];
    std::snprintf(text, sizeof text, "这一桌的局数超出限制(%d局)，游戏结束。", *limit);
    ShowEndOfTable(text, 30);
    return 1;
}

int CNotifyDispatcher::OnTimeClosed(Body body)
{
    const auto count = WordAt(body, 8);
    if (!count)
        return DropShort("OnTimeClosed", body);
    // A negative count becomes 0 and a large one is capped at the arrays' size, so the loop can't
    // write past them.
    const int shown = std::clamp<int>(*count, 0, static_cast<int>(kMaxOpeningPeriods));
    std::int32_t starts[kMaxOpeningPeriods] = {};
    std::int32_t ends[kMaxOpeningPeriods] = {};
    for (int i = 0; i < shown; ++i) {
        // Starts and ends are two separate arrays in the body, at bytes 28 and 60: the third
        // period (i = 2) takes its start from 36 and its end from 68.
        const auto start = WordAt(body, 28 + 4 * static_cast<std::size_t>(i));
        const auto end = WordAt(body, 60 + 4 * static_cast<std::size_t>(i));
        if (!start || !end)
            return DropShort("OnTimeClosed", body);
        starts[i] = *start;
        ends[i] = *end;
    }
    // The box grows by 12 points, converted to pixels, for each period line.
    ShowEndOfTable(TimeClosedText(shown, starts, ends), 60, shown * m_host.PointsToPixelsY(12));
    return 1;
}

int CNotifyDispatcher::OnServerText(Body body)
{
    const auto text = TextAt(body, 8);
    if (!text)
        return DropShort("OnServerText", body);
    ShowEndOfTable(*text, 60);
    return 1;
}

int CNotifyDispatcher::OnResultsBox(Body body)
{
    // Comes before the body is checked, so the connection is dropped even if the text is missing
    // or there is no window to show it in.
    m_host.DisconnectConnection();
    const auto text = TextAt(body, 32);
    if (!text)
        return DropShort("OnResultsBox", body);
    if (!m_host.HasMainWindow())
        return 1;
    ModelessBoxSettings box;
    // The first bar splits message from link: "a|b|c" gives message "a" and link "b|c". Without a
    // bar the whole text is the link and the message stays empty.
    const auto bar = text->find('|');
    box.message = bar == std::string::npos ? std::string() : text->substr(0, bar);
    box.linkAddress = bar == std::string::npos ? *text : text->substr(bar + 1);
    box.signLink = true;
    box.firstCaption = "查看成绩";
    box.secondCaption = "退出";
    box.countdown = 60;
    box.type = 65;
    m_host.ShowTimedMessageModeless(box);
    return 1;
}

int CNotifyDispatcher::OnPlayerSat(Body body)
{
    // While a game runs the seats are left untouched and the notice counts as handled.
    if (m_host.IsGameRunning())
        return 1;
    if (body.size() < ServerUserRecord::kSize)
        return DropShort("OnPlayerSat", body);
    CRecordReader reader(body.first(ServerUserRecord::kSize));
    const ServerUserRecord server = ServerUserRecord::Read(reader);
    CSeatTables& seats = m_host.GetSeatTables();
    PlayerRecord* seat = seats.Seat(server.nChair);
    // Both a failed read and a chair without a seat stop here, before any record is changed.
    if (!reader.Ok() || seat == nullptr) {
        WriteLog("CNotifyDispatcher::OnPlayerSat: chair %d is no seat, dropped", server.nChair);
        return 0;
    }
    *seat = PlayerRecord {};
    // The seat was reset just above, so nothing of a previous occupant survives in fields this
    // conversion might not set. The portrait, panes and list follow because they use the filled
    // record.
    seats.FromServerUserRecord(*seat, server);
    m_host.LoadPortrait(seat->nUserId);
    if (CNoticeChatPane* chat = m_host.GetChatPane())
        chat->PlayerSat(*seat);
    m_host.GetPlayerList().AddPlayerRow(*seat);
    if (CNoticeTablePane* table = m_host.GetTablePane())
        table->OnPlayerSat(*seat);
    return 1;
}

int CNotifyDispatcher::OnPlayerLeft(Body body)
{
    if (m_host.IsGameRunning())
        return 1;
    const auto userId = WordAt(body, 0);
    const auto chair = WordAt(body, 4);
    const auto tableNo = WordAt(body, 28);
    if (!userId || !chair || !tableNo)
        return DropShort("OnPlayerLeft", body);
    CSeatTables& seats = m_host.GetSeatTables();
    PlayerRecord* record = seats.FindPlayer(*userId);
    // The user must still be recorded at the same table and chair. If he has moved in the
    // meantime, the notice no longer fits his record and is ignored, which keeps his present seat
    // from being cleared.
    if (record == nullptr || record->nTableNo != *tableNo || record->nChair != *chair)
        return 1;
    if (CNoticeChatPane* chat = m_host.GetChatPane())
        chat->PlayerLeft(*record);
    m_host.GetPlayerList().RemovePlayerRow(*record);
    if (CNoticeTablePane* table = m_host.GetTablePane())
        table->OnPlayerLeft(*record);
    // A looker-on whose watched chair empties is told that watching has ended. The name is looked
    // up by chair, so this has to precede the reset of the record; the panes and list above need
    // the filled record too.
    if (m_host.IsLookOn() && m_host.GetMyChair() == *chair)
        ShowEndOfTable(Format("%s 已经离开，旁观结束。", seats.GetSeatDisplayName(*chair)), 30);
    *record = PlayerRecord {};
    return 1;
}

int CNotifyDispatcher::OnSeatsAssigned(Body body)
{
    // The start record: its player count at offset 8, the server records from offset 64.
    const auto count = WordAt(body, 8);
    // Limiting the count to 0 to 8 before the multiplication keeps the size small, and the size
    // test makes the subspan at the end valid.
    if (!count || *count < 0 || *count > 8
        || body.size() < 64 + static_cast<std::size_t>(*count) * ServerUserRecord::kSize)
        return DropShort("OnSeatsAssigned", body);
    // The panes and the list are rebuilt only after the seats have loaded; on failure they keep
    // their old content.
    if (!m_host.LoadSeatsFromStart(body))
        return 0;
    m_host.LoadSeatPortraits();
    if (CNoticeChatPane* chat = m_host.GetChatPane())
        chat->RandomTable();
    m_host.GetPlayerList().RebuildSeats();
    if (CNoticeTablePane* table = m_host.GetTablePane())
        table->OnSeatsReset();
    return OnSeatsAssignedData(body.subspan(64 + static_cast<std::size_t>(*count) * ServerUserRecord::kSize));
}

// Receives what follows the last server record, possibly nothing, and accepts it without reading
// it.
int CNotifyDispatcher::OnSeatsAssignedData(Body)
{
    return 1;
}
