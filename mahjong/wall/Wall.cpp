/*
 * Keeps the wall's tiles as records, two to a stack, and shows them as engine images. BuildWall
 * resets the records and gives them their places, SetWallPresent marks them as standing,
 * DrawOffWall and TakeFromWall clear the mark again, and RefreshWall makes an image for each
 * standing record that has none. Sides are counted in two ways: wall sides, in which the records
 * run, and screen sides, turned by the player's own chair. DealTiles takes the finished wall
 * through the deal.
 */
#include "mahjong/wall/Wall.h"

#include "engine/objects/GameBase.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ImageEntity.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/hands/Hands.h"
#include "mahjong/table/TableHost.h"
#include "rules/TileRules.h"

#include <algorithm>
#include <cstdio>

namespace {

int Mod(int value, int divisor)
{
    // The remainder of a negative value is negative in C++: -1 % 4 is -1, which becomes 3 here.
    const int r = value % divisor;
    return r < 0 ? r + divisor : r;
}

} // namespace

CWall::CWall(CTableHost& host, std::span<TileRecord, kRecords> records)
    : m_host(host)
    , m_records(records)
{
}

int CWall::UsedRecords() const
{
    return std::clamp(m_host.TileCount(), 0, kRecords);
}

std::array<int, CWall::kSides> CWall::GetWallSideStacks() const
{
    const int tiles = UsedRecords();
    // Eight tiles make one stack on every side; the rest is spread in the switch. 136 tiles give
    // 17 stacks each. 108 give 13 and a remainder of 4, so wall sides 0 and 2 get 14: 14 + 13 + 14
    // + 13 = 54 stacks.
    const int base = tiles / (2 * kSides);
    std::array<int, kSides> stacks { base, base, base, base };
    switch (tiles % (2 * kSides)) {
    case 2:
        stacks[0] += 1;
        break;
    case 4:
        stacks[0] += 1;
        stacks[2] += 1;
        break;
    case 6:
        stacks[0] += 1;
        stacks[1] += 1;
        stacks[2] += 1;
        break;
    default:
        break;
    }
    return stacks;
}

int CWall::GetSideStacks(int side) const
{
    // Adding the own chair turns a screen side into a wall side: for chair 1, screen side 3 is
    // wall side 0.
    return GetWallSideStacks()[static_cast<std::size_t>(Mod(side + m_host.Seats().OwnChair(), kSides))];
}

int CWall::GetSideFirstRecord(int side) const
{
    const std::array<int, kSides> stacks = GetWallSideStacks();
    const int wallSide = Mod(side + m_host.Seats().OwnChair(), kSides);
    // The stacks of all wall sides before this one, two records each. With 108 tiles wall side 2
    // starts at 2 * (14 + 13) = 54.
    int first = 0;
    for (int k = 0; k < wallSide; ++k)
        first += 2 * stacks[static_cast<std::size_t>(k)];
    return first;
}

RECT CWall::GetWallSideRect(int side) const
{
    const RECT c = m_host.Layout().GetTableCentreRect();
    const LONG n = GetSideStacks(side);
    // Side 0 stands left of the centre, 1 above, 2 right and 3 below. Stacks take 13 pixels each
    // down the left and right, 17 along the top and bottom: 14 stacks make side 0 13 * 14 + 20 =
    // 202 high and side 1 238 wide.
    switch (side) {
    case 0:
        return RECT { c.left - 22, c.top - 20, c.left, c.top + 13 * n };
    case 1:
        return RECT { c.right - 17 * n, c.top - 36, c.right, c.top };
    case 2:
        return RECT { c.right, c.bottom - 13 * n, c.right + 22, c.bottom + 20 };
    case 3:
        return RECT { c.left, c.bottom, c.left + 17 * n, c.bottom + 36 };
    default:
        return RECT {};
    }
}

