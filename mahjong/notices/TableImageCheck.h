// Whether a table image holds together before a table is rebuilt from it:
// its header as a start record's (chairs, dice, the wall's positions, the
// joker tiles and the indicator's place), the per-chair counts against the
// room of their lists (36 discards and flowers, 6 melds of each kind, 32
// hand ids) and every listed tile. What fails is said.
#pragma once

#include "rules/TableRecords.h"

#include <string>

namespace mjnotice {

bool CheckTableImage(const rules::TableSnapshotRecord& image, std::string& why);

} // namespace mjnotice
