// Drawing a hand: each present record without an entity gets one from the
// pool, the picture of its position, kind and face (the joker's own picture
// for a face-up joker), and for an own standing tile a tile control.
#include "engine/objects/GameBase.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ImageEntity.h"
#include "mahjong/hands/Hands.h"
#include "mahjong/table/TableHost.h"
#include "mahjong/table/TileHelpers.h"
#include "rules/TableTypes.h"

#include <cstdio>

namespace {

// The picture of one tile: the image's name, the joker's version (none for
// backs), the offset of the face in the strip (0 for a single picture) and
// the size.
struct TilePicture {
    const char* image = nullptr;
    const char* joker = nullptr;
    bool strip = false;
    LONG width = 0;
    LONG height = 0;
};

TilePicture Middle(int k)
{
    static const char* const kImages[4] = { "正面中图0", "正面中图1", "正面中图2", "正面中图3" };
    static const char* const kJokers[4] = { "财神正面中图0", "财神正面中图1", "财神正面中图2", "财神正面中图3" };
    const bool sideways = k == 0 || k == 2;
    return TilePicture { kImages[k], kJokers[k], true, sideways ? 33 : 26, sideways ? 32 : 36 };
}

// A standing tile of another position: its back picture or its face; false
// for a face that does not belong there.
bool StandingPicture(int position, int face, TilePicture& picture)
{
    static const char* const kSides[3] = { "侧面0", "侧面1", "侧面2" };
    if (face == 2) {
        picture = TilePicture { kSides[position], nullptr, false, position == 1 ? 26 : 19, position == 1 ? 37 : 49 };
        return true;
    }
    if (face == 1) {
        picture = Middle(position);
        return true;
    }
    return false;
}

// A lying tile: face down by position, face up by the side its face turns to.
bool LyingHandPicture(int position, int face, int side, TilePicture& picture)
{
    if (face == 0) {
        const bool sideways = position == 0 || position == 2;
        picture = TilePicture { sideways ? "背面0" : "背面1", nullptr, false, sideways ? 33 : 26, sideways ? 32 : 36 };
        return true;
    }
    if (face != 1)
        return false;
    // The middle picture for each side a face may turn to, -1 none.
    static constexpr int kBySide[4][4] = {
        { -1, 3, 0, 1 }, // left: sides 1, 2, 3
        { 2, -1, 0, 1 }, // top: sides 0, 2, 3
        { 2, 3, -1, 1 }, // right: sides 0, 1, 3
        { 2, 3, 0, -1 }, // own: sides 0, 1, 2
    };
    if (side < 0 || side > 3 || kBySide[position][side] < 0)
        return false;
    picture = Middle(kBySide[position][side]);
    return true;
}

} // namespace

bool CHands::RefreshHand(int position)
{
    if (!rules::IsPosition(position))
        return false;
    CGameBase& game = m_host.TableGame();
    ResourceManager& resources = game.GetResourceManager();
    const CTableLayout& layout = m_host.Layout();
    const TileContext tiles = m_host.Tiles();
    const RECT rect = layout.GetHandRect(position);
    const TileMetrics& metrics = layout.Metrics();
    m_host.ValidateBindings();

    TilePicture previous;
    LyingHandPicture(position, 0, 0, previous);
    for (int i = 0; i < kHandSlots; ++i) {
        TileRecord& record = Record(position, i);
        if (record.bPresent == 0 || record.nObject != 0)
            continue;
        const bool standing = record.bInHand != 0;
        TilePicture picture;
        if (standing && position == kOwn) {
            picture = TilePicture { "正面大图", "财神正面大图", true, metrics.nLargeWidth, metrics.nLargeHeight };
        } else if (standing) {
            if (!StandingPicture(position, record.nFace, picture)) {
                char line[96];
                std::snprintf(line, sizeof line, "错误的游戏数据，%d号位手上的麻将nFace不能为0", position);
                game.WriteLog(line);
                return false;
            }
        } else if (!LyingHandPicture(position, record.nFace, record.nSide, picture)) {
            picture = previous;
        }
        previous = picture;

        const int index = m_host.FindFreeEntity();
        TileBinding* binding = m_host.GetBinding(index);
        if (index == 0 || binding == nullptr || binding->pEntity == nullptr)
            continue; // the pool is full and has said so
        record.nObject = index;
        binding->nKind = standing ? kBindStanding : kBindLying;
        binding->nIndex = i;
        binding->nTile = record.nTile;
        binding->nFace = record.nFace;
        binding->bLocked = record.bLocked;
        binding->bRaised = record.bRaised;
        binding->nSide = record.nSide;
        binding->nPosition = position;
        CImageEntity* entity = binding->pEntity;
        entity->SetZ(record.z);

        if (standing && position == kOwn) {
            const int control = m_host.FindFreeControl();
            if (control != 0 && game.BindControl(m_host.GetTileControl(control), entity, 0) != 0) {
                binding->nControl = control;
                m_host.BindTileControl(index);
            }
        }

        const bool joker = picture.joker != nullptr && picture.strip && IsJoker(record.nTile, tiles);
        const LONG offset = picture.strip ? ImageOfTile(record.nTile) * picture.width : 0;
        entity->SetImage(resources.FindImageId(joker ? picture.joker : picture.image), offset, 0, picture.width,
            picture.height, kNoBackColour);
        if (position == kOwn && record.bLocked != 0) {
            entity->SetBackColor(0);
            entity->SetBrightness(0.6);
        }
        game.MoveEntityTo(entity, rect.left + record.x + picture.width / 2, rect.top + record.y + picture.height / 2);
        entity->SetSize(picture.width, picture.height);
        game.ShowEntity(entity, 1);
    }
    if (position == kOwn && !m_host.IsLookerOn())
        m_host.RebindAllControls();
    return true;
}
