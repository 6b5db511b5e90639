/*
 * Runs the activities repository against a test database under a hand-moved clock, checking what
 * its writes leave in the rows, what its reads and streams return and which write events go out.
 * Tests usually write through the repository and then look underneath it, through the DAO or with
 * raw SQL on the database file. Rows that should look as if they came from another device are put
 * in through the DAO, which keeps their stamps as given. The fixture's clock is shared with the
 * repository, so moving it decides the next stamp. Recorders have to subscribe before the write
 * whose event they check.
 */
#include "features/activities/data/repositories/activities_repository_impl.h"

#include "core/clock/manual_clock.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/database_test_support.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/series/occurrence_time_plan.h"
#include "features/activities/domain/usecases/save_activity_exception.h"
#include "support/activity_builder.h"
#include "support/competing_exceptions.h"

using namespace database_test;

namespace {

// Start of the fixture's clock, and the base from which expected stamps are counted. After one
// advance of a minute, for example, a write is expected at kActivitiesNow.addSecs(60), which is
// 12:01.
const QDateTime kActivitiesNow(QDate(2026, 3, 10), QTime(12, 0));

QStringList idsOf(const QList<Activity> &activities) {
    QStringList ids;
    for (const Activity &activity : activities)
        ids.append(activity.id());
    return ids;
}

QStringList idsOf(const QList<ActivityException> &exceptions) {
    QStringList ids;
    for (const ActivityException &exception : exceptions)
        ids.append(exception.id());
    return ids;
}

// Builds a completed override for the 5 March occurrence of series a1. Its times lie a day before
// the clock's start, so a test can tell a stamp set by the repository from one that was passed
// through. Exceptions built here with different ids still name the same occurrence, so a test that
// needs two separate occurrences must change originalDate.
ActivityException anException(const QString &id, std::optional<int> version = std::nullopt) {
    return ActivityException({.id = id,
                              .seriesId = "a1",
                              .originalDate = QDateTime(QDate(2026, 3, 5), QTime(0, 0)),
                              .overrideStatus = ActivityStatus::completed,
                              .createdAt = kActivitiesNow.addDays(-1),
                              .updatedAt = kActivitiesNow.addDays(-1),
                              .version = version});
}

} // namespace

// Gives each test a repository over the test database and a clock it can move. m_clock is declared
// before m_repository, so the repository is destroyed first and does not outlive the clock it was
// built with.
class ActivitiesRepositoryImplTest : public DatabaseTest {
protected:
    ActivitiesDao &dao() { return database().activitiesDao(); }
    // Built on first use and then kept, so the calls of one test go through the same repository.
    // Tests that queue two writes together depend on that.
    ActivitiesRepositoryImpl &repository() {
        if (!m_repository) m_repository = std::make_unique<ActivitiesRepositoryImpl>(dao(), m_clock);
        return *m_repository;
    }
    // Reads the row through the DAO rather than the repository, so rows marked deleted are found
    // too. A failed read or a missing row records a test failure and gives back a default model,
    // which lets the caller's remaining checks run without dereferencing nothing.
    ActivityModel stored(const QString &id) {
        auto row = await(dao().getActivity(id));
        EXPECT_TRUE(row && *row);
        return row && *row ? **row : ActivityModel{};
    }
    // ASSERT_TRUE returns only from this helper. When an add fails the test is marked failed, but
    // its body carries on with the next line.
    void add(const Activity &activity) { ASSERT_TRUE(await(repository().addActivity(activity))); }

    ManualClock m_clock{kActivitiesNow};
    std::unique_ptr<ActivitiesRepositoryImpl> m_repository;
};

// Activities without a position come first, newest creation first, and those with one follow. C
// was created now and B a day earlier, so they lead, and A with sortOrder 1 comes last. D is
// deleted and drops out of the list, although its row stays in the table.
TEST_F(ActivitiesRepositoryImplTest, ListsLiveActivitiesUnplacedNewestFirstThenByPosition) {
    Activity::Fields placed = anActivity().id("A").build().fields();
    placed.sortOrder = 1;
    add(Activity(placed));
    add(anActivity().id("B").build().copyWith({.createdAt = kActivitiesNow.addDays(-1)}));
    add(anActivity().id("C").build().copyWith({.createdAt = kActivitiesNow}));
    add(anActivity().id("D").build().copyWith({.createdAt = kActivitiesNow.addDays(-2)}));
    ASSERT_TRUE(await(repository().deleteActivity(QStringLiteral("D"))));

    const auto listed = await(repository().getActivities());
    ASSERT_TRUE(listed);
    EXPECT_EQ(idsOf(*listed), QStringList({"C", "B", "A"}));
    EXPECT_TRUE(stored("D").isDeleted);

    // The stream has to deliver the current list to a new subscriber without waiting for a write,
    // and in the same order as the one-time read.
    Recorder<QList<Activity>> watched(repository().watchActivities());
    ASSERT_TRUE(watched.waitForValues(1));
    EXPECT_EQ(idsOf(watched.values[0]), QStringList({"C", "B", "A"}));
}

