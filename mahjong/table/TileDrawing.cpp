/*
 * Chooses the picture of a lying tile by screen position and shows a tile record through a pooled
 * entity. The binding receives a copy of the record's fields and the record the binding's index,
 * so later changes to the record do not reach the binding by themselves.
 */
#include "mahjong/table/TileDrawing.h"

#include "engine/objects/GameBase.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ImageEntity.h"
#include "mahjong/table/TableHost.h"
#include "mahjong/table/TileHelpers.h"

namespace {

bool Sideways(int k)
{
    return k == 0 || k == 2;
}

} // namespace

LyingPicture MiddlePicture(int k)
{
    static const char* const kImages[4] = { "正面中图0", "正面中图1", "正面中图2", "正面中图3" };
    static const char* const kJokers[4] = { "财神正面中图0", "财神正面中图1", "财神正面中图2", "财神正面中图3" };
    // The mask wraps the position into 0-3 and keeps the table lookups in range: 5 becomes 1.
    const int i = k & 3;
    return LyingPicture { kImages[i], kJokers[i], true, Sideways(i) ? 33 : 26, Sideways(i) ? 32 : 36 };
}

LyingPicture BackPicture(int k)
{
    const bool sideways = Sideways(k & 3);
    return LyingPicture { sideways ? "背面0" : "背面1", nullptr, false, sideways ? 33 : 26, sideways ? 32 : 36 };
}

bool ShowTileRecord(
    CTableHost& host, TileRecord& record, const TilePlace& place, const LyingPicture& picture, LONG cx, LONG cy)
{
    const int index = host.FindFreeEntity();
    TileBinding* binding = host.GetBinding(index);
    // Index 0 stands for no binding. Leaving here keeps the record unchanged.
    if (index == 0 || binding == nullptr || binding->pEntity == nullptr)
        return false;
    record.nObject = index;
    binding->nKind = place.nKind;
    binding->nPosition = place.nPosition;
    binding->nIndex = place.nIndex;
    binding->nTile = record.nTile;
    binding->nFace = record.nFace;
    binding->nSide = record.nSide;
    binding->bLocked = record.bLocked;
    binding->bRaised = record.bRaised;

    CGameBase& game = host.TableGame();
    CImageEntity* entity = binding->pEntity;
    entity->SetZ(record.z);
    const bool joker = picture.joker != nullptr && IsJoker(record.nTile, host.Tiles());
    // A strip holds its cells side by side: tile 40 is image 13, so at width 26 its cell starts at
    // 338. A joker picture uses the same offset.
    const LONG offset = picture.strip ? ImageOfTile(record.nTile) * picture.width : 0;
    entity->SetImage(game.GetResourceManager().FindImageId(joker ? picture.joker : picture.image), offset, 0,
        picture.width, picture.height, kNoBackColour);
    game.MoveEntityTo(entity, cx, cy);
    entity->SetSize(picture.width, picture.height);
    game.ShowEntity(entity, 1);
    return true;
}
