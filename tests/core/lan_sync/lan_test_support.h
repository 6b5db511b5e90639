#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>
#include <functional>

namespace lan_test {

// Serves the event loop until `done` holds or `timeout` passes: sockets answer in real time.
// The default is a guard against hangs, not a timing check: a loaded two-core machine running
// every test at once needs seconds for what takes milliseconds alone.
inline bool waitUntil(const std::function<bool()> &done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (std::chrono::milliseconds(elapsed.elapsed()) > timeout) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }
    return true;
}

} // namespace lan_test