// Reminder planning reads only these rows: exactly the live activities of the full list that
// have both a due time and a reminder, in the same order.
TEST_F(ActivitiesRepositoryImplTest, ActivitiesWithRemindersAreTheFullListsOnesWithBoth) {
    // Makes an activity due at 9:00 on the clock's day. An empty minutes value means no reminder,
    // which differs from a reminder of zero minutes.
    const auto withReminder = [](const char *id, std::optional<int> minutes, QDateTime created) {
        Activity::Fields fields =
            anActivity().id(id).on(kActivitiesNow.date()).at(QTime(9, 0)).build().fields();
        fields.notificationMinutesBefore = minutes;
        fields.createdAt = created;
        return Activity(fields);
    };
    add(withReminder("both", 10, kActivitiesNow.addDays(-1)));
    // Zero minutes is a reminder like the others. A check on the number instead of on its presence
    // would lose this row. Created later than "both", it also comes first in the expected order.
    add(withReminder("zero", 0, kActivitiesNow));
    add(withReminder("no reminder", std::nullopt, kActivitiesNow));
    // Has a reminder but no due time, the opposite gap to "no reminder", so a query that tests
    // just one of the two conditions fails here.
    add(anActivity().id("no time").build().copyWith({.notificationMinutesBefore = 5}));
    add(withReminder("deleted", 5, kActivitiesNow));
    ASSERT_TRUE(await(repository().deleteActivity(QStringLiteral("deleted"))));

    const auto all = await(repository().getActivities());
    const auto planned = await(repository().getActivitiesWithReminders());
    ASSERT_TRUE(all && planned);
    // The expected list is filtered from the full one, which ties both content and order to
    // getActivities. The fixed ids checked afterwards keep the comparison from passing when both
    // lists are wrong in the same way, such as both being empty.
    QList<Activity> expected = *all;
    expected.removeIf([](const Activity &a) { return !a.dueTime() || !a.notificationMinutesBefore(); });
    EXPECT_EQ(*planned, expected);
    EXPECT_EQ(idsOf(*planned), QStringList({"zero", "both"}));
}

// The activity arrives with an update time five days old, and the row must carry the clock's time
// instead. The announced event has that same time, so the event and the row agree.
TEST_F(ActivitiesRepositoryImplTest, AddingStampsTheUpdateTimeAndAnnouncesIt) {
    Recorder<DbWriteEvent> announced(database().writeNotifier().events());
    add(anActivity().id("a1").build().copyWith({.updatedAt = kActivitiesNow.addDays(-5)}));
    EXPECT_EQ(stored("a1").updatedAt, kActivitiesNow);
    ASSERT_TRUE(announced.waitForValues(1));
    EXPECT_EQ(announced.values[0], (DbWriteEvent{"activity", "a1", kActivitiesNow}));
}

// A row that came from a device whose clock runs ahead is changed here: each write is stamped just
// after it, or now over a row stamped earlier, so the change wins on every device. A whole update
// made on a copy of such a row is written too, not dropped as older than the row.
TEST_F(ActivitiesRepositoryImplTest, EveryWriteIsStampedAfterTheRowItChanges) {
    // One kind of write, with the query that reads back the stamp it should have changed. The
    // lambdas capture held and occurrence by reference, so those two have to stay declared ahead
    // of the table and live as long as it does.
    struct Case {
        const char *name;
        // The stamp of the row written.
        const char *stampOf;
        std::function<QCoro::Task<Result<void>>(ActivitiesRepositoryImpl &)> write;
    };
    // Raw SQL returns the stamp as the text in the file, so the one millisecond that separates two
    // stamps can be compared exactly.
    const char *kActivityStamp = "SELECT updated_at FROM activities WHERE id = 'a1'";
    const char *kExceptionStamp = "SELECT updated_at FROM activity_exceptions WHERE id = 'e1'";
    const Activity held = anActivity().id("a1").build();
    const ActivityException occurrence = anException("e1");
    const Case cases[] = {
        {"activity_added_again", kActivityStamp,
         [&](ActivitiesRepositoryImpl &r) { return r.addActivity(held); }},
        {"activity_updated_whole", kActivityStamp,
         [&](ActivitiesRepositoryImpl &r) {
             return r.updateActivity(
                 held.copyWith({.title = QStringLiteral("Whole"), .updatedAt = kActivitiesNow}));
         }},
        {"activity_changed", kActivityStamp,
         [&](ActivitiesRepositoryImpl &r) {
             return r.changeActivity(
                 {.before = held, .after = held.copyWith({.title = QStringLiteral("Changed")})});
         }},
        {"activity_deleted", kActivityStamp,
         [&](ActivitiesRepositoryImpl &r) { return r.deleteActivity(QStringLiteral("a1")); }},
        {"activity_reordered", kActivityStamp,
         [&](ActivitiesRepositoryImpl &r) { return r.reorderActivities({held}); }},
        {"occurrence_changed", kExceptionStamp,
         [&](ActivitiesRepositoryImpl &r) {
             ActivityException::Fields fields = occurrence.fields();
             fields.overrideTitle = QStringLiteral("Changed");
             return r.changeException({.before = occurrence, .after = ActivityException(fields)});
         }},
        {"occurrence_changes_taken_away", kExceptionStamp,
         [&](ActivitiesRepositoryImpl &r) { return r.deleteException(QStringLiteral("e1")); }},
    };
    struct Stored {
        const char *name;
        QDateTime at;
        const char *written;
    };
    // With the clock at 12:00, a row stamped 14:00 is ahead of it, so the write takes the row's
    // stamp plus one millisecond, 14:00:00.001. A row stamped 11:00 is behind, so the write takes
    // the clock's 12:00:00.000.
    const Stored storedAt[] = {
        {"from_a_clock_two_hours_ahead", kActivitiesNow.addSecs(7200), "2026-03-10T14:00:00.001"},
        {"from_an_hour_ago", kActivitiesNow.addSecs(-3600), "2026-03-10T12:00:00.000"}};
    for (const Case &c : cases) {
        for (const Stored &stored : storedAt) {
            SCOPED_TRACE(std::string(c.name) + ", " + stored.name);
            // Both rows are put back before each combination, through the DAO because the
            // repository would replace the chosen stamp. This also undoes the previous write, so a
            // delete does not meet an activity that is already deleted, and a stamp of
            // 14:00:00.001 does not carry over into the pass that starts from 11:00.
            ActivityModel activity = ActivityModel::fromEntity(held);
            activity.updatedAt = stored.at;
            ASSERT_TRUE(await(dao().putActivity(activity)));
            ActivityExceptionModel exception = ActivityExceptionModel::fromEntity(occurrence);
            exception.updatedAt = stored.at;
            ASSERT_TRUE(await(dao().putException(exception)));
            ASSERT_TRUE(await(c.write(repository())));
            // The query should match one row, so the join yields just its stamp. A second or
            // missing row would change the text and fail the comparison.
            EXPECT_EQ(RawFile(filePath()).column(c.stampOf).join(u' ').toStdString(), stored.written);
        }
    }
}

