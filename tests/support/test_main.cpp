#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QThreadPool>
#include <QtGlobal>
#include <ctime>

#ifdef TARNEL_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv) {
    // Day rules must hold across daylight-saving changes, so every run uses a zone that has them.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // The machine's own language must not change what a test sees; tests that need one set it.
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("LANGUAGE");
    // Offscreen unless a wrapper gives the tests a real display and window manager.
    const QByteArray platform = qgetenv("TARNEL_TEST_QPA");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    TestApplication application(argc, argv);
    // Standard folders point into a test area, so no test can touch the user's own data.
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Pool threads end here, so what libraries keep per thread is freed before leaks are counted.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
