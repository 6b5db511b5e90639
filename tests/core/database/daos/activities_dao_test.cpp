/*
 * Checks how activities and their exceptions are stored, replaced, listed, removed and announced,
 * against a database file on disk. The tests write through the DAO or straight into the file with
 * RawFile, then read back by either route, so that both the mapping to models and the stored text
 * are covered. Recorder collects what the streams emit and is attached before the writes it
 * observes; settle() runs before a test claims that nothing more arrived. The record helpers fill
 * in little, so a field a test leaves alone stands for an absent value.
 */
#include "core/database/daos/activities_dao.h"
#include "core/database/database_test_support.h"
#include "support/activity_builder.h"

using namespace database_test;
using test_support::anActivity;

namespace {

// The 250 milliseconds matter: the announced event is compared with this exact value, so a time
// cut to whole seconds would fail.
const QDateTime kUpdated(QDate(2026, 3, 2), QTime(10, 15, 30, 250));

ActivityModel record(const QString &id) {
    ActivityModel model = ActivityModel::fromEntity(anActivity(id));
    model.updatedAt = kUpdated;
    return model;
}

ActivityExceptionModel exceptionRecord(const QString &id) {
    return ActivityExceptionModel{.id = id,
                                  .seriesId = "a1",
                                  .originalDate = QDateTime(QDate(2026, 3, 5), QTime(0, 0)),
                                  .createdAt = kUpdated,
                                  .updatedAt = kUpdated};
}

} // namespace

class ActivitiesDaoTest : public DatabaseTest {
protected:
    ActivitiesDao &dao() { return database().activitiesDao(); }
    // A first read makes the database open its file and create the tables; without it the tests
    // that begin with a raw INSERT would find no activities table.
    void SetUp() override { ASSERT_TRUE(await(dao().getAllActivities())); }
};

TEST_F(ActivitiesDaoTest, ARowWithOnlyTheRequiredColumnsReadsBackWithTheDefaults) {
    // Going round the DAO leaves the other columns to the defaults of the table itself, which a
    // DAO write could hide by filling in every column.
    ASSERT_TRUE(RawFile(filePath())
                    .execute("INSERT INTO activities (id, title, description, type, status, priority, "
                             "periodicity, created_at) "
                             "VALUES ('r', 'Raw', '', 1, 0, 1, 0, '2026-03-01T08:00:00.000')"));
    const auto stored = await(dao().getActivity(QStringLiteral("r")));
    // Two layers are checked here: the outer one says the query succeeded, the inner one that a
    // row with this id was found.
    ASSERT_TRUE(stored && *stored);
    const ActivityModel &r = **stored;
    EXPECT_TRUE(r.knowledgeItemIds.isEmpty() && r.tagIds.isEmpty() && r.relatedActivityIds.isEmpty() &&
                r.repeatDays.isEmpty() && r.completedDates.isEmpty());
    EXPECT_EQ(r.repeatInterval, 1);
    EXPECT_FALSE(r.pinnedToTimeline);
    EXPECT_TRUE(r.showOnTimeline && r.showInList && r.showInCategories);
    EXPECT_FALSE(r.isDeleted);
    EXPECT_FALSE(r.dueDate || r.dueTime || r.endDate || r.endTime || r.iconName || r.updatedAt ||
                 r.lastCompletedOn || r.sortOrder || r.repeatEndDate || r.repeatCount || r.monthlyPattern ||
                 r.weekOfMonth || r.colorValue || r.notificationMinutesBefore || r.version ||
                 r.rootSeriesId || r.originalDueDate || r.parentActivityId);

    // Empty text is not a JSON list, unlike the usual '[]', yet it has to read as no tags instead
    // of failing the row.
    RawFile(filePath()).execute("UPDATE activities SET tag_ids = ''");
    EXPECT_TRUE((*await(dao().getActivity(QStringLiteral("r"))))->tagIds.isEmpty());
}

TEST_F(ActivitiesDaoTest, TheCheckConstraintRefusesABooleanOfTwo) {
    EXPECT_FALSE(
        RawFile(filePath())
            .execute("INSERT INTO activities (id, title, description, type, status, priority, periodicity, "
                     "created_at, "
                     "is_deleted) VALUES ('r', 'Raw', '', 1, 0, 1, 0, '2026-03-01T08:00:00.000', 2)"));
}