// A whole update replaces the editable fields, including those that became empty, but keeps the
// row's creation time, version and deleted mark whatever the caller passes. Deleting an activity
// therefore has to go through deleteActivity.
TEST_F(ActivitiesRepositoryImplTest, AnUpdateWritesClearedFieldsButKeepsIdentityFields) {
    Activity::Fields original = anActivity().id("a1").build().fields();
    original.notificationMinutesBefore = 15;
    original.lastCompletedOn = kActivitiesNow.addDays(-1);
    original.completedDates = {QDateTime(kActivitiesNow.addDays(-1).date(), QTime(0, 0))};
    original.endTime = kActivitiesNow.addSecs(3600);
    original.version = 3;
    add(Activity(original));

    Activity::Fields changed = original;
    changed.notificationMinutesBefore.reset();
    changed.lastCompletedOn.reset();
    changed.completedDates.clear();
    changed.endTime.reset();
    // These three values differ from the stored ones on purpose. The row must still show the
    // original creation time, version 3 and not deleted.
    changed.createdAt = kActivitiesNow.addYears(-3);
    changed.version = 99;
    changed.isDeleted = true;
    changed.updatedAt = kActivitiesNow;
    ASSERT_TRUE(await(repository().updateActivity(Activity(changed))));

    // Read as raw SQL to show that the column really became NULL. A leftover 15, or a 0 that would
    // count as a reminder at the due time, would be a different value here.
    EXPECT_EQ(RawFile(filePath()).column("SELECT notification_minutes_before FROM activities"),
              QStringList({"NULL"}));
    const ActivityModel row = stored("a1");
    EXPECT_FALSE(row.lastCompletedOn || row.endTime);
    EXPECT_TRUE(row.completedDates.isEmpty());
    EXPECT_TRUE(row.toEntity().completedDates().isEmpty());
    EXPECT_EQ(row.createdAt, original.createdAt);
    EXPECT_EQ(row.version, 3);
    EXPECT_FALSE(row.isDeleted);
}

// A menu or panel holds the activity as it was when it opened; its action changes only what it
// changed, on the row as it is stored when the write runs.
TEST_F(ActivitiesRepositoryImplTest, AnEditWritesWhatItChangedOntoTheActivityAsStoredNow) {
    // The state the menu copied. It later serves as the before side of the edit, and the
    // repository compares before with after to find what the action changed.
    Activity::Fields held = anActivity().id("a1").build().fields();
    held.tagIds = {"t1"};
    held.notificationMinutesBefore = 15;
    add(Activity(held));
    // The form's save lands after the menu took its copy.
    Activity::Fields saved = held;
    saved.title = "Saved in the form";
    saved.tagIds = {"t1", "t2"};
    saved.updatedAt = kActivitiesNow;
    ASSERT_TRUE(await(repository().updateActivity(Activity(saved))));
    // Lets the setup writes finish announcing before the recorder subscribes, so the first
    // recorded event belongs to the edit under test.
    settle(database());
    Recorder<DbWriteEvent> announced(database().writeNotifier().events());

    const Activity before(held);
    m_clock.advance(std::chrono::minutes(1));
    // Three-way merge of the tags: before has t1, after has t1 and t3, and the row meanwhile has
    // t1 and t2. The action added only t3, so the row ends with t1, t2, t3. Clearing the reminder
    // needs its own flag, since a field left out of copyWith keeps its value.
    const Activity after = before.copyWith({.status = ActivityStatus::inProgress,
                                            .tagIds = QStringList{"t1", "t3"},
                                            .resetNotificationMinutesBefore = true});
    ASSERT_TRUE(await(repository().changeActivity({.before = before, .after = after})));
    const ActivityModel row = stored("a1");
    EXPECT_EQ(row.title, "Saved in the form") << "a field the action left keeps what was stored meanwhile";
    EXPECT_EQ(row.status, int(ActivityStatus::inProgress));
    EXPECT_FALSE(row.notificationMinutesBefore) << "a field the action cleared is cleared";
    EXPECT_EQ(row.tagIds, (QStringList{"t1", "t2", "t3"})) << "only the entry the action added";
    EXPECT_EQ(row.updatedAt, m_clock.now());
    ASSERT_TRUE(announced.waitForValues(1)) << "the row reaches the sync queue";
    EXPECT_EQ(announced.values[0], (DbWriteEvent{"activity", "a1", m_clock.now()}));

    // What the row holds already writes nothing: no newer stamp, nothing sent again.
    m_clock.advance(std::chrono::minutes(1));
    // The same edit again, now at 12:02. Status, reminder and t3 are already in the row, so the
    // stamp stays at 12:01 and the recorder still holds one event.
    ASSERT_TRUE(await(repository().changeActivity({.before = before, .after = after})));
    settle(database());
    EXPECT_EQ(stored("a1").updatedAt, kActivitiesNow.addSecs(60));
    EXPECT_EQ(announced.values.size(), 1u);

    // A deleted activity stays deleted; an unknown one is not found and not made.
    ASSERT_TRUE(await(repository().deleteActivity(QStringLiteral("a1"))));
    // The edit is accepted on a deleted row and its title is stored, but before and after agree on
    // the deleted mark, so the edit does not bring the activity back.
    ASSERT_TRUE(await(repository().changeActivity(
        {.before = before, .after = before.copyWith({.title = QStringLiteral("Late")})})));
    EXPECT_TRUE(stored("a1").isDeleted);
    EXPECT_EQ(stored("a1").title, "Late");
    // Before and after are equal, so there is nothing to write, yet the call still fails. The row
    // has to exist even for an edit without changes.
    const Activity ghost = anActivity().id("ghost").build();
    const auto missing = await(repository().changeActivity({.before = ghost, .after = ghost}));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), DatabaseFailure("Activity not found"));
    EXPECT_EQ(RawFile(filePath()).column("SELECT count(*) FROM activities"), QStringList({"1"}));
}

