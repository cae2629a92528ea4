// The widget tests need one QApplication (offscreen) for the whole run.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#if defined(__SANITIZE_ADDRESS__)
    // Qt's glib event loop keeps its thread data in glib's dynamic TLS, which
    // LeakSanitizer's tracer cannot walk at exit (it crashed there after a
    // test that prints a PDF); under the sanitizer Qt's own loop is used.
    qputenv("QT_NO_GLIB", "1");
#endif
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
