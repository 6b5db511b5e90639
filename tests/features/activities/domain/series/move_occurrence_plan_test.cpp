/*
 * Checks the plan for moving one occurrence of a repeating activity to another day. The plan hides
 * the old day, and the target day if the series occurs there too, with deleted exceptions, and
 * adds a one-off copy on the target day. Ids come from a counter passed in by the test, so the ids
 * in the result also show which objects were newly made and in what order. The last test also asks
 * the day views whether they find the copy.
 */
#include "features/activities/domain/series/move_occurrence_plan.h"

#include "features/activities/domain/entities/activities_for_day.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kMoveNow(QDate(2026, 3, 30), QTime(12, 0));
// Mondays and Wednesdays from Monday 2 March; the series of "root", seen from its member "m1".
const QDate kMonday(2026, 3, 23);
// On the rule, so the series has its own occurrence here that must be hidden when another one
// moves in.
const QDate kWednesday(2026, 3, 25);
// Off the rule, so as a target it needs no marker.
const QDate kThursday(2026, 3, 26);

// A member and not the root, so the tests can tell whether exceptions are filed under "root" or
// wrongly under "m1". The end date and count are there to be dropped from the copy, the tag and
// status to be kept.
Activity series() {
    return anActivity()
        .id("m1")
        .rootSeriesId("root")
        .weekly({1, 3})
        .startingOn({2026, 3, 2})
        .repeatEndDate({2026, 12, 31})
        .repeatCount(80)
        .at(QTime(7, 0))
        .until(QTime(8, 0))
        .completedOn({{2026, 3, 2}, {2026, 3, 4}})
        .with([](auto &f) {
            f.tagIds = {"t1"};
            f.status = ActivityStatus::inProgress;
        });
}

// The part of an exception that the table compares: which one it is and which day it hides.
struct Marker {
    QString id;
    QDate day;
    bool operator==(const Marker &) const = default;
};

// Found by GoogleTest because it shares the namespace of Marker; prints for example n1@2026-03-23.
void PrintTo(const Marker &m, std::ostream *os) {
    *os << m.id.toStdString() << "@" << m.day.toString(Qt::ISODate).toStdString();
}

struct Case {
    const char *name;
    QList<ActivityException> exceptions;
    QDate source;
    QDate target;
    QList<Marker> expected;
    // Tells how many ids were drawn before the copy got its own, as the copy comes last.
    QString movedId;
};

} // namespace

