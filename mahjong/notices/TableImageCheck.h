// Whether a table image holds together before a table is rebuilt from it:
// its chairs, the per-chair counts against the room of their lists (36
// discards and flowers, 6 melds of each kind, 32 hand ids), every listed
// tile and the wall's positions. What fails is said.
#pragma once

#include "rules/TableRecords.h"

#include <string>

namespace mjnotice {

bool CheckTableImage(const rules::TableSnapshotRecord& image, std::string& why);

} // namespace mjnotice
