#include "app/bootstrap/app_bootstrap.h"
#include "app/di/service_locator.h"
#include "app/lifecycle/lifecycle_hooks.h"
#include "app/tarnel_app.h"
#include "core/clock/system_clock.h"
#include "core/database/app_database.h"
#include "core/platform/app_entry_point.h"
#include "core/platform/platform_services.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>

namespace {

// Start-up to its end, then the root widget; when start-up fails the window stays empty.
QCoro::Task<> startApp(QPointer<QMainWindow> window, const PlatformServices *platform) {
    static SystemClock clock;
    bool started = false;
    try {
        BootstrapEnvironment environment{
            .platform = platform,
            .clock = &clock,
            .locateDatabase = [] { return runDatabaseLocationMigration(); },
            .makeDatabase = [](const QString &path) -> std::shared_ptr<AppDatabase> {
                if (path.isEmpty()) return std::make_shared<AppDatabase>();
                return std::make_shared<AppDatabase>(path);
            },
        };
        // Named first: this compiler destroys temporaries of a co_await expression twice.
        auto run = AppBootstrap::run(sl, std::move(environment));
        co_await run;
        started = true;
    } catch (...) {
        // Logged by start-up.
    }
    if (!window) co_return;
    if (started) window->setCentralWidget(new TarnelApp(sl, *platform, window));
    if (!window->isVisible()) window->show();
}

} // namespace

extern "C" __attribute__((visibility("default"))) int tarnelAppMain(QMainWindow *window,
                                                                    const PlatformServices *platform) {
    if (window == nullptr || platform == nullptr || platform->version != PlatformServices::kVersion) {
        return 1;
    }
    // Made first, so that on quit the services it tells still live. The screens close first:
    // each hands what it holds to its state holder, whose writes the quit then waits for.
    AppLifecycle::Hooks hooks = lifecycleHooks(sl);
    hooks.closing = [window = QPointer<QMainWindow>(window)] {
        if (window) delete window->takeCentralWidget();
    };
    new AppLifecycle(std::move(hooks), AppLifecycle::kQuitGrace, qApp);
    // The root widget goes before the objects it uses.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [window = QPointer<QMainWindow>(window)] {
        if (window) delete window->takeCentralWidget();
        sl.clear();
    });
    startApp(window, platform);
    return 0;
}
