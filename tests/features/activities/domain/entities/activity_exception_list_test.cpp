/*
 * Checks how exceptions, the changes made to single occurrences of a series, are found and
 * applied. A lookup matches an exception by series and local calendar day; the overrides it holds
 * then replace the series' values for that day, and values without an override fall back to the
 * series. An exception marked as deleted removes the occurrence instead. When two exceptions
 * compete for one occurrence, the lookups, the day grids and the statistics all have to settle on
 * the same one, whatever the order of the list.
 */
#include "features/activities/domain/entities/activities_for_day.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/statistics/activity_stats_index.h"
#include "support/competing_exceptions.h"
#include "support/local_date_time.h"

#include <gtest/gtest.h>

namespace {

// A day of only 23 hours, so finding the right day by counting 24-hour steps from midnight would
// go wrong around it.
const QDate kSpringForwardDay(2026, 3, 29); // the spring clock change in Europe/Berlin

// The activity's own id is child, but its series is root, so exceptions have to be matched through
// rootSeriesId. Title, description, due time and the 10 minutes of notice are the values the later
// tests expect when there is no override.
Activity seriesChild(ActivityPeriodicity periodicity, ActivityStatus status = ActivityStatus::notStarted) {
    return Activity({.id = "child",
                     .title = "Swim",
                     .description = "Pool",
                     .type = ActivityType::habit,
                     .status = status,
                     .priority = ActivityPriority::low,
                     .periodicity = periodicity,
                     .dueDate = at(QDate(2026, 3, 1), 0),
                     .dueTime = at(QDate(2026, 3, 1), 7),
                     .iconName = "wave",
                     .tagIds = {"t1"},
                     .createdAt = at(QDate(2026, 3, 1), 6),
                     .notificationMinutesBefore = 10,
                     .rootSeriesId = "root"});
}

ActivityException exception(const QString &id, QDateTime originalDate, bool isDeleted = false,
                            ActivityException::Fields extra = {}) {
    extra.id = id;
    // Only an empty series id is filled in, so a test can name another series. The other fields
    // set here replace whatever extra holds.
    if (extra.seriesId.isEmpty()) extra.seriesId = "root";
    extra.originalDate = originalDate;
    extra.isDeleted = isDeleted;
    extra.createdAt = at(QDate(2026, 3, 1), 6);
    extra.updatedAt = extra.createdAt;
    return ActivityException(std::move(extra));
}

} // namespace

TEST(ActivityExceptionListTest, FindsTheSeriesExceptionOnTheCalendarDay) {
    // The first entry carries the activity's own id as its series, and the second falls on the
    // next day; a match on either would be wrong. The third is at 23:30 and must still be found,
    // since only the day counts.
    const QList<ActivityException> exceptions{
        exception("other-series", at(kSpringForwardDay, 0), false, {.seriesId = "child"}),
        exception("other-day", at(kSpringForwardDay.addDays(1), 0)),
        exception("late", at(kSpringForwardDay, 23, 30), false, {.overrideTitle = "Late swim"}),
    };
    const Activity a = seriesChild(ActivityPeriodicity::daily);

    const ActivityException *found = ActivityExceptionList::findForActivity(exceptions, a, kSpringForwardDay);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id(), "late");
    // The addresses are compared, so both lookups must give the same element and not just an equal
    // one. The result is a plain pointer, and the list has to outlive its use.
    EXPECT_EQ(ActivityExceptionList::findForActivityIncludingDeleted(exceptions, a, kSpringForwardDay),
              found);
    EXPECT_FALSE(ActivityExceptionList::findForActivity(exceptions, a, kSpringForwardDay.addDays(-1)));

    // A removal is hidden from the ordinary lookup, but callers that need to know about it can
    // still get it.
    const QList<ActivityException> removed{exception("gone", at(kSpringForwardDay, 0), true)};
    EXPECT_FALSE(ActivityExceptionList::findForActivity(removed, a, kSpringForwardDay));
    const ActivityException *any =
        ActivityExceptionList::findForActivityIncludingDeleted(removed, a, kSpringForwardDay);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->id(), "gone");

    // Held in UTC, 23:30 on the 28th is already the 29th here.
    const QList<ActivityException> utc{
        exception("utc", QDateTime(kSpringForwardDay.addDays(-1), QTime(23, 30), Qt::UTC), false,
                  {.overrideTitle = "Late swim"})};
    EXPECT_TRUE(ActivityExceptionList::findForActivity(utc, a, kSpringForwardDay));
}

