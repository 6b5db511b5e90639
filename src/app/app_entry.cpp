#include "app/bootstrap/app_start.h"
#include "app/di/service_locator.h"
#include "app/lifecycle/lifecycle_hooks.h"
#include "core/clock/system_clock.h"
#include "core/database/app_database.h"
#include "core/database/database_location.h"
#include "core/platform/app_entry_point.h"
#include "core/platform/platform_services.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>

namespace {

QCoro::Task<> launch(QPointer<QMainWindow> window, const PlatformServices *platform) {
    static SystemClock clock;
    // Without a data folder there is nothing to hold; start-up says why the file cannot open.
    const auto dataFile = resolveDatabaseFilePath();
    BootstrapEnvironment environment{
        .platform = platform,
        .clock = &clock,
        .dataFile = dataFile.value_or(QString()),
        .locateDatabase = [] { return runDatabaseLocationMigration(); },
        .makeDatabase = [](const QString &path) -> std::shared_ptr<AppDatabase> {
            if (path.isEmpty()) return std::make_shared<AppDatabase>();
            return std::make_shared<AppDatabase>(path);
        },
    };
    // Queued: the page's button is still delivering its click.
    auto quit = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
    return startApp(std::move(window), sl, *platform, std::move(environment), std::move(quit));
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
    launch(window, platform);
    return 0;
}