TEST(MoveOccurrencePlanTest, HidesSourceAndTargetOccurrencesOnce) {
    // A fresh marker takes the next id, so two of them use n1 and n2 and the copy gets n3. An
    // existing change on the day is turned into the marker and keeps its id "c", and a day already
    // hidden needs no edit; neither draws an id. The exception filed under "m1" belongs to another
    // series, although that is the id of the activity given, so Monday still gets a new marker.
    const Case cases[] = {
        {"fresh_source_and_target", {}, kMonday, kWednesday, {{"n1", kMonday}, {"n2", kWednesday}}, "n3"},
        {"target_off_the_rule", {}, kMonday, kThursday, {{"n1", kMonday}}, "n2"},
        {"source_change_becomes_marker",
         {anException().id("c").forSeries("root").on(kMonday).title("x")},
         kMonday,
         kThursday,
         {{"c", kMonday}},
         "n1"},
        {"source_already_hidden",
         {anException().id("d").forSeries("root").on(kMonday).deleted()},
         kMonday,
         kWednesday,
         {{"n1", kWednesday}},
         "n2"},
        {"target_already_hidden",
         {anException().id("d").forSeries("root").on(kWednesday).deleted()},
         kMonday,
         kWednesday,
         {{"n1", kMonday}},
         "n2"},
        {"target_change_becomes_marker",
         {anException().id("c").forSeries("root").on(kWednesday).at(QTime(5, 0))},
         kMonday,
         kWednesday,
         {{"n1", kMonday}, {"c", kWednesday}},
         "n2"},
        {"other_series_is_not_ours",
         {anException().id("o").forSeries("m1").on(kMonday).deleted()},
         kMonday,
         kThursday,
         {{"n1", kMonday}},
         "n2"},
        {"same_day_gets_one_marker", {}, kMonday, kMonday, {{"n1", kMonday}}, "n2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts again for each row, so that the expected ids always count from n1.
        int calls = 0;
        const auto plan = planMoveThisRecurringOccurrence(
            series(), c.exceptions, c.target, QDateTime(c.target, QTime(18, 0)),
            QDateTime(c.target, QTime(19, 0)), [&] { return QString("n%1").arg(++calls); }, kMoveNow,
            c.source);

        QList<Marker> markers;
        // Each edit pairs the state before with the state after; the table looks only at the
        // latter.
        for (const ActivityExceptionEdit &edit : plan.exceptionsToSave) {
            const ActivityException &e = edit.after;
            EXPECT_TRUE(e.isDeleted());
            EXPECT_EQ(e.seriesId(), "root");
            EXPECT_EQ(e.updatedAt(), kMoveNow);
            markers.append({e.id(), e.originalDate().date()});
        }
        // The order counts: the source day's marker comes before the target day's.
        EXPECT_EQ(markers, c.expected);
        EXPECT_EQ(plan.movedActivity.id(), c.movedId);
    }
}

TEST(MoveOccurrencePlanTest, NewMarkerAndTurnedChangeKeepWhatTheyHad) {
    // Has a title, a time and a version, so that anything lost when it becomes a marker is
    // noticed.
    const ActivityException change =
        anException().id("c").forSeries("root").on(kMonday).title("Early").at(QTime(5, 0)).with([](auto &f) {
            f.version = 4;
        });
    int calls = 0;
    const auto plan = planMoveThisRecurringOccurrence(
        series(), {change}, kWednesday, QDateTime(kWednesday, QTime(18, 0)), std::nullopt,
        [&] { return QString("n%1").arg(++calls); }, kMoveNow, kMonday);

    ASSERT_EQ(plan.exceptionsToSave.size(), 2);
    // The earlier state goes along with the edit, whereas the new marker further down has none.
    EXPECT_EQ(plan.exceptionsToSave[0].before, change);
    // Only the deleted flag and the update stamp change; title, time and version 4 survive.
    EXPECT_EQ(plan.exceptionsToSave[0].after, change.copyWith({.updatedAt = kMoveNow, .isDeleted = true}));
    EXPECT_FALSE(plan.exceptionsToSave[1].before);
    // The new marker gets n1, since turning the existing change used no id. It is dated at the
    // start of the day and carries no time.
    EXPECT_EQ(plan.exceptionsToSave[1].after, ActivityException({.id = "n1",
                                                                 .seriesId = "root",
                                                                 .originalDate = kWednesday.startOfDay(),
                                                                 .isDeleted = true,
                                                                 .createdAt = kMoveNow,
                                                                 .updatedAt = kMoveNow}));
}

TEST(MoveOccurrencePlanTest, MovedActivityIsAOneOffCopyOnTheTargetDay) {
    const Activity source = series();
    const QDateTime due(kThursday, QTime(18, 0));
    const QDateTime end(kThursday, QTime(19, 30));
    int calls = 0;
    // Holds the counter by reference, so setting calls back to 0 restarts the ids for the next
    // plan.
    const auto newId = [&] { return QString("n%1").arg(++calls); };

    const Activity moved =
        planMoveThisRecurringOccurrence(source, {}, kThursday, due, end, newId, kMoveNow, kMonday)
            .movedActivity;
    auto expected = source.fields();
    // n1 went to the marker on Monday; Thursday is off the rule and needs none.
    expected.id = "n2";
    // The due date holds only the day, at its start; the hour is kept in the due time.
    expected.dueDate = kThursday.startOfDay();
    expected.dueTime = due;
    expected.endTime = end;
    expected.periodicity = ActivityPeriodicity::none;
    // Without a root the copy no longer counts as part of the series. Fields not named here, such
    // as the tag, status and completed days, must come over unchanged.
    expected.rootSeriesId.reset();
    expected.repeatEndDate.reset();
    expected.repeatCount.reset();
    expected.createdAt = kMoveNow;
    expected.updatedAt = kMoveNow;
    EXPECT_EQ(moved, Activity(expected));

    calls = 0;
    const Activity keepsEnd =
        planMoveThisRecurringOccurrence(source, {}, kThursday, due, std::nullopt, newId, kMoveNow, kMonday)
            .movedActivity;
    EXPECT_EQ(keepsEnd.endTime(), QDateTime(kThursday, QTime(8, 0))) << "its own end, on the new day";

    // Without a start time the copy stands on its day untimed.
    calls = 0;
    const Activity untimed = planMoveThisRecurringOccurrence(source, {}, kMonday, std::nullopt, std::nullopt,
                                                             newId, kMoveNow, kMonday)
                                 .movedActivity;
    EXPECT_FALSE(untimed.dueTime());
    // Without a start the series' own 08:00 end is dropped as well, unlike in the plan before,
    // which had a start.
    EXPECT_FALSE(untimed.endTime());
    EXPECT_EQ(untimed.dueDate(), kMonday.startOfDay());
}

// The copy keeps the span of an occurrence: its end date goes with it, so the days views and the
// timeline find it on its new day as the list does. The series' end date is its first day's.
TEST(MoveOccurrencePlanTest, TheCopysEndDateGoesWithItToItsNewDay) {
    struct Case {
        const char *name;
        std::optional<QDate> seriesEnd;
        std::optional<QDate> copyEnd;
    };
    const QDate target(2026, 12, 17);
    // The span is counted in days from the series' start on 4 December. An end on the 6th is two
    // days later, so the copy on the 17th ends on the 19th. An end on the 1st would give a
    // negative span and is treated as a single day, while no end date stays none.
    const Case cases[] = {
        {"ends on its start day", QDate(2026, 12, 4), target},
        {"spans two more days", QDate(2026, 12, 6), target.addDays(2)},
        {"an end before the start counts as none", QDate(2026, 12, 1), target},
        {"no end date", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Weekday 4 is Thursday and 4 December 2026 is a Friday, so the first occurrence is on the
        // 10th, the day moved here. The target, the 17th, is a Thursday of the series too.
        const Activity weekly =
            anActivity().id("w").weekly({4}).startingOn({2026, 12, 4}).at(QTime(9, 0)).with([&](auto &f) {
                if (c.seriesEnd) f.endDate = c.seriesEnd->startOfDay();
            });
        const Activity moved =
            planMoveThisRecurringOccurrence(
                weekly, {}, target, QDateTime(target, QTime(12, 0)), QDateTime(target, QTime(13, 0)),
                [] { return QStringLiteral("n"); }, kMoveNow, QDate(2026, 12, 10))
                .movedActivity;
        EXPECT_EQ(moved.endDate(), c.copyEnd ? std::optional(c.copyEnd->startOfDay()) : std::nullopt);
        EXPECT_EQ(moved.dueDate(), target.startOfDay());
        EXPECT_TRUE(ActivityDateRange::spansDay(moved, target));
        // The list is given the copy alone, no exceptions and a function that returns its input,
        // so finding one entry depends only on the copy's own dates.
        EXPECT_EQ(activitiesForDay({moved}, {}, target, [](const Activity &a) { return a; }).size(), 1);
    }
}
