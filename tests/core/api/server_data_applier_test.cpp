#include "core/api/conflict_resolver.h"
#include "core/api/sync_store_fixture.h"

namespace {

using database_test::await;
using database_test::settle;

TEST(ConflictResolverTest, Rules) {
    struct Case {
        const char *name;
        std::optional<qint64> localVersion;
        WireJson incoming;
        bool localDeleted;
        std::optional<QDateTime> localUpdated;
        bool skip;
    };
    const WireJson earlier = "2026-03-01T09:00:00.000";
    const WireJson same = "2026-03-01T10:00:00.000";
    const Case cases[] = {
        {"lower_version", 5, {{"version", 3}, {"updated_at", "2030-01-01T00:00:00Z"}}, false, kT1, true},
        {"higher_version_older_time", 5, {{"version", 6}, {"updated_at", earlier}}, false, kT1, false},
        {"equal_version_later_local", 2, {{"version", 2}, {"updated_at", earlier}}, false, kT1, true},
        {"equal_version_equal_time", 2, {{"version", 2}, {"updated_at", same}}, false, kT1, false},
        {"local_version_zero", 0, {{"version", 1}, {"updated_at", earlier}}, false, kT1, false},
        {"local_version_none", std::nullopt, {{"updated_at", earlier}}, false, kT1, false},
        {"remote_deletion_wins", 9, {{"version", 1}, {"is_deleted", true}}, false, kT1, false},
        {"local_deletion_stays", 1, {{"version", 5}}, true, kT1, true},
        {"unreadable_time_applies", 2, {{"version", 2}, {"updated_at", "soon"}}, false, kT1, false},
        // Versions past 2^53 are told apart exactly, as no double can.
        {"lower_version_past_53_bits",
         (qint64(1) << 53) + 1,
         {{"version", qint64(1) << 53}},
         false,
         std::nullopt,
         true},
        {"version_beyond_64_bits_is_newer",
         std::numeric_limits<qint64>::max(),
         {{"version", WireJson::parse("1e30")}, {"updated_at", earlier}},
         false,
         kT1,
         false},
        {"utc_instant_compared",
         2,
         {{"version", 2}, {"updated_at", "2026-03-01T09:30:00Z"}},
         false,
         kT1,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto skip = ConflictResolver::shouldSkipServerData(c.localVersion, c.incoming, c.localDeleted,
                                                           c.localUpdated);
        ASSERT_TRUE(skip.has_value());
        EXPECT_EQ(*skip, c.skip);
    }
    EXPECT_FALSE(ConflictResolver::shouldSkipServerData(2, {{"version", "2"}}, false, kT1).has_value());
}

TEST(ConflictResolverTest, ReadsConflictRecords) {
    const WireJson record = {{"type", "activity"},
                             {"id", "a"},
                             {"local", WireJson::object()},
                             {"server", WireJson::object()},
                             {"reason", "both changed"}};
    EXPECT_EQ(ConflictResolver::detectConflicts(WireJson::object()).value().size(), 0);
    EXPECT_EQ(ConflictResolver::detectConflicts({{"conflicts", WireJson::array({record})}}).value().size(),
              1);
    EXPECT_FALSE(
        ConflictResolver::detectConflicts({{"conflicts", WireJson::array({{{"type", "a"}}})}}).has_value());
    EXPECT_FALSE(ConflictResolver::detectConflicts({{"conflicts", 3}}).has_value());
}

class ServerDataApplierTest : public SyncStoreFixture {
protected:
    WireJson changeSet(const char *kind, WireJson element) {
        return {{kind, WireJson::array({std::move(element)})}};
    }
    std::optional<ActivityModel> storedActivity(const QString &id) {
        return await(database.activitiesDao().getActivity(id)).value();
    }
};

TEST_F(ServerDataApplierTest, KeepsLocalColumnsTheWireDoesNotCarry) {
    ActivityModel local = activity("a", 1, kT1);
    local.weekOfMonth = 2;
    local.monthlyPattern = 1;
    local.rootSeriesId = QStringLiteral("root");
    ASSERT_TRUE(await(database.activitiesDao().putActivity(local)));
    ActivityModel remote = activity("a", 2, kT1.addSecs(60));
    remote.title = QStringLiteral("Renamed");
    ASSERT_TRUE(
        await(applier.applyServerData(changeSet("activities", DataTransformer::activityToJson(remote)))));
    const auto stored = storedActivity("a");
    EXPECT_EQ(stored->title, QStringLiteral("Renamed"));
    EXPECT_EQ(stored->weekOfMonth, 2);
    EXPECT_EQ(stored->monthlyPattern, 1);
    EXPECT_EQ(stored->rootSeriesId, QStringLiteral("root"));
}

TEST_F(ServerDataApplierTest, LocalDeletionIsNeverUndoneAndRemoteDeletionWins) {
    ActivityModel deleted = activity("gone", 1, kT1);
    deleted.isDeleted = true;
    ASSERT_TRUE(await(database.activitiesDao().putActivity(deleted)));
    ASSERT_TRUE(await(database.activitiesDao().putActivity(activity("live", 9, kT1))));
    WireJson data = {
        {"activities",
         WireJson::array({DataTransformer::activityToJson(activity("gone", 5, kT1.addSecs(9))), [] {
                              auto json = DataTransformer::activityToJson(
                                  activity("live", 1, QDateTime(QDate(2026, 2, 1), QTime(0, 0))));
                              json["is_deleted"] = true;
                              return json;
                          }()})}};
    ASSERT_TRUE(await(applier.applyServerData(data)));
    EXPECT_TRUE(storedActivity("gone")->isDeleted);
    EXPECT_EQ(storedActivity("gone")->version, 1);
    EXPECT_TRUE(storedActivity("live")->isDeleted);
    // The skipped row leaves no mark behind that could swallow a later local edit.
    EXPECT_EQ(registry.size(), 0);
}

TEST_F(ServerDataApplierTest, KnowledgeKeepsParentAndFlagsOnlyWhenKeysAreAbsent) {
    KnowledgeItemModel local{.id = "k",
                             .title = "Page",
                             .content = "[]",
                             .createdAt = kT1,
                             .updatedAt = kT1,
                             .isFullWidth = true,
                             .hideFromGraph = true,
                             .version = 1,
                             .parentId = "p"};
    ASSERT_TRUE(await(database.knowledgeDao().put(local)));
    WireJson absent = {{"id", "k"},
                       {"title", "Page 2"},
                       {"content", "[]"},
                       {"updated_at", "2026-03-02T00:00:00"},
                       {"version", 2}};
    ASSERT_TRUE(await(applier.applyServerData(changeSet("knowledge", absent))));
    auto stored = await(database.knowledgeDao().getById("k")).value();
    EXPECT_EQ(stored->parentId, QStringLiteral("p"));
    EXPECT_TRUE(stored->hideFromGraph);
    EXPECT_TRUE(stored->isFullWidth);

    WireJson explicitNull = absent;
    explicitNull["parent_id"] = nullptr;
    explicitNull["version"] = 3;
    ASSERT_TRUE(await(applier.applyServerData(changeSet("knowledge", explicitNull))));
    EXPECT_EQ(await(database.knowledgeDao().getById("k")).value()->parentId, std::nullopt);
}

TEST_F(ServerDataApplierTest, FailedKindWritesNothingButEarlierKindsStay) {
    WireJson good = DataTransformer::activityToJson(activity("ok", 1, kT1));
    WireJson bad = DataTransformer::activityToJson(activity("bad", 1, kT1));
    bad["updated_at"] = "never";
    WireJson data = {{"tags", WireJson::array({{{"id", "t"}, {"name", "Home"}}})},
                     {"activities", WireJson::array({good, bad})}};
    auto applied = await(applier.applyServerData(data));
    EXPECT_FALSE(applied.has_value());
    EXPECT_TRUE(await(database.tagsDao().getById("t")).value().has_value());
    EXPECT_FALSE(storedActivity("ok").has_value());
    EXPECT_EQ(registry.size(), 0);
    EXPECT_FALSE(await(applier.applyServerData({{"tags", 5}})).has_value());
    EXPECT_FALSE(await(applier.applyServerData({{"tags", WireJson::array({{{"id", 5}}})}})).has_value());
}

TEST_F(ServerDataApplierTest, UnchangedRowIsNotWrittenAgain) {
    ASSERT_TRUE(await(database.activitiesDao().putActivity(activity("a", 1, kT1))));
    passBatchDelay();
    const auto before = queuedKeys();
    ASSERT_TRUE(await(applier.applyServerData(
        changeSet("activities", DataTransformer::activityToJson(activity("a", 1, kT1))))));
    EXPECT_EQ(registry.size(), 0);
    passBatchDelay();
    EXPECT_EQ(queuedKeys(), before);
}

TEST_F(ServerDataApplierTest, ALocalEditMadeWhileTheApplyWaitsIsNotOverwritten) {
    ASSERT_TRUE(await(database.activitiesDao().putActivity(activity("a", 2, kT1))));
    // The remote row is older than the local edit that lands before the applier's transaction.
    ActivityModel remote = activity("a", 2, kT1.addSecs(30));
    auto editing = database.activitiesDao().putActivity(activity("a", 3, kT1.addSecs(60)));
    auto applying = applier.applyServerData(changeSet("activities", DataTransformer::activityToJson(remote)));
    ASSERT_TRUE(await(std::move(editing)));
    ASSERT_TRUE(await(std::move(applying)));
    settle(database);
    EXPECT_EQ(storedActivity("a")->version, 3);
    passBatchDelay();
    EXPECT_EQ(queuedKeys(), QStringList{"activity:a"});
}

TEST_F(ServerDataApplierTest, OutOfRangeEnumIndexesAreStoredAsDefaults) {
    WireJson json = {{"id", "e"},
                     {"series_id", "a"},
                     {"original_date", "2026-03-04"},
                     {"updated_at", "2026-03-04T10:00:00"},
                     {"override_status", 99}};
    ASSERT_TRUE(await(applier.applyServerData(changeSet("activity_exceptions", json))));
    auto stored = await(database.activitiesDao().getException("e")).value();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->overrideStatus, 0);
    EXPECT_TRUE(stored->toEntity().has_value());
}

} // namespace
