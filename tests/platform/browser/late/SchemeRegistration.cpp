// The suite's own scheme, registered before the application exists, as a
// program registers its schemes at the top of main.
#include "platform/browser/AppSchemes.h"

namespace {

const bool kRegistered = platform::browser::RegisterAppSchemes({ "lateapp" });

} // namespace
