/*
 * Drives start-up as one coroutine: date formats for two locales, the database path, the locator,
 * then cleanup, notifications, sync and the desktop window. The path found early waits in a local
 * string that the database-making callback reads later. Optional steps go through initSafely,
 * which logs a failure and returns normally; a failure to fill the locator is logged and rethrown,
 * because the steps after it take their services from there. QCoro tasks begin running when
 * called, so from the database step on each one is awaited before the next is made.
 */
#include "app/bootstrap/app_bootstrap.h"

#include "app/di/injection_container.h"
#include "app/di/service_locator.h"
#include "core/api/sync_coordinator.h"
#include "core/database/app_database.h"
#include "core/platform/platform_services.h"
#include "core/platform/secure_store.h"
#include "core/services/desktop/desktop_window_service.h"
#include "core/services/first_run/first_run_service.h"
#include "core/services/notification/notification_service.h"
#include "shared/utils/logger.h"

#include <QLocale>

#include <exception>
#include <stdexcept>

namespace {

const Logger &bootstrapLogger() {
    static const Logger logger(QStringLiteral("Bootstrap"));
    return logger;
}

// Rethrows to learn the type, since an exception_ptr cannot be inspected directly. The pointer
// must not be null; the callers here pass one that a catch block filled.
QString describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &exception) {
        return QString::fromStdString(exception.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Date names and patterns of one locale, made ready before the first screen formats a date.
QCoro::Task<> prepareDateFormatting(QString name) {
    const QLocale locale(name);
    for (int month = 1; month <= 12; ++month)
        locale.monthName(month);
    for (int day = 1; day <= 7; ++day)
        locale.dayName(day);
    locale.dateFormat(QLocale::LongFormat);
    co_return;
}

} // namespace

// The step is taken by value so that its closure stays in this coroutine's frame until the step
// ends. A coroutine lambda reads its captures through the closure, which must therefore outlive
// every suspension.
QCoro::Task<> AppBootstrap::initSafely(QString name, std::function<QCoro::Task<>()> step) {
    std::exception_ptr failure;
    try {
        co_await step();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) bootstrapLogger().warning(QStringLiteral("Failed to initialize ") + name, describe(failure));
}

// Tasks are made before they are awaited and their arguments are named: this compiler destroys
// temporaries of a co_await expression twice.
QCoro::Task<> AppBootstrap::run(ServiceLocator &locator, BootstrapEnvironment environment) {
    auto russian = prepareDateFormatting(QStringLiteral("ru_RU"));
    auto english = prepareDateFormatting(QStringLiteral("en_US"));
    co_await russian;
    co_await english;

    QString databasePath;
    std::function<QCoro::Task<>()> locate = [&]() -> QCoro::Task<> {
        const DatabaseLocation location = co_await environment.locateDatabase();
        // Stored before the warning is thrown, so a location that comes with a warning is logged
        // and still used. If locateDatabase itself throws, the path stays empty and makeDatabase
        // receives an empty string.
        databasePath = location.filePath;
        if (!location.warning.isEmpty()) throw std::runtime_error(location.warning.toStdString());
    };
    auto located = initSafely(QStringLiteral("database location"), std::move(locate));
    co_await located;

    std::exception_ptr failure;
    try {
        // The callback refers to databasePath and environment in this frame, which stays alive
        // because initDependencies is awaited below.
        DependencyEnvironment dependencies{
            .platform = environment.platform,
            .clock = environment.clock,
            .makeDatabase = [&] { return environment.makeDatabase(databasePath); },
        };
        auto built = initDependencies(locator, std::move(dependencies));
        co_await built;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // C++ keeps no trace of where an exception was thrown; the line says so.
        bootstrapLogger().error(u"Failed to initialize dependencies", describe(failure),
                                QStringLiteral("not recorded"));
        std::rethrow_exception(failure);
    }

    std::function<QCoro::Task<>()> firstRun = [&]() -> QCoro::Task<> {
        FirstRunService service(locator.get<SecureStore>(), *environment.platform->preferences);
        auto purged = co_await service.purgeStaleCredentialsOnFreshInstall();
        // The result is turned into an exception because initSafely only notices failures that are
        // thrown.
        if (!purged) throw std::runtime_error(purged.error().toStdString());
    };
    auto cleaned = initSafely(QStringLiteral("first-run cleanup"), std::move(firstRun));
    co_await cleaned;

    std::function<QCoro::Task<>()> notifications = [&]() -> QCoro::Task<> {
        // Fetched inside the step, so an exception from building the service is logged and passed
        // over like one from init.
        auto initialized = locator.get<NotificationService>().init();
        co_await initialized;
    };
    auto notified = initSafely(QStringLiteral("notifications"), std::move(notifications));
    co_await notified;

    std::function<QCoro::Task<>()> sync = [&]() -> QCoro::Task<> {
        auto initialized = locator.get<SyncCoordinator>().init();
        co_await initialized;
    };
    auto synced = initSafely(QStringLiteral("sync"), std::move(sync));
    co_await synced;

    std::function<QCoro::Task<>()> window = [&]() -> QCoro::Task<> {
        locator.get<DesktopWindowService>().init();
        // Nothing is awaited here; co_return makes the lambda a coroutine, as the step type
        // requires.
        co_return;
    };
    auto shown = initSafely(QStringLiteral("desktop window"), std::move(window));
    co_await shown;
}