// Writes handed to the store together run one after the other: none reads a row, waits, and
// writes it back over what another wrote meanwhile.
TEST_F(ActivitiesRepositoryImplTest, AWriteQueuedWhileAnotherRunsIsKept) {
    // The write that goes first, and a check of what must remain of it once the update queued
    // behind it has run.
    struct Case {
        const char *name;
        std::function<QCoro::Task<Result<void>>(ActivitiesRepositoryImpl &)> first;
        std::function<void(const ActivityModel &)> firstDid;
    };
    const Case cases[] = {
        {"a reorder",
         [](ActivitiesRepositoryImpl &r) {
             return r.reorderActivities(
                 {anActivity().id("c").build(), anActivity().id("a").build(), anActivity().id("b").build()});
         },
         // The whole update that followed gives the order as it holds it.
         [](const ActivityModel &) {}},
        {"its delete", [](ActivitiesRepositoryImpl &r) { return r.deleteActivity(QStringLiteral("a")); },
         [](const ActivityModel &a) { EXPECT_TRUE(a.isDeleted); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The second pass adds the same ids over the rows left by the reorder, which brings them
        // back to a plain state before the delete is tried.
        for (const char *id : {"a", "b", "c"})
            add(anActivity().id(id).build());
        const Activity typed = anActivity().id("a").build().copyWith({.title = QStringLiteral("Typed")});
        // Both calls are made before either is awaited, and a QCoro task starts running when it is
        // created, so the update is handed over while the first write may still be under way.
        // Awaiting the first before creating the second would remove the overlap this test is
        // about.
        auto first = c.first(repository());
        auto saving = repository().updateActivity(typed);
        ASSERT_TRUE(await(std::move(first)));
        ASSERT_TRUE(await(std::move(saving)));
        const ActivityModel a = stored("a");
        // The title shows that the update was not lost. In the delete case firstDid also expects
        // the deleted mark to remain, although the typed copy was made from an activity that was
        // not deleted.
        EXPECT_EQ(a.title, "Typed");
        c.firstDid(a);
    }
}

// An update must not create the row it fails to find. The raw count also covers rows that a list
// read would leave out, such as deleted ones.
TEST_F(ActivitiesRepositoryImplTest, UpdatingOrDeletingAnUnknownIdFindsNothingAndWritesNothing) {
    const auto updated = await(repository().updateActivity(anActivity().id("ghost").build()));
    ASSERT_FALSE(updated);
    EXPECT_EQ(updated.error(), DatabaseFailure("Activity not found"));
    const auto deleted = await(repository().deleteActivity(QStringLiteral("ghost")));
    ASSERT_FALSE(deleted);
    EXPECT_EQ(deleted.error(), DatabaseFailure("Activity not found"));
    EXPECT_EQ(RawFile(filePath()).column("SELECT count(*) FROM activities"), QStringList({"0"}));
}

// Positions count only the undated entries of the given list. X comes first but has a due date, so
// it gets no number and uses none up: A becomes 0 and B becomes 1. The two events follow the order
// of the list.
TEST_F(ActivitiesRepositoryImplTest, ReorderingNumbersOnlyUndatedActivitiesInOneBatch) {
    add(anActivity().id("X").build().copyWith({.dueDate = kActivitiesNow}));
    add(anActivity().id("A").build());
    add(anActivity().id("B").build());
    settle(database());
    Recorder<DbWriteEvent> announced(database().writeNotifier().events());

    const QList<Activity> order = {anActivity().id("X").build().copyWith({.dueDate = kActivitiesNow}),
                                   anActivity().id("A").build(), anActivity().id("B").build()};
    ASSERT_TRUE(await(repository().reorderActivities(order)));
    EXPECT_EQ(stored("A").sortOrder, 0);
    EXPECT_EQ(stored("B").sortOrder, 1);
    EXPECT_FALSE(stored("X").sortOrder);
    ASSERT_TRUE(announced.waitForValues(2));
    EXPECT_EQ(announced.values[0].id, "A");
    EXPECT_EQ(announced.values[1].id, "B");

    // A position stays used up by an activity that is gone.
    ASSERT_TRUE(await(
        repository().reorderActivities({anActivity().id("gone").build(), anActivity().id("B").build()})));
    EXPECT_EQ(stored("B").sortOrder, 1);

    settle(database());
    // Taken as a count, so the check does not depend on how many events the previous reorder sent.
    // An empty list, and a list with only a dated activity, both succeed and announce nothing.
    const auto before = announced.values.size();
    ASSERT_TRUE(await(repository().reorderActivities({})));
    ASSERT_TRUE(await(repository().reorderActivities(
        {anActivity().id("X").build().copyWith({.dueTime = kActivitiesNow})})));
    settle(database());
    EXPECT_EQ(announced.values.size(), before);
}

// An exception is stamped as activities are: its time is the edit's, its version stays. A raised
// version would let an older edit made twice on one device win over a newer one made elsewhere.
TEST_F(ActivitiesRepositoryImplTest, SavingAnExceptionStampsItsTimeAndKeepsTheStoredVersion) {
    // Without a before side the exception is a new one. The version 7 it carries is not taken
    // over: the row starts at 1 and is stamped with the clock's time instead of the day-old one.
    ASSERT_TRUE(await(repository().changeException({.after = anException("e1", 7)})));
    auto row = await(dao().getException(QStringLiteral("e1")));
    EXPECT_EQ((*row)->version, 1);
    EXPECT_EQ((*row)->updatedAt, kActivitiesNow);
    const ActivityException retitled([] {
        ActivityException::Fields fields = anException("e1", 1).fields();
        fields.overrideTitle = QStringLiteral("Late");
        return fields;
    }());
    m_clock.advance(std::chrono::minutes(1));
    ASSERT_TRUE(await(repository().changeException({.before = anException("e1"), .after = retitled})));
    row = await(dao().getException(QStringLiteral("e1")));
    EXPECT_EQ((*row)->version, 1);
    EXPECT_EQ((*row)->updatedAt, kActivitiesNow.addSecs(60));
    // A version that came from elsewhere stays as it came.
    ASSERT_TRUE(await(dao().putException([&] {
        ActivityExceptionModel stored = **row;
        stored.version = 4;
        return stored;
    }())));
    ASSERT_TRUE(await(repository().changeException({.before = retitled, .after = anException("e1")})));
    EXPECT_EQ((*await(dao().getException(QStringLiteral("e1"))))->version, 4);

    const auto exceptions = await(repository().getExceptions());
    ASSERT_TRUE(exceptions);
    ASSERT_EQ(exceptions->size(), 1);
    // None of the edits touched the status, so the override given at creation is still there.
    EXPECT_EQ(exceptions->at(0).overrideStatus(), ActivityStatus::completed);
}

// A view or form holds an occurrence's exception as it was when it drew or opened; its action
// writes only what it changed, onto the exception as stored when the write runs, announced for
// the other devices.
TEST_F(ActivitiesRepositoryImplTest, AnExceptionEditWritesWhatItChangedOntoTheExceptionAsStoredNow) {
    // Copies an exception, lets the callback alter the fields and builds a new one, so the
    // original stays usable as the before side of an edit.
    const auto with = [](const ActivityException &exception, auto change) {
        ActivityException::Fields fields = exception.fields();
        change(fields);
        return ActivityException(std::move(fields));
    };
    const ActivityException held = with(anException("e1"), [](auto &f) {
        f.overrideTitle = QStringLiteral("Run");
        f.overrideTagIds = QStringList{"t1"};
    });
    ASSERT_TRUE(await(repository().changeException({.after = held})));
    // Moved on the timeline elsewhere after the form opened.
    const ActivityException moved = with(held, [](auto &f) {
        f.overrideDueTime = QDateTime(QDate(2026, 3, 5), QTime(18, 0));
        f.overrideTagIds = QStringList{"t1", "t2"};
    });
    ASSERT_TRUE(await(repository().changeException({.before = held, .after = moved})));
    settle(database());
    Recorder<DbWriteEvent> announced(database().writeNotifier().events());

    m_clock.advance(std::chrono::minutes(1));
    // Changes one field of each kind: a replaced title, a list with an added entry and a cleared
    // override. It starts from held and does not know of the move to 18:00 or of t2, both of which
    // must survive.
    const ActivityException edited = with(held, [](auto &f) {
        f.overrideTitle = QStringLiteral("Late run");
        f.overrideTagIds = QStringList{"t1", "t3"};
        f.overrideStatus = std::nullopt;
    });
    ASSERT_TRUE(await(repository().changeException({.before = held, .after = edited})));
    auto row = await(dao().getException(QStringLiteral("e1")));
    ASSERT_TRUE(row && *row);
    EXPECT_EQ((*row)->overrideTitle, "Late run");
    EXPECT_EQ((*row)->overrideDueTime, QDateTime(QDate(2026, 3, 5), QTime(18, 0)))
        << "what the action left keeps what was stored meanwhile";
    EXPECT_FALSE((*row)->overrideStatus) << "an override the action cleared is cleared";
    EXPECT_EQ((*row)->overrideTagIds, (QStringList{"t1", "t2", "t3"})) << "only the entry the action added";
    EXPECT_EQ((*row)->createdAt, held.createdAt());
    EXPECT_EQ((*row)->updatedAt, m_clock.now());
    EXPECT_EQ((*row)->version, 1);
    ASSERT_TRUE(announced.waitForValues(1)) << "the row reaches the sync queue";
    EXPECT_EQ(announced.values[0], (DbWriteEvent{"activity_exception", "e1", m_clock.now()}));

    // What the row holds already writes nothing: no newer stamp, no version, nothing sent again.
    m_clock.advance(std::chrono::minutes(1));
    // Repeated at 12:02 with the same before and after. The row already holds the outcome, so its
    // stamp stays at 12:01.
    ASSERT_TRUE(await(repository().changeException({.before = held, .after = edited})));
    settle(database());
    row = await(dao().getException(QStringLiteral("e1")));
    EXPECT_EQ((*row)->updatedAt, kActivitiesNow.addSecs(60));
    EXPECT_EQ((*row)->version, 1);
    EXPECT_EQ(announced.values.size(), 1u);

    // Removed meanwhile (the whole series changed): made again with only what the action changed.
    ASSERT_TRUE(await(repository().deleteException(QStringLiteral("e1"))));
    // Before and after differ only in isDeleted. The title, status and tags of held are the same
    // on both sides, so they do not count as changes and must not return to the emptied row.
    ASSERT_TRUE(await(repository().changeException(
        {.before = held, .after = with(held, [](auto &f) { f.isDeleted = true; })})));
    row = await(dao().getException(QStringLiteral("e1")));
    ASSERT_TRUE(row && *row);
    EXPECT_TRUE((*row)->isDeleted);
    EXPECT_FALSE((*row)->overrideTitle || (*row)->overrideStatus || (*row)->overrideTagIds);
    EXPECT_EQ((*row)->version, 1);

    // A row this version cannot read is refused, not overwritten.
    RawFile(filePath()).execute("UPDATE activity_exceptions SET override_type = 3");
    const auto refused = await(repository().changeException({.before = held, .after = edited}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), DatabaseFailure("Failed to save exception"));
    EXPECT_EQ(RawFile(filePath()).column("SELECT override_title IS NULL FROM activity_exceptions"),
              QStringList({"1"}));
}

// A removal must reach the other devices and the server and outlast their copies, so the row
// stays, changing nothing, stamped and announced like an edit; nothing that reads exceptions sees it.
TEST_F(ActivitiesRepositoryImplTest, DeletingAnExceptionLeavesARowThatChangesNothingAndTellsTheOtherDevices) {
    // Placed a day later so that it belongs to another occurrence than e1. With the same date the
    // two would compete and only one would be read. Its empty tag list is an override in its own
    // right, different from having none, and the removal has to clear that as well.
    const ActivityException hidden = ActivityException([] {
        ActivityException::Fields fields = anException("e2").fields();
        fields.originalDate = fields.originalDate.addDays(1);
        fields.isDeleted = true;
        fields.overrideTagIds = QStringList{};
        return fields;
    }());
    ASSERT_TRUE(await(repository().changeException({.after = anException("e1")})));
    ASSERT_TRUE(await(repository().changeException({.after = hidden})));
    settle(database());
    Recorder<DbWriteEvent> announced(database().writeNotifier().events());
    Recorder<QList<ActivityException>> watched(repository().watchExceptions());
    // The first list is awaited before anything is removed. Together with one list for each of the
    // two real removals that makes the three values expected below.
    ASSERT_TRUE(watched.waitForValues(1));
    EXPECT_EQ(watched.values[0].size(), 2);

    m_clock.advance(std::chrono::minutes(1));
    // Removing an unknown exception succeeds, unlike deleting an unknown activity, which reports
    // that it was not found.
    EXPECT_TRUE(await(repository().deleteException(QStringLiteral("unknown"))));
    EXPECT_TRUE(await(repository().deleteException(QStringLiteral("e1"))));
    EXPECT_TRUE(await(repository().deleteException(QStringLiteral("e2"))));
    ASSERT_TRUE(watched.waitForValues(3));
    EXPECT_TRUE(watched.values.back().isEmpty());
    EXPECT_TRUE(await(repository().getExceptions())->isEmpty());
    for (const char *id : {"e1", "e2"}) {
        SCOPED_TRACE(id);
        const auto row = await(dao().getException(QString::fromLatin1(id)));
        ASSERT_TRUE(row && *row);
        // On an exception the deleted mark is itself a change to the occurrence. A removed
        // exception must not carry it, or the row would no longer change nothing.
        EXPECT_FALSE((*row)->isDeleted);
        EXPECT_FALSE((*row)->overrideStatus || (*row)->overrideTagIds || (*row)->overrideTitle);
        EXPECT_EQ((*row)->seriesId, anException("e1").seriesId());
        EXPECT_EQ((*row)->createdAt, anException("e1").createdAt());
        EXPECT_EQ((*row)->updatedAt, m_clock.now());
        EXPECT_EQ((*row)->version, 1);
    }
    ASSERT_TRUE(announced.waitForValues(2)) << "the removals reach the sync queue";
    EXPECT_EQ(announced.values[0], (DbWriteEvent{"activity_exception", "e1", m_clock.now()}));
    EXPECT_EQ(announced.values[1], (DbWriteEvent{"activity_exception", "e2", m_clock.now()}));

    // Removed once, it is not stamped again.
    m_clock.advance(std::chrono::minutes(1));
    EXPECT_TRUE(await(repository().deleteException(QStringLiteral("e1"))));
    settle(database());
    EXPECT_EQ(announced.values.size(), 2u);
    EXPECT_EQ((*await(dao().getException(QStringLiteral("e1"))))->updatedAt, kActivitiesNow.addSecs(60));
}

// Two devices that changed one occurrence while apart leave two rows for it, stored in whichever
// order they arrived: every list read holds the one that applies, and only it.
TEST_F(ActivitiesRepositoryImplTest, OfTwoExceptionsOfOneOccurrenceOnlyTheOneThatAppliesIsRead) {
    using competing_exceptions::Case;
    using competing_exceptions::cases;
    // The pairs come from the shared support table. Those not marked storable are skipped, and the
    // rest are stored in both orders, so a result that depends on which row came first is caught.
    for (const Case &c : cases()) {
        if (!c.storable) continue;
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reversed ? ", second stored first" : ", first stored first"));
            ASSERT_TRUE(await(dao().clearAllExceptions()));
            // Goes through the DAO because changeException would write the second exception onto
            // the first one's row, and there would be no pair left to choose from.
            for (const ActivityException &exception :
                 reversed ? QList{c.second, c.first} : QList{c.first, c.second})
                ASSERT_TRUE(await(dao().putException(ActivityExceptionModel::fromEntity(exception))));
            // An empty id in the table means that neither exception applies, so the list is
            // expected to be empty.
            const QStringList expected = c.applies.isEmpty() ? QStringList() : QStringList{c.applies};
            const auto listed = await(repository().getExceptions());
            ASSERT_TRUE(listed);
            EXPECT_EQ(idsOf(*listed), expected);
            Recorder<QList<ActivityException>> watched(repository().watchExceptions());
            ASSERT_TRUE(watched.waitForValues(1));
            EXPECT_EQ(idsOf(watched.values[0]), expected);
        }
    }
}

