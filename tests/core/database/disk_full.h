#pragma once

#include "core/database/database_test_support.h"

namespace database_test {

// A full disk, or room again: SQLite's own limit on the file's size, on the program's own
// connection. The file is compacted first, so that no page freed by an earlier write takes the
// next one.
inline void setDiskFull(AppDatabase &database, bool full) {
    const auto execute = [&database](QByteArray sql) -> QCoro::Task<DbResult<void>> {
        auto job = [sql](DbSession &session) { return session.sql().execute(sql); };
        auto call = database.run(std::move(job));
        co_return co_await call;
    };
    if (full) {
        EXPECT_TRUE(await(execute("VACUUM")));
    }
    EXPECT_TRUE(await(execute(full ? "PRAGMA max_page_count = 1" : "PRAGMA max_page_count = 1073741823")));
}

} // namespace database_test