void CWall::BuildWall()
{
    // Every record goes back to its defaults, so marks, tiles and object numbers set earlier are
    // lost: the wall is built before it is marked or shown.
    std::fill(m_records.begin(), m_records.end(), TileRecord {});
    for (int s = 0; s < kSides; ++s) {
        const int n = GetSideStacks(s);
        const int f = GetSideFirstRecord(s);
        const RECT r = GetWallSideRect(s);
        const int width = r.right - r.left;
        const int height = r.bottom - r.top;
        for (int e = 0; e < n; ++e) {
            const int u = f + 2 * e;
            if (u + 1 >= kRecords)
                break;
            TileRecord& upper = m_records[static_cast<std::size_t>(u)];
            TileRecord& lower = m_records[static_cast<std::size_t>(u + 1)];
            // Places are relative to the side's rectangle. The stacks run clockwise on the screen:
            // up side 0, rightwards on side 1, down side 2 and leftwards on side 3. In each stack
            // the upper tile's z is 200 above the lower's.
            switch (s) {
            case 0:
                // With 14 stacks the height is 202, so the first stack is at 202 - 20 - 13 = 169
                // and the last at 0.
                upper.y = height - 20 - 13 * (e + 1);
                lower.y = upper.y + 9;
                upper.z = 1400 - u;
                lower.z = 1200 - u;
                break;
            case 1:
                upper.x = lower.x = 17 * e;
                lower.y = 10;
                upper.z = 1200;
                lower.z = 1000;
                break;
            case 2:
                upper.y = 13 * e;
                lower.y = 13 * e + 10;
                upper.z = 1400 + u;
                lower.z = 1200 + u;
                break;
            default:
                upper.x = lower.x = width - 17 * (e + 1);
                lower.y = 10;
                upper.z = 1600;
                lower.z = 1400;
                break;
            }
            upper.nPosition = lower.nPosition = s;
        }
    }
}

void CWall::SetWallPresent(int value)
{
    // Only the marks change here; images for newly marked tiles come with the next RefreshWall.
    for (int i = 0; i < UsedRecords(); ++i)
        m_records[static_cast<std::size_t>(i)].bPresent = value;
}

void CWall::RefreshWall()
{
    CGameBase& game = m_host.TableGame();
    ResourceManager& resources = game.GetResourceManager();
    m_host.ValidateBindings();
    for (int i = 0; i < UsedRecords(); ++i) {
        TileRecord& record = m_records[static_cast<std::size_t>(i)];
        // A tile that already has its object is passed over, so repeated calls add only what is
        // lacking. A face or tile changed in such a record does not reach its image through this
        // loop.
        if (record.bPresent == 0 || record.nObject != 0)
            continue;
        const int index = m_host.FindFreeEntity();
        TileBinding* binding = m_host.GetBinding(index);
        if (index == 0 || binding == nullptr || binding->pEntity == nullptr)
            continue; // the pool is full and has said so; the tile stays hidden
        record.nObject = index;
        binding->nKind = kBindWall;
        binding->nIndex = i;
        binding->nTile = record.nTile;
        binding->nFace = record.nFace;
        binding->nSide = record.nSide;
        binding->bLocked = record.bLocked;
        binding->nPosition = record.nPosition;
        binding->bRaised = record.bRaised;
        CImageEntity* entity = binding->pEntity;
        entity->SetZ(record.z);

        const bool sideWall = record.nPosition == 0 || record.nPosition == 2;
        const bool faceUp = record.nFace == 1;
        const char* name = sideWall ? (faceUp ? "牌墙正面0" : "牌墙背面0") : (faceUp ? "牌墙正面1" : "牌墙背面1");
        const LONG step = sideWall ? 22 : 17;
        const LONG w = sideWall ? 23 : 16;
        const LONG h = sideWall ? 22 : 27;
        // Face-up pictures lie side by side in one strip: picture 5 starts at 110 for the left and
        // right walls, at 85 for the others. Backs are cut from the strip's start.
        const LONG offset = faceUp ? ImageOfTile(record.nTile) * step : 0;
        entity->SetImage(resources.FindImageId(name), offset, 0, w, h, kNoBackColour);
        const RECT r = GetWallSideRect(record.nPosition);
        // The place handed over is the tile's middle, not its corner: a width of 23 adds 11 + 1 =
        // 12.
        game.MoveEntityTo(entity, r.left + record.x + w / 2 + 1, r.top + record.y + h / 2 + 1);
        entity->SetSize(w, h);
        game.ShowEntity(entity, 1);
    }
}

