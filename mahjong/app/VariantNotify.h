// CVariantNotify: this game's notice dispatcher, the framework's with the
// game's notices.
#pragma once

#include "client/net/NotifyDispatcher.h"

class CVariantNotify : public CNotifyDispatcher {
public:
    using CNotifyDispatcher::CNotifyDispatcher;
};