// Changing an occurrence whose change was taken away, or that two devices changed, writes onto
// the row that applies to it rather than beside it: the occurrence keeps one row.
TEST_F(ActivitiesRepositoryImplTest, ChangingAnOccurrenceAgainWritesOntoItsRow) {
    const QDate day(2026, 3, 5);
    // Builds an exception for the 5 March occurrence without a status, stamped with the clock's
    // current time. The callback runs last, so it can replace the date or the stamps as well.
    const auto made = [&](const QString &id, auto change) {
        ActivityException::Fields fields = anException(id).fields();
        fields.overrideStatus = std::nullopt;
        fields.createdAt = fields.updatedAt = m_clock.now();
        change(fields);
        return ActivityException(std::move(fields));
    };
    const ActivityException early =
        made("e1", [](auto &f) { f.overrideTitle = QStringLiteral("Early run"); });
    ASSERT_TRUE(await(repository().changeException({.after = early})));
    m_clock.advance(std::chrono::minutes(1));
    ASSERT_TRUE(await(repository().deleteException(QStringLiteral("e1"))));
    ASSERT_TRUE(await(repository().getExceptions())->isEmpty()) << "nothing left to find the row by";
    settle(database());
    Recorder<DbWriteEvent> announced(database().writeNotifier().events());

    // The views find no exception, so the change comes as a new one.
    m_clock.advance(std::chrono::minutes(1));
    // Has its own id but the same series and original date as e1. The repository finds the emptied
    // e1 row by the occurrence and writes there, so the id e2 does not reach the table and the
    // creation time stays that of e1.
    const ActivityException late = made("e2", [&](auto &f) {
        f.overrideDueTime = QDateTime(day, QTime(18, 0));
        f.createdAt = f.updatedAt = m_clock.now();
    });
    ASSERT_TRUE(await(repository().changeException({.after = late})));
    auto rows = await(dao().getAllExceptions());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    // Refers into rows, which is loaded again further down, so it must not be read after that
    // point.
    const ActivityExceptionModel &row = rows->at(0);
    EXPECT_EQ(row.id, "e1");
    EXPECT_EQ(row.overrideDueTime, QDateTime(day, QTime(18, 0)));
    EXPECT_FALSE(row.overrideTitle) << "what was taken away stays away";
    EXPECT_EQ(row.createdAt, early.createdAt());
    EXPECT_EQ(row.updatedAt, m_clock.now());
    EXPECT_EQ(row.version, 1);
    ASSERT_TRUE(announced.waitForValues(1));
    EXPECT_EQ(announced.values[0], (DbWriteEvent{"activity_exception", "e1", m_clock.now()}));

    // Of two rows another device left, the change goes onto the one that applies; an exception of
    // another occurrence of the series is made beside them.
    ActivityExceptionModel other = ActivityExceptionModel::fromEntity(made("e0", [&](auto &f) {
        f.overrideTitle = QStringLiteral("Other device's run");
        f.updatedAt = m_clock.now().addSecs(-3600);
    }));
    ASSERT_TRUE(await(dao().putException(other)));
    m_clock.advance(std::chrono::minutes(1));
    // Offered as e3, but it lands on e1 because that row applies to the occurrence. e4 names the
    // next day, finds no row for it and gets one of its own, which leaves e0, e1 and e4.
    ASSERT_TRUE(await(repository().changeException(
        {.after = made("e3", [](auto &f) { f.overrideDescription = QStringLiteral("Hills"); })})));
    ASSERT_TRUE(await(repository().changeException({.after = made("e4", [&](auto &f) {
                                                        f.originalDate = day.addDays(1).startOfDay();
                                                        f.overrideTitle = QStringLiteral("Next day");
                                                    })})));
    rows = await(dao().getAllExceptions());
    ASSERT_TRUE(rows);
    QStringList ids;
    for (const ActivityExceptionModel &stored : *rows)
        ids.append(stored.id);
    // Sorted so that the comparison does not depend on the order in which the DAO returns the
    // rows.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"e0", "e1", "e4"}));
    EXPECT_EQ((*await(dao().getException(QStringLiteral("e1"))))->overrideDescription, "Hills");
    EXPECT_FALSE((*await(dao().getException(QStringLiteral("e0"))))->overrideDescription);
}

