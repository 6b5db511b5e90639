#pragma once

#include "core/async/stream.h"
#include "core/database/app_database.h"
#include "core/database/db_write_notifier.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>

namespace database_test {

// Pumps events until `done` holds (the database thread answers through the event loop); false
// when it does not within the deadline. The default is a hang guard, not a timing check: a loaded
// two-core machine running every test at once needs seconds for what takes milliseconds alone.
inline bool pumpUntil(const std::function<bool()> &done, int milliseconds = 30'000) {
    QDeadlineTimer deadline(milliseconds);
    // Wakes the blocking wait now and then, so that the deadline is seen.
    QTimer ticker;
    ticker.start(20);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs a task to its end on the test's event loop.
template <typename T>
T await(QCoro::Task<T> task) {
    std::optional<T> result;
    auto waiter = test_support::awaitInto(std::move(task), result);
    if (!pumpUntil([&] { return result.has_value(); })) qFatal("database task did not finish");
    return std::move(*result);
}

// Lets every job posted so far finish, and their deliveries arrive.
inline void settle(AppDatabase &database) {
    bool done = false;
    auto marker = [&database, &done]() -> QCoro::Task<> {
        auto nothing = [](DbSession &) { return DbResult<void>(); };
        co_await database.run(std::move(nothing));
        done = true;
    };
    auto task = marker();
    pumpUntil([&] { return done; });
    QCoreApplication::processEvents();
}

// Records what a stream delivers.
template <typename T>
class Recorder {
public:
    explicit Recorder(const Stream<T> &stream)
        : m_subscription(stream.listen(
              &m_context, [this](const T &value) { values.push_back(value); },
              [this](const Failure &failure) { errors.push_back(failure); })) {}

    bool waitForValues(size_t count) {
        return pumpUntil([&] { return values.size() >= count; });
    }
    bool waitForErrors(size_t count) {
        return pumpUntil([&] { return errors.size() >= count; });
    }
    void cancel() { m_subscription.cancel(); }

    std::vector<T> values;
    std::vector<Failure> errors;

private:
    QObject m_context;
    Subscription m_subscription;
};

// Reads the file behind the application's back, as another program would.
class RawFile {
public:
    explicit RawFile(const QString &path) {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr);
    }
    ~RawFile() { sqlite3_close(m_db); }

    QStringList column(const char *sql) const {
        QStringList values;
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            return {QStringLiteral("error")};
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto *text = sqlite3_column_text(statement, 0);
            values.append(text ? QString::fromUtf8(reinterpret_cast<const char *>(text))
                               : QStringLiteral("NULL"));
        }
        sqlite3_finalize(statement);
        return values;
    }
    bool execute(const char *sql) const {
        return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3 *m_db = nullptr;
};

// Root passes every permission check, so a case about permissions looks at the files as another
// user would: the process takes an ordinary user's identity for as long as this lives, and owns
// the test's files under it.
class AsOrdinaryUser {
public:
    static constexpr uid_t kUser = 65534;

    explicit AsOrdinaryUser(QStringList paths) : m_paths(std::move(paths)) {
        if (geteuid() != 0) return;
        for (const QString &path : m_paths)
            EXPECT_EQ(::chown(QFile::encodeName(path).constData(), kUser, kUser), 0);
        m_switched = ::setegid(kUser) == 0;
        if (m_switched && ::seteuid(kUser) != 0) m_switched = ::setegid(0) != 0;
        EXPECT_TRUE(m_switched);
    }
    ~AsOrdinaryUser() {
        if (!m_switched) return;
        EXPECT_EQ(::seteuid(0), 0);
        EXPECT_EQ(::setegid(0), 0);
        for (const QString &path : m_paths)
            ::chown(QFile::encodeName(path).constData(), 0, 0);
    }

private:
    QStringList m_paths;
    bool m_switched = false;
};

// A database file in a fresh temporary folder.
class DatabaseTest : public ::testing::Test {
protected:
    QString filePath() const { return m_folder.filePath(QStringLiteral("tarnel.sqlite")); }
    AppDatabase &database() {
        if (!m_database) m_database = std::make_unique<AppDatabase>(filePath());
        return *m_database;
    }
    // Closes the connection; the next `database()` opens the file again.
    void reopen() { m_database.reset(); }

    QTemporaryDir m_folder;
    std::unique_ptr<AppDatabase> m_database;
};

} // namespace database_test
