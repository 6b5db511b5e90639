#pragma once

// The program as it ships, started in this process over a store, and the waits a benchmark drives
// it with.
#include "app/bootstrap/app_bootstrap.h"
#include "app/di/service_locator.h"
#include "app/tarnel_app.h"
#include "core/clock/system_clock.h"
#include "core/platform/platform_call.h"
#include "support/fake_platform.h"
#include "support/store_environment.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

#include <functional>

namespace bench_support {

struct StartedProgram {
    FakePlatform platform;
    SystemClock clock;
    ServiceLocator locator;
    QMainWindow window;
    bool started = false;
};

inline QCoro::Task<> startProgram(StartedProgram &program, QString databasePath, bool activate = false) {
    BootstrapEnvironment environment = storeEnvironment(program.platform, program.clock, databasePath);
    // Named first: this compiler destroys temporaries of a co_await expression twice.
    auto run = AppBootstrap::run(program.locator, std::move(environment));
    co_await run;
    program.window.setCentralWidget(new TarnelApp(program.locator, *program.platform.services()));
    program.window.show();
    if (activate) program.window.activateWindow();
    program.started = true;
}

template <typename T>
T *shown(QWidget *root) {
    if (!root) return nullptr;
    for (T *candidate : root->findChildren<T *>())
        if (candidate->isVisible()) return candidate;
    return nullptr;
}

inline QCoro::Task<> pause(int milliseconds) {
    auto waiting = platformCall<void>([milliseconds](PlatformCallback<void> done) {
        QTimer::singleShot(milliseconds, [done] { done({}); });
    });
    co_await waiting;
}

// Whether `done` came true within `milliseconds`, a guard against a hang only.
inline QCoro::Task<bool> reached(std::function<bool()> done, int milliseconds = 300'000) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > milliseconds) co_return false;
        auto waiting = pause(50);
        co_await waiting;
    }
    co_return true;
}

} // namespace bench_support
