#include "core/lan_sync/database_lan_snapshot.h"

#include "core/api/data_transformer.h"
#include "core/api/sync_store_fixture.h"

namespace {

using database_test::await;

const QDateTime kT1(QDate(2026, 3, 1), QTime(10, 0));

// A second device: its own database and applier.
class DatabaseLanSnapshotTest : public SyncStoreFixture {
protected:
    DatabaseLanSnapshotTest()
        : peerDatabase(dir.filePath(QStringLiteral("peer.sqlite"))), peerRegistry(clock),
          peerApplier(peerDatabase, peerRegistry, clock) {}

    AppDatabase peerDatabase;
    ServerWriteRegistry peerRegistry;
    ServerDataApplier peerApplier;
};

TEST_F(DatabaseLanSnapshotTest, AnEmptyStoreSendsAnEmptyObject) {
    DatabaseLanSnapshot snapshot(database, applier);
    EXPECT_EQ(await(snapshot.collectAllLocalData()), nlohmann::ordered_json::object());
}

TEST_F(DatabaseLanSnapshotTest, SoftDeletedRowsTravelAndThePeerWritesThem) {
    ActivityModel kept = activity(QStringLiteral("kept"), 1, kT1);
    ActivityModel deleted = activity(QStringLiteral("gone"), 2, kT1);
    deleted.isDeleted = true;
    ASSERT_TRUE(await(database.activitiesDao().putActivity(kept)));
    ASSERT_TRUE(await(database.activitiesDao().putActivity(deleted)));

    DatabaseLanSnapshot local(database, applier);
    const nlohmann::ordered_json sent = await(local.collectAllLocalData());
    ASSERT_TRUE(sent.contains("activities"));
    EXPECT_EQ(sent["activities"].size(), 2u);
    EXPECT_FALSE(sent.contains("tags"));

    DatabaseLanSnapshot peer(peerDatabase, peerApplier);
    ASSERT_TRUE(await(peer.applyPeerData(sent)));
    const auto gone = await(peerDatabase.activitiesDao().getActivity(QStringLiteral("gone"))).value();
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->isDeleted);
    EXPECT_TRUE(await(peerDatabase.activitiesDao().getActivity(QStringLiteral("kept"))).value());
}

// A peer in a zone without this change may send a local time that Berlin's spring change skips
// (02:00-03:00 on 29 March 2026): the snapshot is taken, each time moved past the change.
TEST_F(DatabaseLanSnapshotTest, LocalTimesThatAClockChangeSkipsAreTakenMovedPastIt) {
    nlohmann::ordered_json row = DataTransformer::activityToJson(activity(QStringLiteral("a"), 1, kT1));
    row["updated_at"] = "2026-03-29T02:30:00.000";
    row["due_time"] = "2026-03-29T02:05:00.000";
    row["completed_dates"] = {"2026-03-29T02:59:00"};
    const nlohmann::ordered_json exception = {{"id", "x"},
                                              {"series_id", "a"},
                                              {"original_date", "2026-03-29T02:00:00"},
                                              {"updated_at", "2026-03-29T02:00:00.000"}};
    DatabaseLanSnapshot peer(peerDatabase, peerApplier);
    ASSERT_TRUE(await(peer.applyPeerData({{"activities", {row}}, {"activity_exceptions", {exception}}})));

    const QDate day(2026, 3, 29);
    const auto stored = await(peerDatabase.activitiesDao().getActivity(QStringLiteral("a"))).value();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->updatedAt, QDateTime(day, QTime(3, 30)));
    EXPECT_EQ(stored->dueTime, QDateTime(day, QTime(3, 5)));
    EXPECT_EQ(stored->completedDates, QList<QDateTime>{QDateTime(day, QTime(3, 59))});
    const auto storedException =
        await(peerDatabase.activitiesDao().getException(QStringLiteral("x"))).value();
    ASSERT_TRUE(storedException);
    EXPECT_EQ(storedException->originalDate, QDateTime(day, QTime(3, 0)));
}

TEST_F(DatabaseLanSnapshotTest, AMalformedSnapshotIsAFailure) {
    DatabaseLanSnapshot peer(peerDatabase, peerApplier);
    const auto applied = await(peer.applyPeerData({{"activities", 3}}));
    ASSERT_FALSE(applied);
    EXPECT_TRUE(applied.error().isDatabase());
}

} // namespace