// Two exceptions of one occurrence, in either order: each domain reader shows the occurrence with
// the one that applies, and only that one.
TEST(ActivityExceptionListTest, EveryReaderAppliesTheSameOfTwoExceptionsInEitherOrder) {
    using competing_exceptions::Case;
    using competing_exceptions::cases;
    using competing_exceptions::kOccurrenceDay;
    using competing_exceptions::series;
    const Activity run = series();
    for (const Case &c : cases()) {
        // Each pair is tried in both orders, because picking simply the first or the last match
        // would pass in one of them.
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reversed ? ", second first" : ", first first"));
            const QList<ActivityException> both = reversed ? QList<ActivityException>{c.second, c.first}
                                                           : QList<ActivityException>{c.first, c.second};

            // An empty applies means that neither exception is expected to take effect, which is
            // why a null result is compared as an empty id.
            const ActivityException *any =
                ActivityExceptionList::findForActivityIncludingDeleted(both, run, kOccurrenceDay);
            EXPECT_EQ(any ? any->id() : QString(), c.applies);
            const ActivityException *live = ActivityExceptionList::findForActivity(both, run, kOccurrenceDay);
            // If the exception that applies is a removal, the answer is nothing. The lookup must
            // not fall back to the other exception, or a removed occurrence would show again.
            EXPECT_EQ(live ? live->id() : QString(), c.removed ? QString() : c.applies);
            QStringList inEffect;
            for (const ActivityException &e : ActivityExceptionList::inEffect(both))
                inEffect.append(e.id());
            // Of the two, at most one is left, so code that loops over this list does not handle
            // the same occurrence twice.
            EXPECT_EQ(inEffect, c.applies.isEmpty() ? QStringList() : QStringList{c.applies});
            // The result is keyed by series id, so a reader can ask about a whole day at once
            // instead of looking up each activity.
            EXPECT_EQ(ActivityExceptionList::seriesRemovedOn(both, kOccurrenceDay).contains("run"),
                      c.removed);

            const Activity shown = ActivityExceptionList::applyExceptionTo(both, run, kOccurrenceDay);
            // For a removed occurrence the title and time are not compared, as there is no shown
            // occurrence for them to belong to.
            if (!c.removed) {
                EXPECT_EQ(shown.title(), c.title());
                EXPECT_EQ(shown.dueTime()->time(), c.start());
                EXPECT_EQ(ActivityExceptionList::effectiveTitleFor(both, run, kOccurrenceDay), c.title());
                EXPECT_EQ(ActivityExceptionList::effectiveDueTimeFor(both, run, kOccurrenceDay)->time(),
                          c.start());
            }

            // The day grids, one day and several.
            const auto applied = [&](const Activity &a) {
                return ActivityExceptionList::applyExceptionTo(both, a, kOccurrenceDay);
            };
            const QList<Activity> day = activitiesForDay({run}, both, kOccurrenceDay, applied);
            // The three days begin one day early, so the occurrence is in the middle, at index 1.
            // The callback is given the day as well, because each day has its own exceptions and
            // the series alone does not tell which one is meant.
            const QList<QList<Activity>> days = activitiesForDays(
                {run}, both, kOccurrenceDay.addDays(-1), 3, [&](const Activity &a, QDate on) {
                    return ActivityExceptionList::applyExceptionTo(both, a, on);
                });
            // Checked with ASSERT because days[1] is read next; the size check inside the loop
            // guards shownOnDay[0] in the same way.
            ASSERT_EQ(days.size(), 3);
            for (const QList<Activity> &shownOnDay : {day, days[1]}) {
                ASSERT_EQ(shownOnDay.size(), c.removed ? 0 : 1);
                if (!c.removed) {
                    EXPECT_EQ(shownOnDay[0].title(), c.title());
                }
            }

            // The statistics: a removed occurrence is not planned.
            const ActivityStatsIndex index = ActivityStatsIndex::build({run}, both);
            // The statistics can be had from an index over all days or worked out for one day
            // alone. Both ways must count 0 planned occurrences when it was removed and 1
            // otherwise.
            EXPECT_EQ(index.isDeletedOccurrence("run", kOccurrenceDay), c.removed);
            EXPECT_EQ(index.dayStats(kOccurrenceDay).planned().size(), c.removed ? 0 : 1);
            EXPECT_EQ(ActivityStatsIndex::dayStatsOf({run}, both, kOccurrenceDay).planned().size(),
                      c.removed ? 0 : 1);
        }
    }
}

TEST(ActivityExceptionListTest, OccurrenceStatusWithoutException) {
    // The status of a series says nothing about one of its days, so an occurrence without an
    // exception starts as notStarted, and the other fields stay equal to the series.
    const Activity series = seriesChild(ActivityPeriodicity::daily, ActivityStatus::inProgress);
    const Activity shown = ActivityExceptionList::applyExceptionTo({}, series, kSpringForwardDay);
    EXPECT_EQ(shown, series.copyWith({.status = ActivityStatus::notStarted}));

    // A one-off has no separate occurrences, so its status is its own and it comes back unchanged.
    const Activity oneOff = seriesChild(ActivityPeriodicity::none, ActivityStatus::inProgress);
    EXPECT_EQ(ActivityExceptionList::applyExceptionTo({}, oneOff, kSpringForwardDay), oneOff);
}

