#pragma once

#include "core/database/database_location_migration.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <memory>

class AppDatabase;
class Clock;
class ServiceLocator;
struct PlatformServices;

// What start-up works with: the platform the runner handed in, the clock, and where the database
// lives (tests give a file of their own and skip the move).
struct BootstrapEnvironment {
    const PlatformServices *platform = nullptr;
    Clock *clock = nullptr;
    // The data file that this start holds against other starts of the program, claimed before
    // anything moves or opens it; empty: none is claimed.
    QString dataFile;
    std::function<QCoro::Task<DatabaseLocation>()> locateDatabase;
    // Given the path found by `locateDatabase`; empty when that step failed to find one.
    std::function<std::shared_ptr<AppDatabase>(const QString &filePath)> makeDatabase;
};

// The start-up sequence, each step awaited before the next. Only a failure to build the
// service locator stops it; every other step is logged and passed over.
class AppBootstrap {
public:
    AppBootstrap() = delete;

    // Throws what building the locator threw, after logging it.
    static QCoro::Task<> run(ServiceLocator &locator, BootstrapEnvironment environment);

    // Runs one named step and never fails: whatever it throws, at once or later, is logged as
    // "Failed to initialize <name>".
    static QCoro::Task<> initSafely(QString name, std::function<QCoro::Task<>()> step);
};
