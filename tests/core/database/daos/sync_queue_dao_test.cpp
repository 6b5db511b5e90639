/*
 * Checks the queue of pending sync entries, which is a table keyed by a string such as
 * activity:a1. A put under an existing key replaces its row, so an entity changed repeatedly waits
 * only once, with its latest entry. The tests go through the DAO, and look at the raw column where
 * the stored form of the time matters.
 */
#include "core/database/daos/sync_queue_dao.h"
#include "core/database/database_test_support.h"

using namespace database_test;

namespace {

SyncQueueEntry entry(const QString &id, const QString &entityId, const QDateTime &addedAt) {
    return SyncQueueEntry{id, QStringLiteral("activity"), entityId, addedAt};
}

const QDateTime kNoon(QDate(2026, 3, 10), QTime(12, 0));

} // namespace

class SyncQueueDaoTest : public DatabaseTest {
protected:
    SyncQueueDao &dao() { return database().syncQueueDao(); }
};

TEST_F(SyncQueueDaoTest, AKeyHoldsOneRowWithTheLatestEntry) {
    EXPECT_EQ(await(dao().count()).value(), 0);
    EXPECT_TRUE(await(dao().getAll())->isEmpty());
    // An unknown key is a successful read without an entry; value() takes off the result layer and
    // leaves the empty optional to be checked.
    EXPECT_FALSE(await(dao().get(QStringLiteral("activity:a1"))).value());

    ASSERT_TRUE(await(dao().put(QStringLiteral("activity:a1"), entry("q1", "a1", kNoon))));
    // Same key, one minute later: the count below stays at two for three puts, and the later time
    // is the one read back.
    ASSERT_TRUE(await(dao().put(QStringLiteral("activity:a1"), entry("q1", "a1", kNoon.addSecs(60)))));
    ASSERT_TRUE(await(dao().put(QStringLiteral("activity:a2"), entry("q2", "a2", kNoon))));
    EXPECT_EQ(await(dao().count()).value(), 2);
    EXPECT_EQ(await(dao().get(QStringLiteral("activity:a1"))).value(), entry("q1", "a1", kNoon.addSecs(60)));

    const auto all = await(dao().getAll());
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 2);
    // The keys were added in the same order in which they sort, so this pins the order without
    // telling which of the two rules it follows.
    EXPECT_EQ(all->at(0).first, "activity:a1");
    EXPECT_EQ(all->at(1).second, entry("q2", "a2", kNoon));

    ASSERT_TRUE(await(dao().deleteByKey(QStringLiteral("activity:a1"))));
    // Deleting a key that is not there counts as success and leaves the other rows alone.
    ASSERT_TRUE(await(dao().deleteByKey(QStringLiteral("activity:unknown"))));
    EXPECT_EQ(await(dao().count()).value(), 1);
}

TEST_F(SyncQueueDaoTest, TheTimeIsKeptInWholeSeconds) {
    // 12:00:00.999 must come back as 12:00:00, cut and not rounded up to the next second.
    ASSERT_TRUE(await(dao().put(QStringLiteral("tag:t1"), entry("q1", "t1", kNoon.addMSecs(999)))));
    EXPECT_EQ(RawFile(filePath()).column("SELECT added_at FROM sync_queue"),
              QStringList({QString::number(kNoon.toSecsSinceEpoch())}));
    const auto read = await(dao().get(QStringLiteral("tag:t1")));
    ASSERT_TRUE(read && *read);
    EXPECT_EQ((*read)->addedAt, kNoon);
    EXPECT_EQ((*read)->addedAt.timeSpec(), Qt::LocalTime);
}
