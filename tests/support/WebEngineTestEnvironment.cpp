// Linked into the suites that run the web engine: set up before main, so
// before the QApplication and the engine exist.
//
// The engine runs on the offscreen platform with software rendering. Its
// sandbox cannot start as root (the CI machines run the tests as root), so
// the tests alone run without it; the program never does.
#include <cstdlib>

namespace {

const bool kPrepared = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    return true;
}();

} // namespace

// Under LeakSanitizer: what the engine (Chromium), the device monitor its
// threads start and the font library keep for the life of the process. Given
// here, so they hold however the suite is started.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6WebEngineCore.so\n"
           "leak:libudev.so\n"
           "leak:libfontconfig.so\n"
           "leak:libQt6Core.so\n"
           "leak:libQt6Gui.so\n"
           "leak:libQt6Widgets.so\n";
}

// Under AddressSanitizer: the engine's own code (Debian's build of Chromium)
// frees some objects through a base of another size, which is not ours to mend.
extern "C" const char* __asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
