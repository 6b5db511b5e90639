#pragma once

#include "shared/utils/logger.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <utility>

namespace detached_detail {

inline QString describe(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

template <typename T>
QCoro::Task<> watch(QCoro::Task<T> task, Logger logger, std::function<void()> restore) {
    std::exception_ptr failure;
    try {
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    logger.error(u"Background task failed", describe(failure));
    if (restore) restore();
}

} // namespace detached_detail

// Starts a task that nobody awaits. A task left to itself keeps what it throws to itself; here
// the throw is logged at error level under the owner's logger and `restore` puts the owner's
// flags back (it must check that the owner still lives).
template <typename T>
void startDetached(QCoro::Task<T> task, const Logger &logger, std::function<void()> restore = {}) {
    detached_detail::watch(std::move(task), logger, std::move(restore));
}