// Two rows for one occurrence came from a device whose clock runs ahead. "Only this" moves the
// occurrence through the path the views use: the row it writes is the one that applies afterwards,
// also when the other row is the later one (it arrived after the view read the rows).
TEST_F(ActivitiesRepositoryImplTest, AnOccurrenceMovedOnlyThisShowsItsNewTimeOverRowsStampedAhead) {
    using competing_exceptions::change;
    const QDate day = competing_exceptions::kOccurrenceDay;
    const Activity series = competing_exceptions::series().build();
    // Gives an exception a chosen update time and turns it into a row for the DAO, which keeps
    // that time.
    const auto stampedAt = [](ActivityException exception, const QDateTime &at) {
        ActivityException::Fields fields = exception.fields();
        fields.updatedAt = at;
        return ActivityExceptionModel::fromEntity(ActivityException(fields));
    };
    // At 12:00 on the clock, x1 is stamped 15:00 and x2 14:00. Both are ahead, and x1 with the
    // later stamp is the one the view shows.
    const ActivityExceptionModel early =
        stampedAt(change("x1", "Early run", QTime(9, 0), QTime(8, 0)), kActivitiesNow.addSecs(3 * 3600));
    const ActivityExceptionModel late =
        stampedAt(change("x2", "Late run", QTime(18, 0), QTime(8, 0)), kActivitiesNow.addSecs(2 * 3600));
    // The rows present when the view reads, and those that arrive between that read and the save.
    // The second list is what makes the view's copy outdated.
    struct Case {
        const char *name;
        QList<ActivityExceptionModel> seen;
        QList<ActivityExceptionModel> arrivingAfter;
    };
    const Case cases[] = {
        {"both_rows_ahead_of_this_clock", {early, late}, {}},
        {"the_later_row_arrives_after_the_view_read",
         {stampedAt(change("x1", "Early run", QTime(9, 0), QTime(8, 0)), kActivitiesNow.addSecs(2 * 3600))},
         {stampedAt(change("x2", "Late run", QTime(18, 0), QTime(8, 0)), kActivitiesNow.addSecs(3 * 3600))}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(await(dao().clearAllExceptions()));
        for (const ActivityExceptionModel &row : c.seen)
            ASSERT_TRUE(await(dao().putException(row)));
        const auto seen = await(repository().getExceptions());
        ASSERT_TRUE(seen);
        // Confirms the starting point before the other rows arrive: the view shows x1. Without
        // this the final title check would say little.
        ASSERT_EQ(ActivityExceptionList::applyExceptionTo(*seen, series, day).title(), "Early run");
        for (const ActivityExceptionModel &row : c.arrivingAfter)
            ASSERT_TRUE(await(dao().putException(row)));

        // Planned from the list the view read, not from the table as it is now, so in the second
        // case the plan knows nothing of x2. Sending it through the use case follows the same path
        // as the views.
        ActivityExceptionEdit moved = planUpdateRecurringOccurrenceTime(
            series, *seen, day, QDateTime(day, QTime(12, 0)), QDateTime(day, QTime(12, 45)),
            [] { return QStringLiteral("x3"); }, m_clock.now());
        SaveActivityException save(repository());
        ASSERT_TRUE(await(save.call({std::move(moved)})));

        const auto after = await(repository().getExceptions());
        ASSERT_TRUE(after);
        const Activity shown = ActivityExceptionList::applyExceptionTo(*after, series, day);
        EXPECT_EQ(shown.dueTime(), QDateTime(day, QTime(12, 0)));
        EXPECT_EQ(shown.endTime(), QDateTime(day, QTime(12, 45)));
        EXPECT_EQ(shown.title(), "Early run") << "the row the view showed was moved";
    }
}

// A row that cannot be read shows up as an error on the stream and as a failed read, but the
// subscription stays alive. Removing the row works even though changeException refuses it, and the
// same recorder then receives an empty list.
TEST_F(ActivitiesRepositoryImplTest, ABadExceptionRowIsAnErrorOnTheStreamAndLaterListsStillCome) {
    ASSERT_TRUE(await(repository().changeException({.after = anException("e1")})));
    RawFile(filePath()).execute("UPDATE activity_exceptions SET override_type = 3");
    Recorder<QList<ActivityException>> watched(repository().watchExceptions());
    ASSERT_TRUE(watched.waitForErrors(1));
    const auto listed = await(repository().getExceptions());
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.error(), DatabaseFailure("Failed to load exceptions"));

    ASSERT_TRUE(await(repository().deleteException(QStringLiteral("e1"))));
    ASSERT_TRUE(watched.waitForValues(1));
    EXPECT_TRUE(watched.values[0].isEmpty());
}

