// The main of test programs that draw or open windows: one QGuiApplication
// for the whole run. Listing the tests (as the build does) needs no display,
// so it makes none.

#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
