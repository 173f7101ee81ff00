// The program's schemes, registered before the application exists, as the
// program's main registers them.
#include "client/panes/AppHtmlCtrl.h"

namespace {

const bool kRegistered = CAppHtmlCtrl::RegisterSchemes();

} // namespace
