#pragma once

#include "core/database/sql/db_error.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <stdexcept>

class AppDatabase;
class Clock;
class ServiceLocator;
struct PlatformServices;

// What the locator's objects are built over besides each other: the platform facilities the
// runner handed in, the one clock, and how the database is made (its usual file, or a test's).
struct DependencyEnvironment {
    const PlatformServices *platform = nullptr;
    Clock *clock = nullptr;
    std::function<std::shared_ptr<AppDatabase>()> makeDatabase;
};

// What `initDependencies` throws when the database file cannot be opened for writing.
class DatabaseOpenError : public std::runtime_error {
public:
    explicit DatabaseOpenError(DbError error)
        : std::runtime_error(error.message.toStdString()), m_error(std::move(error)) {}

    const DbError &error() const { return m_error; }

private:
    DbError m_error;
};

// Fills `locator` once: the database, opened, and the loaded session store at once, everything
// else lazily in a fixed order. Throws when the database cannot be made or opened (the latter as
// `DatabaseOpenError`) or the session store cannot be loaded, before anything else is registered.
QCoro::Task<> initDependencies(ServiceLocator &locator, DependencyEnvironment environment);