bool CWall::DrawOffWall()
{
    const CMJGameDesc& desc = m_host.TableDesc();
    const int tiles = UsedRecords();
    const int breakPos = desc.GetWallBreak();
    const int indicatorPos = desc.GetJokerIndicatorPos();
    const int headPos = desc.GetHeadDrawPos();
    const bool indicator = desc.HasJokerIndicator() != 0;
    const auto inWall = [tiles](int i) { return i >= 0 && i < tiles; };
    // All positions are checked before any record is touched, so a refusal leaves the wall as it
    // was. The indicator's position counts only when there is an indicator.
    if (!inWall(breakPos) || !inWall(headPos) || (indicator && !inWall(indicatorPos))) {
        char line[128];
        std::snprintf(
            line, sizeof line, "牌墙数据错误：断点%d，财神位置%d，摸牌位置%d", breakPos, indicatorPos, headPos);
        m_host.TableGame().WriteLog(line);
        return false;
    }
    if (indicator) {
        // The face is turned in the record before RefreshWall runs, which copies it when it makes
        // the image.
        TileRecord& shown = m_records[static_cast<std::size_t>(indicatorPos)];
        shown.nFace = 1;
        shown.nTile = desc.GetJokerIndicatorTile();
    }
    // The tail, stack by stack backwards from the break, the indicator
    // stepped over; a counter the steps never meet ends with the wall.
    const int tailCount = desc.GetTailDrawCount();
    int counter = 0;
    int skipped = 0;
    for (int steps = 0; counter != tailCount && steps < tiles; ++steps) {
        // The counter and the skipped count carry the walk from one call to the next; the loop
        // itself changes neither.
        const int i = rules::NextTailDrawPos(breakPos, indicatorPos, tiles, counter, skipped);
        if (inWall(i))
            m_records[static_cast<std::size_t>(i)].bPresent = 0;
    }
    // The head: every tile from the break up to the next one to be drawn.
    for (int j = 0; j < tiles; ++j) {
        // The index wraps at the wall's end: with 136 tiles, break 130 and head 4, records 130 to
        // 135 and 0 to 3 go. A head equal to the break takes none.
        const int i = (breakPos + j) % tiles;
        if (i == headPos)
            break;
        m_records[static_cast<std::size_t>(i)].bPresent = 0;
    }
    return true;
}

bool CWall::TakeFromWall(int index)
{
    if (index < 0 || index >= UsedRecords()) {
        char line[96];
        std::snprintf(line, sizeof line, "牌墙位置错误：%d", index);
        m_host.TableGame().WriteLog(line);
        return false;
    }
    m_records[static_cast<std::size_t>(index)].bPresent = 0;
    return true;
}

void CWall::DealTiles(CHands& hands)
{
    // Tiles already drawn lose their mark first, so that RefreshWall makes no images for them.
    DrawOffWall();
    RefreshWall();
    CGameBase& game = m_host.TableGame();
    const CSeatPositions seats = m_host.Seats();
    const int players = seats.PlayerCount();
    const int dealer = seats.ChairToPosition(m_host.TableDesc().GetDealerChair());
    if (dealer < 0) {
        game.WriteLog("发牌错误：庄家没有座位");
    } else {
        int position = dealer;
        // The hands are all dealt at once, from the dealer round the seats; only the events are
        // spread out. With four players they come after 0, 1, 2 and 3 steps.
        for (int k = 0; k < players; ++k) {
            hands.DealHand(position, position == dealer);
            game.ApplyWait(k * kDealStepMs, kHandDealtEvent, EventData::FromNumber(position), 0, 0);
            position = seats.NextPosition(position);
        }
    }
    // One step after the last hand's event, and also sent when no dealer was found.
    game.ApplyWait(players * kDealStepMs, kDealDoneEvent, EventData {}, 0, 0);
}