// The tables are dropped beneath the open repository, so reads and writes fail in the database
// itself. The failures must equal the fixed messages, which keeps SQL error text out of what
// callers get.
TEST_F(ActivitiesRepositoryImplTest, DatabaseErrorsBecomeFixedMessagesWithoutTheErrorText) {
    add(anActivity().id("a1").build());
    ASSERT_TRUE(RawFile(filePath()).execute("DROP TABLE activities"));
    ASSERT_TRUE(RawFile(filePath()).execute("DROP TABLE activity_exceptions"));
    struct Case {
        const char *message;
        Result<void> result;
    };
    // Checked apart from the table because it returns a list, while the cases hold results without
    // a value.
    const auto listed = await(repository().getActivities());
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.error(), DatabaseFailure("Failed to load activities"));
    // The calls run here, in the order written, while the array is being filled. The loop below
    // only looks at finished results.
    const Case cases[] = {
        {"Failed to add activity", await(repository().addActivity(anActivity().id("a2").build()))},
        {"Failed to update activity", await(repository().updateActivity(anActivity().id("a1").build()))},
        {"Failed to update activity",
         await(repository().changeActivity({.before = anActivity().id("a1").build(),
                                            .after = anActivity().id("a1").title("Run").build()}))},
        {"Failed to delete activity", await(repository().deleteActivity(QStringLiteral("a1")))},
        {"Failed to reorder activities",
         await(repository().reorderActivities({anActivity().id("a1").build()}))},
        {"Failed to save exception", await(repository().changeException({.after = anException("e1")}))},
        {"Failed to delete exception", await(repository().deleteException(QStringLiteral("e1")))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        ASSERT_FALSE(c.result);
        EXPECT_EQ(c.result.error(), DatabaseFailure(c.message));
    }
}

