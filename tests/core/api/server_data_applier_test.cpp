/*
 * Tests how rows arriving from a server are merged with the rows held locally. ConflictResolver is
 * tried alone first, as a table of version, time and deletion cases. ServerDataApplier then runs
 * against a database: a test stores rows through the data-access objects, builds the incoming
 * JSON, mostly with DataTransformer, applies it and reads the rows back. Some tests also look at
 * the write registry and the queue of outgoing changes, since an applied row must not hide or
 * repeat a local edit. The last test lets two separate stores swap copies and expects them to
 * agree.
 */
#include "core/api/conflict_resolver.h"
#include "core/api/sync_store_fixture.h"

namespace {

using database_test::await;
using database_test::settle;

TEST(ConflictResolverTest, Rules) {
    using enum RowResolution;
    // One call of the resolver and the answer it must give. keepLocal and keepNewerLocal both
    // leave the local row alone; they differ in that only keepNewerLocal says the local row beat
    // the incoming one, which the applier later reports in keptHere.
    struct Case {
        const char *name;
        // Kept as a 64-bit integer through the comparison. With 2^53 + 1 here and 2^53 coming in,
        // doubles would make both 2^53, and with no time on either side the answer would wrongly
        // be a tie, keepLocal.
        std::optional<qint64> localVersion;
        // A missing version and a null one mean the same. A number too large for 64 bits, 1e30,
        // must rank above even the greatest qint64: if it were cut down to that value the versions
        // would tie, and the earlier time would lose.
        WireJson incoming;
        bool localDeleted;
        // Compared as an instant, not as clock digits. An incoming 09:30Z beats 10:00 local time
        // only where the local zone is more than half an hour ahead of UTC; at UTC+1 it is 10:30.
        std::optional<QDateTime> localUpdated;
        RowResolution resolution;
    };
    // These three strings lie an hour before, exactly at and one millisecond after kT1, so the
    // last one checks that milliseconds count.
    const WireJson earlier = "2026-03-01T09:00:00.000";
    const WireJson same = "2026-03-01T10:00:00.000";
    const WireJson later = "2026-03-01T10:00:00.001";
    // Deletion is decided first, then the version, then the time. So a deletion at version 1 beats
    // a live local row at version 9, and version 3 loses to a local 5 even with a time in 2030.
    // The time matters only when the versions are equal or both missing. A side with a version
    // beats a side without one, and on a tie of versions a side with a time beats a side without
    // one.
    const Case cases[] = {
        {"lower_version",
         5,
         {{"version", 3}, {"updated_at", "2030-01-01T00:00:00Z"}},
         false,
         kT1,
         keepNewerLocal},
        {"higher_version_older_time", 5, {{"version", 6}, {"updated_at", earlier}}, false, kT1, takeIncoming},
        {"equal_version_later_local",
         2,
         {{"version", 2}, {"updated_at", earlier}},
         false,
         kT1,
         keepNewerLocal},
        {"equal_version_later_incoming",
         2,
         {{"version", 2}, {"updated_at", later}},
         false,
         kT1,
         takeIncoming},
        {"equal_version_equal_time", 2, {{"version", 2}, {"updated_at", same}}, false, kT1, keepLocal},
        {"local_version_zero", 0, {{"version", 1}, {"updated_at", earlier}}, false, kT1, takeIncoming},
        // Rows made without a server account: the time decides, on either side alike.
        {"no_versions_later_local", std::nullopt, {{"updated_at", earlier}}, false, kT1, keepNewerLocal},
        {"no_versions_later_incoming",
         std::nullopt,
         {{"version", nullptr}, {"updated_at", later}},
         false,
         kT1,
         takeIncoming},
        {"no_versions_equal_time", std::nullopt, {{"updated_at", same}}, false, kT1, keepLocal},
        {"local_version_against_none", 1, {{"updated_at", later}}, false, kT1, keepNewerLocal},
        {"no_local_version_against_one",
         std::nullopt,
         {{"version", 1}, {"updated_at", earlier}},
         false,
         kT1,
         takeIncoming},
        {"incoming_without_time", 2, {{"version", 2}}, false, kT1, keepNewerLocal},
        {"local_without_time",
         2,
         {{"version", 2}, {"updated_at", earlier}},
         false,
         std::nullopt,
         takeIncoming},
        {"neither_with_time", 2, {{"version", 2}}, false, std::nullopt, keepLocal},
        {"remote_deletion_wins", 9, {{"version", 1}, {"is_deleted", true}}, false, kT1, takeIncoming},
        {"local_deletion_stays", 1, {{"version", 5}}, true, kT1, keepNewerLocal},
        {"both_deleted", 1, {{"version", 5}, {"is_deleted", true}}, true, kT1, keepLocal},
        {"unreadable_time_applies", 2, {{"version", 2}, {"updated_at", "soon"}}, false, kT1, takeIncoming},
        // Versions past 2^53 are told apart exactly, as no double can.
        {"lower_version_past_53_bits",
         (qint64(1) << 53) + 1,
         {{"version", qint64(1) << 53}},
         false,
         std::nullopt,
         keepNewerLocal},
        {"version_beyond_64_bits_is_newer",
         std::numeric_limits<qint64>::max(),
         {{"version", WireJson::parse("1e30")}, {"updated_at", earlier}},
         false,
         kT1,
         takeIncoming},
        {"utc_instant_compared",
         2,
         {{"version", 2}, {"updated_at", "2026-03-01T09:30:00Z"}},
         false,
         kT1,
         takeIncoming},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto resolved = ConflictResolver::resolve(c.localVersion, c.incoming, c.localDeleted, c.localUpdated);
        ASSERT_TRUE(resolved.has_value());
        EXPECT_EQ(*resolved, c.resolution);
        // The yes-or-no form must agree with resolve for every case: it skips for both keep
        // answers, so a tie is skipped as well.
        EXPECT_EQ(ConflictResolver::shouldSkipServerData(c.localVersion, c.incoming, c.localDeleted,
                                                         c.localUpdated),
                  c.resolution != takeIncoming);
    }
    // A value of the wrong JSON type is an error and gives no resolution. That differs from the
    // text "soon" in the table, which is a string that cannot be read as a time and lets the
    // incoming row through.
    EXPECT_FALSE(ConflictResolver::resolve(2, {{"version", "2"}}, false, kT1).has_value());
    EXPECT_FALSE(ConflictResolver::resolve(2, {{"version", 2}, {"updated_at", 5}}, false, kT1).has_value());
}

TEST(ConflictResolverTest, ReadsConflictRecords) {
    const WireJson record = {{"type", "activity"},
                             {"id", "a"},
                             {"local", WireJson::object()},
                             {"server", WireJson::object()},
                             {"reason", "both changed"}};
    // A response without the "conflicts" member means no conflicts, not a failure. A member that
    // is not a list, or a record that lacks its other members, fails the whole call.
    EXPECT_EQ(ConflictResolver::detectConflicts(WireJson::object()).value().size(), 0);
    EXPECT_EQ(ConflictResolver::detectConflicts({{"conflicts", WireJson::array({record})}}).value().size(),
              1);
    EXPECT_FALSE(
        ConflictResolver::detectConflicts({{"conflicts", WireJson::array({{{"type", "a"}}})}}).has_value());
    EXPECT_FALSE(ConflictResolver::detectConflicts({{"conflicts", 3}}).has_value());
}

// Runs the applier on the store that SyncStoreFixture provides, with small helpers for sending one
// row and reading one back.
class ServerDataApplierTest : public SyncStoreFixture {
protected:
    // Wraps a single row as a change set holding one list, where `kind` is the list's name in the
    // JSON, such as "activities".
    WireJson changeSet(const char *kind, WireJson element) {
        return {{kind, WireJson::array({std::move(element)})}};
    }
    // The outer value() takes the read to have succeeded; an empty optional then means there is no
    // such row. Deleted rows are returned too, with isDeleted set, and the deletion tests rely on
    // that.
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
    // Version 2 beats the stored 1, so the row really is rewritten. The week, pattern and root
    // series are left unset here, so they can survive only if the applier starts from the stored
    // row and lays the incoming members over it.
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

// A creation time is the row's own: a change that comes without one (a tag never carries one) keeps
// it, on every device alike, and only a row met for the first time takes the time of reading.
TEST_F(ServerDataApplierTest, ARowHeldHereKeepsItsCreationTimeWhenAChangeCarriesNone) {
    const QDateTime created(QDate(2025, 6, 1), QTime(9, 30));
    // Set far from `created`, so that a kept creation time cannot be mistaken for one taken from
    // the clock at reading.
    clock.setNow(QDateTime(QDate(2026, 5, 5), QTime(12, 0)));
    ASSERT_TRUE(await(
        database.tagsDao().put({.id = "held", .name = "Home", .createdAt = created, .updatedAt = kT1})));
    ActivityModel local = activity("a", 1, kT1);
    local.createdAt = created;
    ASSERT_TRUE(await(database.activitiesDao().putActivity(local)));

    WireJson renamed =
        DataTransformer::tagToJson({.id = "held", .name = "House", .updatedAt = kT1.addSecs(60)});
    WireJson fresh = DataTransformer::tagToJson({.id = "new", .name = "Work", .updatedAt = kT1});
    WireJson edited = DataTransformer::activityToJson(activity("a", 2, kT1.addSecs(60)));
    // Activities do carry a creation time, unlike tags, so it has to be removed to reach the same
    // case.
    edited.erase("created_at");
    WireJson data = {{"tags", WireJson::array({renamed, fresh})}, {"activities", WireJson::array({edited})}};
    ASSERT_TRUE(await(applier.applyServerData(data)));

    const auto held = await(database.tagsDao().getById("held")).value();
    EXPECT_EQ(held->name, QStringLiteral("House"));
    EXPECT_EQ(held->createdAt, created);
    EXPECT_EQ(await(database.tagsDao().getById("new")).value()->createdAt, clock.now());
    EXPECT_EQ(storedActivity("a")->createdAt, created);
}

TEST_F(ServerDataApplierTest, LocalDeletionIsNeverUndoneAndRemoteDeletionWins) {
    // The incoming copy of "gone" has both a higher version, 5 against 1, and a later time, so
    // nothing but the deletion rule can keep the local row.
    ActivityModel deleted = activity("gone", 1, kT1);
    deleted.isDeleted = true;
    ASSERT_TRUE(await(database.activitiesDao().putActivity(deleted)));
    ASSERT_TRUE(await(database.activitiesDao().putActivity(activity("live", 9, kT1))));
    WireJson data = {
        {"activities",
         WireJson::array({DataTransformer::activityToJson(activity("gone", 5, kT1.addSecs(9))), [] {
                              auto json = DataTransformer::activityToJson(
                                  activity("live", 1, QDateTime(QDate(2026, 2, 1), QTime(0, 0))));
                              // Makes the opposite case: this copy of "live" has the lower
                              // version, 1 against 9, and an earlier time, and still wins because
                              // it is a deletion.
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
    // Carries neither the parent nor the two flags. A missing key means the sender said nothing
    // about the column, so the stored value stays, while an explicit null below clears it.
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
    // The row now stands at version 2 with this same time. Without a higher version the second
    // change would be a tie, the local row would be kept, and the null parent would never be
    // applied.
    explicitNull["version"] = 3;
    ASSERT_TRUE(await(applier.applyServerData(changeSet("knowledge", explicitNull))));
    EXPECT_EQ(await(database.knowledgeDao().getById("k")).value()->parentId, std::nullopt);
}

// The activities are written all together or not at all: the unreadable time in "bad" also takes
// back "ok", which is valid by itself. The tag, of another kind, stays stored.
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
    // The marks made for rows that were taken back must go as well, or the next local edit of "ok"
    // could be mistaken for a server write and not be sent.
    EXPECT_EQ(registry.size(), 0);
    EXPECT_FALSE(await(applier.applyServerData({{"tags", 5}})).has_value());
    EXPECT_FALSE(await(applier.applyServerData({{"tags", WireJson::array({{{"id", 5}}})}})).has_value());
}

TEST_F(ServerDataApplierTest, UnchangedRowIsNotWrittenAgain) {
    ASSERT_TRUE(await(database.activitiesDao().putActivity(activity("a", 1, kT1))));
    // Lets the queueing of the local put finish first, so that `before` already holds it and the
    // later comparison shows only what the apply adds.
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
    // The edit is issued before the apply, and neither is awaited until both are under way.
    // Against the row at version 2 the remote copy would win, being 30 seconds later at the same
    // version; against the edit at version 3 it loses. The applier must therefore compare with the
    // row as it stands inside its own transaction, not with one read earlier.
    auto editing = database.activitiesDao().putActivity(activity("a", 3, kT1.addSecs(60)));
    auto applying = applier.applyServerData(changeSet("activities", DataTransformer::activityToJson(remote)));
    ASSERT_TRUE(await(std::move(editing)));
    ASSERT_TRUE(await(std::move(applying)));
    settle(database);
    EXPECT_EQ(storedActivity("a")->version, 3);
    passBatchDelay();
    // The local edit must still go out. A mark left by the skipped remote row would have swallowed
    // it.
    EXPECT_EQ(queuedKeys(), QStringList{"activity:a"});
}

TEST_F(ServerDataApplierTest, OutOfRangeEnumIndexesAreStoredAsDefaults) {
    // The index 99 does not fail the change: it is stored as 0, so that toEntity can still turn
    // the row into a valid entity.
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

TEST_F(ServerDataApplierTest, SaysWhichIncomingRowsLostToTheLocalRow) {
    // ASSERT_TRUE returns from the function it stands in, which must return void, so a failed put
    // leaves this lambda and not the test.
    const auto put = [&](const QString &id, std::optional<int> version, const QDateTime &at, bool deleted) {
        ActivityModel row = activity(id, version, at);
        row.isDeleted = deleted;
        ASSERT_TRUE(await(database.activitiesDao().putActivity(row)));
    };
    // All incoming activities are unversioned and stamped kT1, so these offsets decide: "newer" is
    // kept and reported, "alike" is a tie and goes unreported, and "older" is replaced. "deleted"
    // is kept and reported although it is a minute older, because its deletion outweighs the time.
    put("newer", std::nullopt, kT1.addSecs(60), false);
    put("alike", std::nullopt, kT1, false);
    put("older", std::nullopt, kT1.addSecs(-60), false);
    put("deleted", std::nullopt, kT1.addSecs(-60), true);
    put("both-deleted", std::nullopt, kT1.addSecs(-60), true);
    TagModel tag{.id = "tag", .name = "Home", .createdAt = kT1, .updatedAt = kT1.addSecs(60)};
    ASSERT_TRUE(await(database.tagsDao().put(tag)));
    WireJson activities = WireJson::array();
    for (const char *id : {"newer", "alike", "older", "deleted", "both-deleted"})
        activities.push_back(DataTransformer::activityToJson(activity(id, std::nullopt, kT1)));
    // Relies on "both-deleted" being last in the list above. With both sides deleted there is
    // nothing to tell the server, so the row is kept without being reported.
    activities.back()["is_deleted"] = true;
    tag.updatedAt = kT1;
    const auto applied = await(applier.applyServerData(
        {{"tags", WireJson::array({DataTransformer::tagToJson(tag)})}, {"activities", activities}}));
    ASSERT_TRUE(applied);
    // Compared as a list, so the order counts too: tags come before activities, and the activities
    // follow their order in the change set.
    EXPECT_EQ(applied->keptHere, (QList<std::pair<QString, QString>>{
                                     {"tag", "tag"}, {"activity", "newer"}, {"activity", "deleted"}}));
    EXPECT_EQ(storedActivity("older")->updatedAt, kT1);
}

// An exception without a version counts as 1 on both sides alike: the one held here, which this
// program sends as 1, and one that comes without one, as another implementation may send it. So
// the later time decides between two such copies whichever side holds which.
TEST_F(ServerDataApplierTest, AnExceptionWithoutAVersionCountsAsOneHereAndComingIn) {
    struct Case {
        const char *name;
        std::optional<qint64> here;
        // Absent: the member is left out.
        std::optional<WireJson> coming;
        bool comingIsLater;
        bool taken;
    };
    // Exceptions depart from the general rule here. For another kind, a local version 1 beats a
    // copy without a version whatever the time; for an exception the missing version is read as 1,
    // the two tie, and a copy 60 seconds later is taken. A real difference still decides: 2 held
    // here beats a later copy that counts as 1.
    const Case cases[] = {
        {"none_here_none_coming_later", std::nullopt, std::nullopt, true, true},
        {"none_here_none_coming_earlier", std::nullopt, std::nullopt, false, false},
        {"one_here_null_coming_later", 1, WireJson(nullptr), true, true},
        {"one_here_none_coming_earlier", 1, std::nullopt, false, false},
        {"none_here_one_coming_later", std::nullopt, WireJson(1), true, true},
        {"none_here_one_coming_earlier", std::nullopt, WireJson(1), false, false},
        {"a_higher_version_here_still_wins", 2, std::nullopt, true, false},
        {"a_higher_version_coming_still_wins", std::nullopt, WireJson(2), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own id, so rows left by earlier cases in the shared database cannot
        // affect it.
        const QString id = QString::fromLatin1(c.name);
        ActivityExceptionModel here{.id = id,
                                    .seriesId = "series",
                                    .originalDate = QDateTime(QDate(2026, 3, 4), QTime(0, 0)),
                                    .overrideTitle = QStringLiteral("here"),
                                    .createdAt = kT1.addDays(-1),
                                    .updatedAt = kT1,
                                    .version = c.here};
        ASSERT_TRUE(await(database.activitiesDao().putException(here)));
        ActivityExceptionModel there = here;
        there.overrideTitle = QStringLiteral("there");
        there.updatedAt = kT1.addSecs(c.comingIsLater ? 60 : -60);
        // This writes a version even when the model has none, so the member is then replaced or
        // erased to get exactly the case wanted.
        WireJson coming = DataTransformer::activityExceptionToJson(there);
        if (c.coming)
            coming["version"] = *c.coming;
        else
            coming.erase("version");
        const auto applied = await(applier.applyServerData(changeSet("activity_exceptions", coming)));
        ASSERT_TRUE(applied);
        EXPECT_EQ((*await(database.activitiesDao().getException(id)))->overrideTitle,
                  c.taken ? "there" : "here");
        // The times always differ by a minute, so no case is a tie and every row kept here must be
        // reported.
        EXPECT_EQ(applied->keptHere.size(), c.taken ? 0 : 1) << "a row kept here goes back";
    }
}

// Two devices' stores, each holding its own copy of a row, take each other's copy at once (as
// when both full snapshots cross on a reconnection): both must end with the same row.
class ConflictRuleBothWaysTest : public ::testing::Test {
protected:
    enum class Kind { tag, activity, page, exception };
    // The parts of a row that decide a conflict. An empty version or time means the row has none.
    struct Stamp {
        std::optional<qint64> version;
        std::optional<QDateTime> updatedAt = kT1;
        bool deleted = false;
    };
    // The order of members matters, since each is built from those above it: the database needs
    // the directory, the registry needs the clock, and the applier needs all three objects.
    // Destruction runs backwards, so the database is gone before its directory is removed.
    struct Device {
        QTemporaryDir dir;
        ManualClock clock;
        AppDatabase database{dir.filePath(QStringLiteral("tarnel.sqlite"))};
        ServerWriteRegistry registry{clock};
        ServerDataApplier applier{database, registry, clock};
    };

    // Stored as the data-access layer stores a row the program made, `text` telling whose it is.
    static void store(Device &device, Kind kind, const QString &text, const Stamp &stamp) {
        // The same on both devices, so that the two copies differ only in their text and their
        // stamp.
        const QDateTime created(QDate(2026, 1, 1), QTime(8, 0));
        switch (kind) {
        case Kind::tag:
            ASSERT_TRUE(await(device.database.tagsDao().put({.id = "row",
                                                             .name = text,
                                                             .createdAt = created,
                                                             .updatedAt = stamp.updatedAt,
                                                             .isDeleted = stamp.deleted,
                                                             .version = stamp.version})));
            return;
        case Kind::activity: {
            ActivityModel row;
            row.id = "row";
            row.title = text;
            row.createdAt = created;
            row.updatedAt = stamp.updatedAt;
            row.version = stamp.version;
            row.isDeleted = stamp.deleted;
            ASSERT_TRUE(await(device.database.activitiesDao().putActivity(row)));
            return;
        }
        case Kind::page:
            ASSERT_TRUE(await(device.database.knowledgeDao().put({.id = "row",
                                                                  .title = text,
                                                                  .content = "[]",
                                                                  .createdAt = created,
                                                                  .updatedAt = stamp.updatedAt,
                                                                  .isDeleted = stamp.deleted,
                                                                  .version = stamp.version})));
            return;
        case Kind::exception:
            // An exception always has an update time, so its stamp must hold one; an empty time
            // can be used only with the other kinds.
            ASSERT_TRUE(await(device.database.activitiesDao().putException({.id = "row",
                                                                            .seriesId = "series",
                                                                            .originalDate = created,
                                                                            .overrideTitle = text,
                                                                            .isDeleted = stamp.deleted,
                                                                            .createdAt = created,
                                                                            .updatedAt = *stamp.updatedAt,
                                                                            .version = stamp.version})));
            return;
        }
    }
    // The row as the device would send it.
    static WireJson sent(Device &device, Kind kind) {
        // Reads the row back from the database, so it shows what is stored now. The row must
        // exist, as the results are dereferenced unchecked.
        switch (kind) {
        case Kind::tag:
            return DataTransformer::tagToJson(*await(device.database.tagsDao().getById("row")).value());
        case Kind::activity:
            return DataTransformer::activityToJson(
                *await(device.database.activitiesDao().getActivity("row")).value());
        case Kind::page:
            return DataTransformer::knowledgeToJson(
                *await(device.database.knowledgeDao().getById("row")).value());
        // Exceptions are handled by the return after the switch, so that every path returns a
        // value.
        case Kind::exception:
            break;
        }
        return DataTransformer::activityExceptionToJson(
            *await(device.database.activitiesDao().getException("row")).value());
    }
    // The name of the list that carries this kind in a change set; it has to match the name the
    // applier looks for.
    static const char *listOf(Kind kind) {
        switch (kind) {
        case Kind::tag:
            return "tags";
        case Kind::activity:
            return "activities";
        case Kind::page:
            return "knowledge";
        case Kind::exception:
            break;
        }
        return "activity_exceptions";
    }
};

TEST_F(ConflictRuleBothWaysTest, BothDevicesEndWithTheSameRow) {
    // One millisecond apart, so the case also depends on milliseconds surviving both storage and
    // JSON. If they were lost, the copies would tie, each device would keep its own, and the two
    // would differ.
    const QDateTime earlier = kT1, later = kT1.addMSecs(1);
    struct Case {
        const char *name;
        Kind kind;
        Stamp a;
        Stamp b;
        // Names the device, 'a' or 'b', whose original copy both must end with.
        char winner;
    };
    const Case cases[] = {
        {"tags_without_versions", Kind::tag, {.updatedAt = later}, {.updatedAt = earlier}, 'a'},
        {"tag_without_time", Kind::tag, {.updatedAt = std::nullopt}, {.updatedAt = earlier}, 'b'},
        {"activities_without_versions", Kind::activity, {.updatedAt = earlier}, {.updatedAt = later}, 'b'},
        {"activity_version_over_time",
         Kind::activity,
         {.version = 2, .updatedAt = earlier},
         {.updatedAt = later},
         'a'},
        {"activities_of_one_version",
         Kind::activity,
         {.version = 3, .updatedAt = later},
         {.version = 3, .updatedAt = earlier},
         'a'},
        {"activity_deleted_earlier",
         Kind::activity,
         {.updatedAt = earlier, .deleted = true},
         {.updatedAt = later},
         'a'},
        {"activity_deleted_at_a_lower_version",
         Kind::activity,
         {.version = 5, .updatedAt = later},
         {.version = 1, .updatedAt = earlier, .deleted = true},
         'b'},
        {"pages_without_versions", Kind::page, {.updatedAt = later}, {.updatedAt = earlier}, 'a'},
        {"page_version_over_time",
         Kind::page,
         {.version = 1, .updatedAt = later},
         {.version = 2, .updatedAt = earlier},
         'b'},
        // An exception without a version travels as version 1.
        {"exceptions_without_versions", Kind::exception, {.updatedAt = later}, {.updatedAt = earlier}, 'a'},
        {"exception_without_version_against_one",
         Kind::exception,
         {.updatedAt = later},
         {.version = 1, .updatedAt = earlier},
         'a'},
        {"exception_version_over_time",
         Kind::exception,
         {.version = 2, .updatedAt = earlier},
         {.updatedAt = later},
         'a'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // New devices for each case, because every case uses the same row id.
        Device a, b;
        store(a, c.kind, QStringLiteral("A's"), c.a);
        store(b, c.kind, QStringLiteral("B's"), c.b);
        // Both copies are taken before either is applied. If B were sent A's row after A had
        // already merged, the changes would not cross and the test would prove less.
        const WireJson fromA = sent(a, c.kind), fromB = sent(b, c.kind);
        ASSERT_TRUE(await(a.applier.applyServerData({{listOf(c.kind), WireJson::array({fromB})}})));
        ASSERT_TRUE(await(b.applier.applyServerData({{listOf(c.kind), WireJson::array({fromA})}})));
        EXPECT_EQ(sent(a, c.kind).dump(), sent(b, c.kind).dump());
        // Agreement alone is not enough: both could settle on the wrong copy or on a mixture, so
        // the result must also equal what the winner first sent.
        EXPECT_EQ(sent(a, c.kind).dump(), (c.winner == 'a' ? fromA : fromB).dump());
    }
}

} // namespace
