// CVariantSkin: this game's skin manager; the framework's changes nothing for it.
#pragma once

#include "client/ui/SkinManager.h"

class CVariantSkin : public CSkinManager {
public:
    using CSkinManager::CSkinManager;
};
