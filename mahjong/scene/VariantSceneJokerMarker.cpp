// CVariantScene: the joker marker in the table's corner, the "王霸" picture
// with the face of the hand's joker beside it at the own tiles' size.
#include "engine/scene/ImageEntity.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/scene/VariantScene.h"
#include "mahjong/table/TileHelpers.h"

using namespace mjscene;

namespace {

constexpr std::int32_t kLastMarkedTile = 143;

} // namespace

void CVariantScene::ShowJokerTile()
{
    const CMJGameDesc* desc = GetTableDesc();
    const std::int32_t joker = desc != nullptr ? desc->GetFirstJokerTile() : -1;
    if (joker < 0 || joker > kLastMarkedTile)
        return;
    auto* face = dynamic_cast<CImageEntity*>(FindEntity(JokerMarker(1)));
    CEntity* sign = FindEntity(JokerMarker(0));
    if (face == nullptr || sign == nullptr)
        return;
    const LONG width = TileMetric(MET_LARGE_W), height = TileMetric(MET_LARGE_H);
    face->SetImage(ImageId(IMG_LARGE), ImageOfTile(joker) * width, 0, width, height, 0xFF00FF);
    ShowEntity(sign, 1);
    ShowEntity(face, 1);
}
