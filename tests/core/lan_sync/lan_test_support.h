#pragma once

#include "support/task_runner.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <functional>
#include <optional>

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

// Runs a task to its end while sockets and the event loop move, in real time.
template <typename T>
T run(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    std::optional<T> result;
    auto waiter = test_support::awaitInto(std::move(task), result);
    if (!waitUntil([&] { return result.has_value(); }, timeout)) ADD_FAILURE() << "task did not finish";
    return result ? std::move(*result) : T();
}
inline void run(QCoro::Task<> task, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    bool finished = false;
    auto waiter = test_support::awaitInto(std::move(task), finished);
    if (!waitUntil([&] { return finished; }, timeout)) ADD_FAILURE() << "task did not finish";
}

// Stops the devices' LAN sync and waits until no answer under way still reads or writes their
// stores, so that the stores may go.
template <typename... Devices>
void stopAndSettle(std::chrono::milliseconds timeout, Devices &...devices) {
    (run(devices.service.stop()), ...);
    EXPECT_TRUE(waitUntil(
        [&] {
            return ((devices.data.busy == 0) && ...) &&
                   QThreadPool::globalInstance()->activeThreadCount() == 0;
        },
        timeout))
        << "an answer still reads or writes a store";
    test_support::processPendingEvents();
}

// Whether this machine can listen on ::1: one without IPv6 skips what needs it.
inline bool hasIpv6Loopback() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHostIPv6);
}

} // namespace lan_test
