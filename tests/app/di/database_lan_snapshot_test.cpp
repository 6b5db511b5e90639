/*
 * Carries rows from one device to another: a snapshot collects one database into a JSON object,
 * and a second snapshot writes that object into the peer's database through the peer's own
 * applier. The base fixture supplies the sending side and this one adds the peer; the two share
 * only the clock and the folder.
 */
#include "app/di/database_lan_snapshot.h"

#include "core/api/sync_store_fixture.h"

namespace {

using database_test::await;

const QDateTime kT1(QDate(2026, 3, 1), QTime(10, 0));

// A second device: its own database and applier.
class DatabaseLanSnapshotTest : public SyncStoreFixture {
protected:
    // Members are built in the order of their declaration, so peerApplier must stay below the
    // database and the registry it takes.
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
    // A table with no rows has no key at all, rather than an empty array.
    EXPECT_FALSE(sent.contains("tags"));

    DatabaseLanSnapshot peer(peerDatabase, peerApplier);
    ASSERT_TRUE(await(peer.applyPeerData(sent)));
    // value() unwraps the result of the read; what remains is an optional that is empty when the
    // row is not there.
    const auto gone = await(peerDatabase.activitiesDao().getActivity(QStringLiteral("gone"))).value();
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->isDeleted);
    EXPECT_TRUE(await(peerDatabase.activitiesDao().getActivity(QStringLiteral("kept"))).value());
}

TEST_F(DatabaseLanSnapshotTest, AMalformedSnapshotIsAFailure) {
    DatabaseLanSnapshot peer(peerDatabase, peerApplier);
    // The braces make an object whose "activities" is the number 3 where a list of rows belongs.
    const auto applied = await(peer.applyPeerData({{"activities", 3}}));
    ASSERT_FALSE(applied);
    EXPECT_TRUE(applied.error().isDatabase());
}

} // namespace
