/*
 * Writes rows through the DAOs of a real database and checks which keys the sync queue stores,
 * when it stores them, and what a sync run then reads and clears. A local write is first held as
 * pending; its "type:id" key is stored once the batch delay has passed quietly, or earlier on a
 * flush. prepareLocalChanges turns the stored keys into current rows plus a list of processed
 * keys, and clearProcessedEntries takes that list back together with readAt. Time moves only when
 * a test advances the clock, so pending database work has to be settled around each step.
 */
#include "core/api/sync_store_fixture.h"

namespace {

using database_test::await;
using database_test::settle;

class SyncQueueManagerTest : public SyncStoreFixture {};

TEST_F(SyncQueueManagerTest, BurstOfWritesToOneRowStoresOneEntryAfterAQuietPeriod) {
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(await(database.activitiesDao().putActivity(activity("a", 1, kT1.addSecs(i)))));
        settle(database);
        clock.advance(std::chrono::milliseconds(20));
    }
    // The tenth write came 180 ms after the first and the clock now stands 20 ms after it, so the
    // batch is still waiting. The key names the row and not the write, which is why ten writes end
    // as one entry.
    EXPECT_TRUE(queuedKeys().isEmpty());
    passBatchDelay();
    EXPECT_EQ(queuedKeys(), QStringList{"activity:a"});
    EXPECT_EQ(batches, 1);
}

