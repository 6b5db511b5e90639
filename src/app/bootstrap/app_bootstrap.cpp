#include "app/bootstrap/app_bootstrap.h"

#include "app/di/injection_container.h"
#include "app/di/service_locator.h"
#include "app/di/sync_stand_ins.h"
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

QCoro::Task<> AppBootstrap::initSafely(QString name, std::function<QCoro::Task<>()> step) {
    std::exception_ptr failure;
    try {
        co_await step();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) bootstrapLogger().warning(QStringLiteral("Failed to initialize ") + name, describe(failure));
}

QCoro::Task<> AppBootstrap::run(ServiceLocator &locator, BootstrapEnvironment environment) {
    auto russian = prepareDateFormatting(QStringLiteral("ru_RU"));
    auto english = prepareDateFormatting(QStringLiteral("en_US"));
    co_await russian;
    co_await english;

    QString databasePath;
    co_await initSafely(QStringLiteral("database location"), [&]() -> QCoro::Task<> {
        const DatabaseLocation location = co_await environment.locateDatabase();
        databasePath = location.filePath;
        if (!location.warning.isEmpty()) throw std::runtime_error(location.warning.toStdString());
    });

    std::exception_ptr failure;
    try {
        co_await initDependencies(locator,
                                  DependencyEnvironment{
                                      .platform = environment.platform,
                                      .clock = environment.clock,
                                      .makeDatabase = [&] { return environment.makeDatabase(databasePath); },
                                  });
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // C++ keeps no trace of where an exception was thrown; the line says so.
        bootstrapLogger().error(u"Failed to initialize dependencies", describe(failure),
                                QStringLiteral("not recorded"));
        std::rethrow_exception(failure);
    }

    co_await initSafely(QStringLiteral("first-run cleanup"), [&]() -> QCoro::Task<> {
        FirstRunService service(locator.get<SecureStore>(), *environment.platform->preferences);
        auto purged = co_await service.purgeStaleCredentialsOnFreshInstall();
        if (!purged) throw std::runtime_error(purged.error().toStdString());
    });
    co_await initSafely(QStringLiteral("notifications"),
                        [&]() -> QCoro::Task<> { co_await locator.get<NotificationService>().init(); });
    co_await initSafely(QStringLiteral("sync"),
                        [&]() -> QCoro::Task<> { co_await locator.get<SyncCoordinator>().init(); });
    co_await initSafely(QStringLiteral("desktop window"), [&]() -> QCoro::Task<> {
        locator.get<DesktopWindowService>().init();
        co_return;
    });
}