TEST_F(ActivitiesDaoTest, AnUpsertReplacesEveryColumnAndIsAnnouncedOnce) {
    Recorder<DbWriteEvent> announced(database().writeNotifier().events());
    ActivityModel first = record("a1");
    // 999 milliseconds would show up any rounding or cutting of the time on its way through the
    // text column.
    first.dueDate = QDateTime(QDate(2026, 3, 9), QTime(7, 45, 1, 999));
    first.completedDates = {QDateTime(QDate(2026, 3, 3), QTime(0, 0)),
                            QDateTime(QDate(2026, 3, 4), QTime(0, 0))};
    first.repeatDays = {1, 5};
    // As a number this is 4293796352, above the signed 32-bit limit of 2147483647, so it comes
    // back intact only if the whole path is wider than that.
    first.colorValue = 0xFFEE2200;
    ASSERT_TRUE(await(dao().putActivity(first)));
    auto stored = await(dao().getActivity(QStringLiteral("a1")));
    ASSERT_TRUE(stored && *stored);
    EXPECT_EQ((*stored)->dueDate, first.dueDate);
    EXPECT_EQ((*stored)->completedDates, first.completedDates);
    EXPECT_EQ((*stored)->repeatDays, first.repeatDays);
    EXPECT_EQ((*stored)->colorValue, first.colorValue);

    // This record has the same id but no due date, lists or colour. Replacing must clear those
    // columns; an update that skipped absent values would leave the old due date behind.
    ActivityModel second = record("a1");
    second.createdAt = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    second.updatedAt.reset();
    ASSERT_TRUE(await(dao().putActivity(second)));
    stored = await(dao().getActivity(QStringLiteral("a1")));
    EXPECT_FALSE((*stored)->dueDate);
    EXPECT_EQ((*stored)->createdAt, second.createdAt);
    EXPECT_EQ(RawFile(filePath()).column("SELECT count(*) FROM activities"), QStringList({"1"}));

    ASSERT_TRUE(announced.waitForValues(2));
    // waitForValues() is satisfied by the second event. Settling gives a surplus one time to
    // arrive, so the exact count below means something.
    settle(database());
    ASSERT_EQ(announced.values.size(), 2u);
    EXPECT_EQ(announced.values[0], (DbWriteEvent{"activity", "a1", kUpdated}));
    // The event carries the record's own updatedAt, so a record without one is announced with no
    // time instead of the time of the write.
    EXPECT_EQ(announced.values[1], (DbWriteEvent{"activity", "a1", std::nullopt}));
}