// The batch timer is armed once per burst: writes that go on past its first deadline must still
// hold the batch until a whole quiet delay after the last one, not one delay after the first.
TEST_F(SyncQueueManagerTest, WritesPastTheFirstDeadlineHoldTheBatchUntilQuietAfterTheLast) {
    using std::chrono::milliseconds;
    const auto write = [this](const char *id, int second) {
        ASSERT_TRUE(await(database.activitiesDao().putActivity(activity(id, 1, kT1.addSecs(second)))));
        settle(database);
    };
    write("a", 0);
    clock.advance(milliseconds(250));
    write("b", 1);
    clock.advance(milliseconds(290)); // 540: past the first deadline, 290 after "b"
    settle(database);
    EXPECT_TRUE(queuedKeys().isEmpty());
    write("c", 2);
    // "c" was written at 540, so the batch is due one whole delay after that. One millisecond
    // short of it nothing may be stored; the last millisecond releases all three keys as one
    // batch.
    clock.advance(SyncQueueManager::kBatchDelay - milliseconds(1));
    settle(database);
    EXPECT_TRUE(queuedKeys().isEmpty());
    EXPECT_EQ(batches, 0);
    clock.advance(milliseconds(1));
    ASSERT_TRUE(database_test::pumpUntil([this] { return batches == 1; }));
    EXPECT_EQ(queuedKeys(), QStringList({"activity:a", "activity:b", "activity:c"}));
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(SyncQueueManagerTest, RowsWrittenFromRemoteDataAreNotQueuedButLaterLocalEditsAre) {
    WireJson data = {
        {"activities", WireJson::array({DataTransformer::activityToJson(activity("a", 1, kT1))})}};
    ASSERT_TRUE(await(applier.applyServerData(data)));
    passBatchDelay();
    EXPECT_TRUE(queuedKeys().isEmpty());
    // An empty registry shows that the mark left for the remote row was used up when the queue met
    // that write. A mark left behind could hide a later local edit with the same signature.
    EXPECT_EQ(registry.size(), 0);

    ASSERT_TRUE(await(database.activitiesDao().putActivity(activity("a", 2, kT1.addSecs(60)))));
    passBatchDelay();
    EXPECT_EQ(queuedKeys(), QStringList{"activity:a"});
}

TEST_F(SyncQueueManagerTest, RegistryForgetsAfterThirtySecondsAndConsumesOnce) {
    // The signature is type, id and version; a missing version is written as 0.
    const QString signature = ServerWriteRegistry::signature("tag", "t", std::nullopt);
    EXPECT_EQ(signature, QStringLiteral("tag:t:0"));
    registry.markWritten(signature);
    // A second mark for the same signature adds no second entry, so a single consume uses it up.
    registry.markWritten(signature);
    EXPECT_EQ(registry.size(), 1);
    EXPECT_TRUE(registry.consume(signature));
    EXPECT_FALSE(registry.consume(signature));
    registry.markWritten(signature);
    clock.advance(std::chrono::milliseconds(ServerWriteRegistry::kLifetimeMs + 1));
    EXPECT_FALSE(registry.consume(signature));
}

TEST_F(SyncQueueManagerTest, GathersLatestRowsAndKeepsUnknownKeysOnlyAsProcessed) {
    ASSERT_TRUE(await(database.activitiesDao().putActivity(activity("a", 1, kT1))));
    passBatchDelay();
    ActivityModel deleted = activity("a", 2, kT1.addSecs(5));
    deleted.isDeleted = true;
    // No batch delay passes after this write, so the stored entry still stems from version 1. The
    // gathered row is nevertheless the deleted one, because rows are read when the run starts and
    // not when the key was queued.
    ASSERT_TRUE(await(database.activitiesDao().putActivity(deleted)));
    ASSERT_TRUE(await(database.syncQueueDao().put("activity:gone", {"1", "activity", "gone", kT1})));
    ASSERT_TRUE(await(database.syncQueueDao().put("note:x", {"2", "note", "x", kT1})));

    auto gathered = await(queue.prepareLocalChanges());
    ASSERT_TRUE(gathered);
    // The three are activity:a, activity:gone and note:x. The last two have nothing to send, but
    // they must be listed as processed, or clearing would leave them in the queue for the next run
    // to meet again.
    EXPECT_EQ(gathered->processedQueueIds.size(), 3);
    ASSERT_EQ(gathered->changes.size(), 1u);
    ASSERT_EQ(gathered->changes["activities"].size(), 1u);
    EXPECT_EQ(gathered->changes["activities"][0]["is_deleted"], true);
}

TEST_F(SyncQueueManagerTest, ManyQueuedRowsAreGatheredInQueueOrderWithGoneRowsLeftOut) {
    QList<ActivityModel> rows;
    for (int i = 0; i < 100; ++i)
        rows.append(activity(QStringLiteral("a%1").arg(i, 3, 10, QChar(u'0')), 1, kT1));
    ASSERT_TRUE(await(database.activitiesDao().putAllActivities(rows)));
    passBatchDelay();
    ASSERT_TRUE(database_test::pumpUntil([&] { return batches == 1; }));
    ASSERT_TRUE(await(database.syncQueueDao().put("activity:gone", {"x", "activity", "gone", kT1})));
    auto gathered = await(queue.prepareLocalChanges());
    ASSERT_TRUE(gathered);
    EXPECT_EQ(gathered->processedQueueIds.size(), 101);
    const WireJson &sent = gathered->changes["activities"];
    ASSERT_EQ(sent.size(), 100u);
    QStringList queuedOrder;
    // The expected order comes from the processed keys themselves: mid(9) cuts off "activity:", so
    // "activity:a007" becomes "a007". The gone key is skipped because it has no row among those
    // sent.
    for (const QString &key : gathered->processedQueueIds)
        if (key != u"activity:gone") queuedOrder.append(key.mid(9));
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(QString::fromStdString(sent[i]["id"].get<std::string>()), queuedOrder[qsizetype(i)]);
}

TEST_F(SyncQueueManagerTest, ClearingKeepsKeysQueuedAgainDuringTheRunEvenWithinTheSameSecond) {
    ASSERT_TRUE(await(database.activitiesDao().putActivity(activity("a", 1, kT1))));
    ASSERT_TRUE(await(database.activitiesDao().putActivity(activity("b", 1, kT1))));
    passBatchDelay();
    const QString firstId = await(database.syncQueueDao().get("activity:a")).value()->id;
    auto gathered = await(queue.prepareLocalChanges());
    ASSERT_TRUE(gathered);
    EXPECT_FALSE(queue.queuedSince(gathered->readAt));

    // An edit during the run; the clock does not even reach the next second.
    ASSERT_TRUE(await(database.activitiesDao().putActivity(activity("a", 2, kT1.addSecs(1)))));
    passBatchDelay();
    EXPECT_TRUE(queue.queuedSince(gathered->readAt));
    // "b" has not changed since readAt and is removed. "a" was queued again after it and has to
    // stay, or the edit made during the run would not be sent.
    ASSERT_TRUE(await(queue.clearProcessedEntries(gathered->processedQueueIds, gathered->readAt)));
    EXPECT_EQ(queuedKeys(), QStringList{"activity:a"});
    // Queueing a stored key again keeps its entry id, so comparing ids could not reveal the edit.
    EXPECT_EQ(await(database.syncQueueDao().get("activity:a")).value()->id, firstId);

    auto next = await(queue.prepareLocalChanges());
    ASSERT_TRUE(await(queue.clearProcessedEntries(next->processedQueueIds, next->readAt)));
    EXPECT_TRUE(queuedKeys().isEmpty());
}

TEST_F(SyncQueueManagerTest, PendingChangesAreStoredWhenFlushed) {
    ASSERT_TRUE(await(
        database.tagsDao().put(TagModel{.id = "t", .name = "Home", .createdAt = kT1, .updatedAt = kT1})));
    settle(database);
    // The clock has not moved, so the key is still only pending; the flush must store it without
    // the timer.
    EXPECT_TRUE(queue.hasPending());
    // The coroutine reads its captures from the closure, so the closure is a named local that
    // outlives the awaited task.
    auto flush = [this]() -> QCoro::Task<bool> {
        co_await queue.flushPending();
        co_return true;
    };
    await(flush());
    EXPECT_EQ(queuedKeys(), QStringList{"tag:t"});
}

} // namespace
