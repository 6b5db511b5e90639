/*
 * Starts a background task through startDetached and checks what becomes of its exception, with a
 * captured log sink standing in for the output. The coroutine either throws at once or first parks
 * itself in a gate, which the loop then opens by hand.
 */
#include "core/async/detached.h"

#include <gtest/gtest.h>

#include <coroutine>
#include <stdexcept>

namespace {

// Holds a coroutine until the test lets it go on, so a throw can come after a suspension.
struct Gate {
    struct Wait {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { gate->waiting = handle; }
        void await_resume() const noexcept {}
        Gate *gate;
    };
    Wait wait() { return Wait{this}; }
    // Empties the member before resuming, since the coroutine runs on inside resume() and the
    // stored handle must not be used twice.
    void open() { std::exchange(waiting, {}).resume(); }
    std::coroutine_handle<> waiting;
};

QCoro::Task<int> work(Gate *gate, bool throws) {
    if (gate) co_await gate->wait();
    if (throws) throw std::runtime_error("boom");
    co_return 1;
}

TEST(DetachedTest, WhatATaskThrowsIsLoggedUnderItsOwnerAndTheOwnerRestoresItsFlags) {
    struct Case {
        const char *name;
        bool suspends;
        bool throws;
    };
    const QList<Case> cases{
        {"throws at once", false, true},
        {"throws after a wait", true, true},
        {"finishes after a wait", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines;
        auto previous = Logger::installSink([&](const QString &line) { lines.append(line); });
        Gate gate;
        bool busy = true;
        // QCoro tasks start eagerly, so without a gate the exception already sits in the task when
        // startDetached receives it.
        startDetached(work(c.suspends ? &gate : nullptr, c.throws), Logger(QStringLiteral("Owner")),
                      [&busy] { busy = false; });
        if (c.suspends) {
            EXPECT_TRUE(lines.isEmpty());
            gate.open();
        }
        Logger::installSink(std::move(previous));
        if (c.throws) {
            EXPECT_EQ(lines, (QStringList{QStringLiteral("❌ [Owner] Background task failed"),
                                          QStringLiteral("Error: boom")}));
            EXPECT_FALSE(busy);
        } else {
            EXPECT_TRUE(lines.isEmpty());
            // The callback belongs to the failure path: after a normal finish the flag stays set.
            EXPECT_TRUE(busy);
        }
    }
}

} // namespace
