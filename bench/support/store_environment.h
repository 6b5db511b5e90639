#pragma once

#include "app/bootstrap/app_bootstrap.h"
#include "core/clock/clock.h"
#include "core/database/app_database.h"
#include "support/fake_platform.h"

#include <QString>

#include <memory>

namespace bench_support {

// What the program is started with over the store at `databasePath`, as it ships but for the
// platform's services.
inline BootstrapEnvironment storeEnvironment(FakePlatform &platform, Clock &clock, QString databasePath) {
    return BootstrapEnvironment{
        .platform = platform.services(),
        .clock = &clock,
        .locateDatabase = [databasePath]() -> QCoro::Task<DatabaseLocation> {
            co_return DatabaseLocation{.filePath = databasePath, .warning = {}};
        },
        .makeDatabase = [](const QString &path) { return std::make_shared<AppDatabase>(path); },
    };
}

} // namespace bench_support
