/*
 * Sets up a temporary database with the sync queue and the server data applier on top, for tests
 * that follow a row from a write to the queue. Both share one write registry, through which the
 * queue can tell the applier's writes from local ones. Tests write through the DAOs, call
 * passBatchDelay, then look at queuedKeys and batches.
 */
#pragma once

#include "core/api/server_data_applier.h"
#include "core/api/server_write_registry.h"
#include "core/api/sync_queue_manager.h"
#include "core/clock/manual_clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/daos/sync_queue_dao.h"
#include "core/database/daos/tags_dao.h"
#include "core/database/database_test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

// When the fixtures' local records were last written.
inline const QDateTime kT1(QDate(2026, 3, 1), QTime(10, 0));

// A real database file with the queue and the applier over it, sharing one registry.
class SyncStoreFixture : public ::testing::Test {
protected:
    SyncStoreFixture()
        : database(dir.filePath(QStringLiteral("tarnel.sqlite"))), registry(clock),
          queue(database.activitiesDao(), database.knowledgeDao(), database.syncQueueDao(),
                database.tagsDao(), database.writeNotifier(), registry, clock),
          applier(database, registry, clock) {
        // Runs once per stored batch, however many keys it holds.
        queue.onQueueItemAdded = [this] { ++batches; };
    }

    static ActivityModel activity(const QString &id, std::optional<int> version, const QDateTime &updatedAt) {
        ActivityModel model;
        model.id = id;
        model.title = QStringLiteral("Title ") + id;
        model.createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0));
        model.updatedAt = updatedAt;
        model.version = version;
        return model;
    }

    // Lets the queue's batch timer fire and its writes land.
    void passBatchDelay() {
        // The write has to reach the queue and arm its timer before the clock moves, or the
        // advance would find nothing to fire.
        database_test::settle(database);
        clock.advance(SyncQueueManager::kBatchDelay);
        database_test::settle(database);
        database_test::settle(database);
    }

    QStringList queuedKeys() {
        QStringList keys;
        const auto entries = database_test::await(database.syncQueueDao().getAll()).value();
        for (const auto &[key, entry] : entries)
            keys.append(key);
        return keys;
    }

    // Order matters: the database needs the folder's path, and the queue and applier need the
    // members above them. Destruction runs in reverse, so the folder goes last.
    QTemporaryDir dir;
    ManualClock clock;
    AppDatabase database;
    ServerWriteRegistry registry;
    SyncQueueManager queue;
    ServerDataApplier applier;
    int batches = 0;
};
