#pragma once

#include "app/bootstrap/app_bootstrap.h"
#include "app/di/injection_container.h"
#include "app/di/service_locator.h"
#include "core/clock/manual_clock.h"
#include "core/database/app_database.h"
#include "core/database/database_test_support.h"
#include "core/services/backup/backup_service.h"
#include "shared/utils/logger.h"
#include "support/fake_platform.h"
#include "support/task_runner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

// A locator of its own over fakes and a database file in a fresh folder.
class AppFixture {
public:
    AppFixture() {
        m_previousSink = Logger::installSink([this](const QString &line) { logged << line; });
    }
    ~AppFixture() {
        // Work the services started (a reminder re-plan, a settings read) ends before they go.
        if (locator.isBuilt<AppDatabase>())
            for (int round = 0; round < 5; ++round)
                database_test::settle(locator.get<AppDatabase>());
        locator.clear();
        Logger::installSink(std::move(m_previousSink));
    }

    QString databasePath() const { return m_folder.filePath(QStringLiteral("tarnel.sqlite")); }

    BootstrapEnvironment environment() {
        return BootstrapEnvironment{
            .platform = platform.services(),
            .clock = &clock,
            .locateDatabase = [this]() -> QCoro::Task<DatabaseLocation> {
                co_return DatabaseLocation{.filePath = databasePath(), .warning = locationWarning};
            },
            .makeDatabase = [this](const QString &path) -> std::shared_ptr<AppDatabase> {
                if (failDatabase) return nullptr;
                return std::make_shared<AppDatabase>(path);
            },
        };
    }

    DependencyEnvironment dependencies() {
        return DependencyEnvironment{
            .platform = platform.services(), .clock = &clock, .makeDatabase = [this] {
                return std::make_shared<AppDatabase>(databasePath());
            }};
    }

    void initLocator() { database_test::await(initThenTrue()); }

    // Runs a task to its end while the database thread answers.
    template <typename T>
    static T run(QCoro::Task<T> task) {
        return database_test::await(std::move(task));
    }

    // `count` activities of 45 minutes on the clock's day, one a quarter of an hour from `first`
    // on (forty places, then over again), restored from a backup as a user would.
    BackupResult importActivities(int count, QTime first) {
        QJsonArray activities;
        const QDateTime start(clock.now().date(), first);
        for (int i = 0; i < count; ++i) {
            const QDateTime due = start.addSecs(qint64(i % 40) * 15 * 60);
            activities.append(QJsonObject{
                {QStringLiteral("id"), QStringLiteral("a%1").arg(i)},
                {QStringLiteral("title"), QStringLiteral("Activity %1").arg(i)},
                {QStringLiteral("dueDate"), due.date().startOfDay().toString(Qt::ISODateWithMs)},
                {QStringLiteral("dueTime"), due.toString(Qt::ISODateWithMs)},
                {QStringLiteral("endTime"), due.addSecs(45 * 60).toString(Qt::ISODateWithMs)},
                {QStringLiteral("createdAt"), QStringLiteral("2026-01-01T08:00:00.000")},
            });
        }
        const QJsonObject backup{{QStringLiteral("version"), 2}, {QStringLiteral("activities"), activities}};
        return run(
            locator.get<BackupService>().importBytes(QJsonDocument(backup).toJson(QJsonDocument::Compact)));
    }

    // Lines of one component.
    QStringList linesOf(const QString &component) const {
        return logged.filter(QStringLiteral("[") + component + QStringLiteral("]"));
    }

    QTemporaryDir m_folder;
    FakePlatform platform;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0))};
    ServiceLocator locator;
    QStringList logged;
    QString locationWarning;
    bool failDatabase = false;

private:
    QCoro::Task<bool> initThenTrue() {
        auto init = initDependencies(locator, dependencies());
        co_await init;
        co_return true;
    }

    Logger::Sink m_previousSink;
};
