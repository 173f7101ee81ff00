// damage-probe: every change that reaches the X screen, as a line
//   <ms on the boot-time clock> <x> <y> <width> <height>
// on standard output, flushed at once, until the display goes or the probe
// is ended. The root window's damage covers every window drawn on it, so
// whatever a client presents shows here, whole-window compositions included.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <ctime>

namespace {

double NowMs()
{
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "damage-probe: no display\n");
        return 2;
    }
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "damage-probe: the display has no DAMAGE extension\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XDamageCreate(display, root, XDamageReportRawRectangles);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        if (XNextEvent(display, &event) != 0)
            break;
        if (event.type != damageEvent + XDamageNotify)
            continue;
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        std::printf("%.3f %d %d %d %d\n", NowMs(), damage.area.x, damage.area.y, damage.area.width, damage.area.height);
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
