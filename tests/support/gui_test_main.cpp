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
#ifdef NORVA_SANITIZED_BUILD
    // Mesa's GL driver is unloaded at exit, and the leak checker cannot tell
    // what it leaves from a leak of ours: under the sanitizers Qt Quick draws
    // in software, here and in the programs the tests start.
    qputenv("QT_QUICK_BACKEND", "software");
#endif
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
