#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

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

// Fills `locator` once: the database and the loaded session store at once, everything else
// lazily in a fixed order. Throws when the database cannot be made or the session store cannot
// be loaded, before anything else is registered.
QCoro::Task<> initDependencies(ServiceLocator &locator, DependencyEnvironment environment);
