#pragma once

#include "support/hang_guard.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QtGlobal>

#include <functional>

// Tests that talk to a session bus run only on the private bus of
// tests/support/bus/with_private_bus.sh, which ctest starts for them; anywhere else they skip,
// so that no test reaches the developer's own bus or keyring.
#define TARNEL_REQUIRE_PRIVATE_BUS(mode)                                                                     \
    do {                                                                                                     \
        if (qgetenv("TARNEL_TEST_BUS") != QByteArray(mode))                                                  \
            GTEST_SKIP() << "runs under tests/support/bus/with_private_bus.sh " mode;                        \
    } while (false)

// Serves the event loop, and with it the bus's answers, until `done` holds or `milliseconds` pass.
inline bool serveUntil(const std::function<bool()> &done, int milliseconds = test_support::kHangGuardMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }
    return done();
}
