// screenshot: writes the whole X screen of $DISPLAY to a PNG file, or checks
// that a PNG file shows something.
//   screenshot OUT.png           grab the screen (run with QT_QPA_PLATFORM=xcb)
//   screenshot --check IN.png    exit 0 when the picture is not one flat colour
#include "tools/screenshot/ScreenImage.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstring>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: screenshot OUT.png\n       screenshot --check IN.png\n");
    return 2;
}

// 0: shows something; 1: one flat colour; 2: not a readable image.
int CheckPicture(const char* path)
{
    const QImage image(QString::fromLocal8Bit(path));
    if (image.isNull()) {
        std::fprintf(stderr, "screenshot: %s is not a readable image\n", path);
        return 2;
    }
    if (screenshot::IsOneFlatColour(image)) {
        std::fprintf(stderr, "screenshot: %s is one flat colour\n", path);
        return 1;
    }
    std::printf("%s: %dx%d, not one flat colour\n", path, image.width(), image.height());
    return 0;
}

int GrabTo(int argc, char** argv, const char* path)
{
    QGuiApplication application(argc, argv);
    const std::optional<QImage> image = screenshot::GrabPrimaryScreen();
    if (!image) {
        std::fprintf(stderr, "screenshot: the screen could not be grabbed\n");
        return 1;
    }
    if (!image->save(QString::fromLocal8Bit(path), "PNG")) {
        std::fprintf(stderr, "screenshot: cannot write %s\n", path);
        return 1;
    }
    std::printf("%s: %dx%d\n", path, image->width(), image->height());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0)
        return CheckPicture(argv[2]);
    if (argc != 2 || argv[1][0] == '-')
        return Usage();
    return GrabTo(argc, argv, argv[1]);
}
