#pragma once

#include "core/platform/platform_result.h"
#include "support/hang_guard.h"
#include "support/task_runner.h"

#include <QElapsedTimer>
#include <QThread>

#include <chrono>
#include <optional>

namespace test_support {

// Runs a callback-based platform operation to its answer, serving the event loop meanwhile.
// Real services answer over a socket, so this waits in real time, up to `timeout`.
template <typename T, typename Start>
PlatformResult<T> waitFor(Start start, std::chrono::milliseconds timeout = kHangGuard) {
    std::optional<PlatformResult<T>> answer;
    start([&answer](PlatformResult<T> result) { answer.emplace(std::move(result)); });
    QElapsedTimer elapsed;
    elapsed.start();
    while (!answer && std::chrono::milliseconds(elapsed.elapsed()) < timeout) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!answer) QThread::msleep(1);
    }
    if (!answer) return std::unexpected(QStringLiteral("no answer"));
    return std::move(*answer);
}

} // namespace test_support