TEST_F(ActivitiesDaoTest, ABatchIsAllOrNothingAndAnnouncedAfterwardsInListOrder) {
    Recorder<DbWriteEvent> announced(database().writeNotifier().events());
    Recorder<QList<ActivityModel>> watched(dao().watchAllActivities());
    // The emission that comes with subscribing must be in before the first write, or the two could
    // not be told apart in the final count of two.
    ASSERT_TRUE(watched.waitForValues(1));

    // An empty batch succeeds but must cause neither an event nor a new emission, so the three
    // events awaited below all belong to x, y and z.
    ASSERT_TRUE(await(dao().putAllActivities({})));
    ASSERT_TRUE(await(dao().putAllActivities({record("x"), record("y"), record("z")})));
    ASSERT_TRUE(announced.waitForValues(3));
    EXPECT_EQ(announced.values[0].id, "x");
    EXPECT_EQ(announced.values[1].id, "y");
    EXPECT_EQ(announced.values[2].id, "z");

    // The trigger makes SQLite itself refuse one id, so the batch fails partway: w is accepted
    // first, then bad aborts. Three rows afterwards show that w was rolled back, and three events
    // that it was never announced.
    RawFile(filePath())
        .execute("CREATE TRIGGER refuse BEFORE INSERT ON activities WHEN NEW.id = 'bad' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_FALSE(await(dao().putAllActivities({record("w"), record("bad")})));
    settle(database());
    EXPECT_EQ(announced.values.size(), 3u);
    EXPECT_EQ(await(dao().getAllActivities())->size(), 3);
    // One emission on subscribe and one for the whole batch; none for the empty or failed ones.
    EXPECT_EQ(watched.values.size(), 2u);
}

TEST_F(ActivitiesDaoTest, RemovalsAreNotAnnouncedAndReEmitOnlyWhenRowsWent) {
    ASSERT_TRUE(await(dao().putActivity(record("a1"))));
    ASSERT_TRUE(await(dao().putException(exceptionRecord("e1"))));
    // The two puts above are announced as well. They have to be over before the recorders attach,
    // or they would be taken for announcements of the removals.
    settle(database());
    Recorder<DbWriteEvent> announced(database().writeNotifier().events());
    Recorder<QList<ActivityExceptionModel>> exceptions(dao().watchAllExceptions());
    Recorder<QList<ActivityModel>> activities(dao().watchAllActivities());
    ASSERT_TRUE(exceptions.waitForValues(1) && activities.waitForValues(1));

    // Of these five calls only two remove a row. The unknown id matches nothing, e1 goes, and the
    // table is then already empty for clearAllExceptions(); the first clearAllActivities() removes
    // a1 and the second finds none. Each stream therefore ends at two emissions, the one on
    // subscribing and one empty list.
    ASSERT_TRUE(await(dao().deleteException(QStringLiteral("unknown"))));
    ASSERT_TRUE(await(dao().deleteException(QStringLiteral("e1"))));
    ASSERT_TRUE(await(dao().clearAllExceptions()));
    ASSERT_TRUE(await(dao().clearAllActivities()));
    ASSERT_TRUE(await(dao().clearAllActivities()));
    settle(database());
    EXPECT_TRUE(announced.values.empty());
    ASSERT_EQ(exceptions.values.size(), 2u);
    EXPECT_TRUE(exceptions.values[1].isEmpty());
    ASSERT_EQ(activities.values.size(), 2u);
    EXPECT_TRUE(activities.values[1].isEmpty());
}

TEST_F(ActivitiesDaoTest, OverrideListsKeepTheDifferenceBetweenEmptyAndAbsent) {
    ActivityExceptionModel withOverrides = exceptionRecord("e1");
    // An empty list means the occurrence overrides the tags with none, while an absent one means
    // it has no override. The column keeps them apart as '[]' and NULL, and RawFile shows the
    // latter as the text NULL.
    withOverrides.overrideTagIds = QStringList();
    withOverrides.overrideTitle = QStringLiteral("Moved");
    withOverrides.overrideDueTime = QDateTime(QDate(2026, 3, 5), QTime(18, 0));
    ASSERT_TRUE(await(dao().putException(withOverrides)));
    EXPECT_EQ(RawFile(filePath()).column("SELECT override_tag_ids FROM activity_exceptions"),
              QStringList({"[]"}));
    EXPECT_EQ(RawFile(filePath()).column("SELECT override_knowledge_item_ids FROM activity_exceptions"),
              QStringList({"NULL"}));
    auto stored = await(dao().getException(QStringLiteral("e1")));
    ASSERT_TRUE(stored && *stored);
    EXPECT_EQ((*stored)->overrideTagIds, std::optional<QStringList>(QStringList()));
    EXPECT_FALSE((*stored)->overrideKnowledgeItemIds);

    // Writing the plain record over the same id must take the overrides away again, not merge with
    // what was stored.
    ASSERT_TRUE(await(dao().putException(exceptionRecord("e1"))));
    stored = await(dao().getException(QStringLiteral("e1")));
    EXPECT_FALSE((*stored)->overrideTagIds || (*stored)->overrideTitle || (*stored)->overrideDueTime);
}

TEST_F(ActivitiesDaoTest, AnInvalidDateIsRefusedRatherThanStoredUnreadable) {
    ActivityModel broken = record("a1");
    // createdAt is required, so an invalid value has nothing to fall back on and the whole write
    // fails.
    broken.createdAt = QDateTime();
    EXPECT_FALSE(await(dao().putActivity(broken)));
    broken = record("a1");
    // dueDate is optional, so here an invalid value is stored as absent and the write succeeds.
    broken.dueDate = QDateTime();
    ASSERT_TRUE(await(dao().putActivity(broken)));
    const auto all = await(dao().getAllActivities());
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 1);
    EXPECT_FALSE(all->at(0).dueDate);
}