// A date past the years the store can hold is the caller's input at fault: the write fails as a
// validation failure of its own name, and the stored rows stay as they were.
TEST_F(ActivitiesRepositoryImplTest, ADatePastTheYearsStoredIsAValidationFailure) {
    add(anActivity().id("a1").title("Run").build());
    // Qt can represent the year 1,000,000, so this is a valid QDateTime and the refusal has to
    // come from the store's own limit on years.
    const QDateTime far(QDate(1'000'000, 1, 1), QTime(9, 0));
    // Hides the fixture's stored() for the rest of this test, which is why the rows are read with
    // raw SQL at the end.
    const Activity stored = anActivity().id("a1").title("Run").build();
    struct Case {
        const char *message;
        Result<void> result;
    };
    const Case cases[] = {
        {"Failed to add activity",
         await(repository().addActivity(anActivity().id("a2").with([&](auto &f) { f.dueDate = far; })))},
        {"Failed to update activity",
         await(repository().changeActivity({.before = stored, .after = stored.copyWith({.endTime = far})}))},
        {"Failed to save exception",
         await(repository().changeException(
             {.after = ActivityException({.id = "e1",
                                          .seriesId = "a1",
                                          .originalDate = far,
                                          .overrideStatus = ActivityStatus::completed,
                                          .createdAt = kActivitiesNow,
                                          .updatedAt = kActivitiesNow})}))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        ASSERT_FALSE(c.result);
        // The messages are the same as for database errors, so this flag is what tells a caller
        // that its own input was at fault.
        EXPECT_TRUE(c.result.error().isValidation());
        EXPECT_EQ(c.result.error().message(), c.message);
    }
    // One line with a dash for the missing end time covers two failures together: a2 was not
    // added, and a1 did not take the far end time.
    EXPECT_EQ(RawFile(filePath()).column("SELECT id || '|' || ifnull(end_time, '-') FROM activities"),
              QStringList({"a1|-"}));
    EXPECT_EQ(RawFile(filePath()).column("SELECT count(*) FROM activity_exceptions"), QStringList({"0"}));
}
