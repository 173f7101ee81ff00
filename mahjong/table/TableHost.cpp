/*
 * Builds the tile context anew on each call from the current description and rule options.
 */
#include "mahjong/table/TableHost.h"

TileContext CTableHost::Tiles() const
{
    return TileContext::From(TableDesc(), RuleOptions());
}