TEST(ActivityExceptionListTest, AppliesEveryOverrideAndKeepsTheRest) {
    const Activity series = seriesChild(ActivityPeriodicity::daily, ActivityStatus::completed);
    // Every override but the status is set. The series is completed, so the notStarted expected
    // below shows that overriding other fields does not let the series' status through.
    const QList<ActivityException> exceptions{exception("e", at(kSpringForwardDay, 0), false,
                                                        {.overrideDueTime = at(kSpringForwardDay, 9),
                                                         .overrideEndTime = at(kSpringForwardDay, 10),
                                                         .overrideNotificationMinutesBefore = 5,
                                                         .overrideTitle = "Swim far",
                                                         .overrideIconName = "fish",
                                                         .overrideDescription = "Lake",
                                                         .overrideType = ActivityType::event,
                                                         .overridePriority = ActivityPriority::high,
                                                         .overrideColorValue = 0xff00ff00,
                                                         .overrideTagIds = QStringList{"t2"},
                                                         .overrideKnowledgeItemIds = QStringList{"k1"}})};

    const Activity shown = ActivityExceptionList::applyExceptionTo(exceptions, series, kSpringForwardDay);
    // Comparing with a copy of the series also covers what has no override, such as dueDate and
    // rootSeriesId, which must stay as they were.
    EXPECT_EQ(shown, series.copyWith({.title = "Swim far",
                                      .description = "Lake",
                                      .type = ActivityType::event,
                                      .status = ActivityStatus::notStarted,
                                      .priority = ActivityPriority::high,
                                      .dueTime = at(kSpringForwardDay, 9),
                                      .endTime = at(kSpringForwardDay, 10),
                                      .iconName = "fish",
                                      .tagIds = QStringList{"t2"},
                                      .knowledgeItemIds = QStringList{"k1"},
                                      .colorValue = 0xff00ff00,
                                      .notificationMinutesBefore = 5}));

    // A status override takes the place of the reset to notStarted, and the series' own completed
    // status plays no part.
    const QList<ActivityException> statusOnly{
        exception("e", at(kSpringForwardDay, 0), false, {.overrideStatus = ActivityStatus::inProgress})};
    EXPECT_EQ(ActivityExceptionList::applyExceptionTo(statusOnly, series, kSpringForwardDay),
              series.copyWith({.status = ActivityStatus::inProgress}));
}

TEST(ActivityExceptionListTest, DeletedMarkerGivesNoOverrides) {
    const Activity series = seriesChild(ActivityPeriodicity::daily);
    // The title is set to show that overrides on a deleted exception are ignored. Applying it
    // gives back the series as it is, so leaving the occurrence out is a separate step, done by
    // the readers that build the day.
    const QList<ActivityException> exceptions{
        exception("e", at(kSpringForwardDay, 0), true, {.overrideTitle = "Gone"})};
    EXPECT_EQ(ActivityExceptionList::applyExceptionTo(exceptions, series, kSpringForwardDay), series);
    EXPECT_EQ(ActivityExceptionList::effectiveTitleFor(exceptions, series, kSpringForwardDay), "Swim");
}

TEST(ActivityExceptionListTest, EffectiveValuesFallBackToTheActivity) {
    const Activity series = seriesChild(ActivityPeriodicity::daily);
    // The override of 0 minutes is a real value. It must win over the series' 10, so the code has
    // to ask whether an override is present and not whether it is non-zero.
    const QList<ActivityException> exceptions{exception("e", at(kSpringForwardDay, 0), false,
                                                        {.overrideDueTime = at(kSpringForwardDay, 9),
                                                         .overrideNotificationMinutesBefore = 0,
                                                         .overrideTitle = "Swim far"})};

    EXPECT_EQ(ActivityExceptionList::effectiveTitleFor(exceptions, series, kSpringForwardDay), "Swim far");
    // The exception exists but has no description, so the fallback works value by value and not
    // for the exception as a whole.
    EXPECT_EQ(ActivityExceptionList::effectiveDescriptionFor(exceptions, series, kSpringForwardDay), "Pool");
    EXPECT_EQ(ActivityExceptionList::effectiveDueTimeFor(exceptions, series, kSpringForwardDay),
              at(kSpringForwardDay, 9));
    EXPECT_EQ(ActivityExceptionList::effectiveNotificationMinutesFor(exceptions, series, kSpringForwardDay),
              0);

    // The day after has no exception, so all three values come from the series. Its due time is
    // returned just as stored, still dated 1 March, and a caller that needs the moment on the
    // asked day has to combine the two itself.
    const QDate otherDay = kSpringForwardDay.addDays(1);
    EXPECT_EQ(ActivityExceptionList::effectiveTitleFor(exceptions, series, otherDay), "Swim");
    EXPECT_EQ(ActivityExceptionList::effectiveDueTimeFor(exceptions, series, otherDay), series.dueTime());
    EXPECT_EQ(ActivityExceptionList::effectiveNotificationMinutesFor(exceptions, series, otherDay), 10);
}
