// GoogleTest main for suites that need Qt's event loop or widgets. The
// offscreen platform is set by the test runner's environment; it is set
// here too so that a suite run by hand behaves the same.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
