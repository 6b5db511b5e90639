// The journeys: the program as it ships, started and driven as a user drives it. A journey
// (`Journeys.*`) makes a home and starts the program in it once or more, each start a process of
// this program running one `JourneyScene.*`; it runs under the wrappers that give it a real X
// server with a window manager and a private session bus with an unlocked keyring.
#include "platform/large_blocks_returned.h"
#include "platform/local_time_zone.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QThreadPool>

int main(int argc, char **argv) {
    // The runner's own set-up (linux/runner/main.cpp), with the machine's languages left out so
    // that a journey sees the same screens on every machine: a fresh install's own, Russian.
    readLocalTimeZoneOnce();
    returnLargeBlocksToTheSystem();
    qunsetenv("LANGUAGE");
    qputenv("LC_ALL", "C.UTF-8");
    const QByteArray platform = qgetenv("TARNEL_TEST_QPA");
    if (platform.isEmpty()) {
        // Without the wrappers there is no display to start on.
        std::fprintf(stderr, "journeys run only under tests/support/x11/with_window_manager.sh\n");
        return 77;
    }
    qputenv("QT_QPA_PLATFORM", platform);
    // Qt's own file dialog, which the journeys can answer, whatever desktop the machine has.
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarnel"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tarnel"));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
