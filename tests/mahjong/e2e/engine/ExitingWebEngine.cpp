// A browser engine module that cannot start: it ends the process from inside
// its start, as Chromium does (exit(1)) when it finds no sandbox it may use.
#include "platform/browser/EngineInterface.h"

#include <cstdio>
#include <cstdlib>

namespace {

void StartAndFail(const std::vector<QByteArray>&)
{
    std::fprintf(stderr, "exiting web engine: cannot start, ending the process\n");
    std::exit(1);
}

platform::browser::engine::Page* NoPage(QWidget&, platform::browser::engine::PageEvents&)
{
    return nullptr;
}

const platform::browser::engine::Module kModule { platform::browser::engine::kInterfaceVersion, &StartAndFail,
    &NoPage };

} // namespace

extern "C" __attribute__((visibility("default"))) const platform::browser::engine::Module* mj_webengine_module()
{
    return &kModule;
}
