#include "features/activities/domain/entities/activity_exception_list.h"
#include "support/local_date_time.h"

#include <gtest/gtest.h>

namespace {

const QDate kSpringForwardDay(2026, 3, 29); // the spring clock change in Europe/Berlin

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
    if (extra.seriesId.isEmpty()) extra.seriesId = "root";
    extra.originalDate = originalDate;
    extra.isDeleted = isDeleted;
    extra.createdAt = at(QDate(2026, 3, 1), 6);
    extra.updatedAt = extra.createdAt;
    return ActivityException(std::move(extra));
}

} // namespace

TEST(ActivityExceptionListTest, FindsTheFirstOfTheSeriesOnTheCalendarDay) {
    const QList<ActivityException> exceptions{
        exception("other-series", at(kSpringForwardDay, 0), false, {.seriesId = "child"}),
        exception("other-day", at(kSpringForwardDay.addDays(1), 0)),
        exception("deleted", at(kSpringForwardDay, 0), true),
        exception("first", at(kSpringForwardDay, 23, 30)),
        exception("second", at(kSpringForwardDay, 0)),
    };
    const Activity a = seriesChild(ActivityPeriodicity::daily);

    const ActivityException *found = ActivityExceptionList::findForActivity(exceptions, a, kSpringForwardDay);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id(), "first");
    const ActivityException *any =
        ActivityExceptionList::findForActivityIncludingDeleted(exceptions, a, kSpringForwardDay);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->id(), "deleted");
    EXPECT_FALSE(ActivityExceptionList::findForActivity(exceptions, a, kSpringForwardDay.addDays(-1)));

    // Held in UTC, 23:30 on the 28th is already the 29th here.
    const QList<ActivityException> utc{
        exception("utc", QDateTime(kSpringForwardDay.addDays(-1), QTime(23, 30), Qt::UTC))};
    EXPECT_TRUE(ActivityExceptionList::findForActivity(utc, a, kSpringForwardDay));
}

TEST(ActivityExceptionListTest, OccurrenceStatusWithoutException) {
    const Activity series = seriesChild(ActivityPeriodicity::daily, ActivityStatus::inProgress);
    const Activity shown = ActivityExceptionList::applyExceptionTo({}, series, kSpringForwardDay);
    EXPECT_EQ(shown, series.copyWith({.status = ActivityStatus::notStarted}));

    const Activity oneOff = seriesChild(ActivityPeriodicity::none, ActivityStatus::inProgress);
    EXPECT_EQ(ActivityExceptionList::applyExceptionTo({}, oneOff, kSpringForwardDay), oneOff);
}

TEST(ActivityExceptionListTest, AppliesEveryOverrideAndKeepsTheRest) {
    const Activity series = seriesChild(ActivityPeriodicity::daily, ActivityStatus::completed);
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

    const QList<ActivityException> statusOnly{
        exception("e", at(kSpringForwardDay, 0), false, {.overrideStatus = ActivityStatus::inProgress})};
    EXPECT_EQ(ActivityExceptionList::applyExceptionTo(statusOnly, series, kSpringForwardDay),
              series.copyWith({.status = ActivityStatus::inProgress}));
}

TEST(ActivityExceptionListTest, DeletedMarkerGivesNoOverrides) {
    const Activity series = seriesChild(ActivityPeriodicity::daily);
    const QList<ActivityException> exceptions{
        exception("e", at(kSpringForwardDay, 0), true, {.overrideTitle = "Gone"})};
    EXPECT_EQ(ActivityExceptionList::applyExceptionTo(exceptions, series, kSpringForwardDay), series);
    EXPECT_EQ(ActivityExceptionList::effectiveTitleFor(exceptions, series, kSpringForwardDay), "Swim");
}

TEST(ActivityExceptionListTest, EffectiveValuesFallBackToTheActivity) {
    const Activity series = seriesChild(ActivityPeriodicity::daily);
    const QList<ActivityException> exceptions{exception("e", at(kSpringForwardDay, 0), false,
                                                        {.overrideDueTime = at(kSpringForwardDay, 9),
                                                         .overrideNotificationMinutesBefore = 0,
                                                         .overrideTitle = "Swim far"})};

    EXPECT_EQ(ActivityExceptionList::effectiveTitleFor(exceptions, series, kSpringForwardDay), "Swim far");
    EXPECT_EQ(ActivityExceptionList::effectiveDescriptionFor(exceptions, series, kSpringForwardDay), "Pool");
    EXPECT_EQ(ActivityExceptionList::effectiveDueTimeFor(exceptions, series, kSpringForwardDay),
              at(kSpringForwardDay, 9));
    EXPECT_EQ(ActivityExceptionList::effectiveNotificationMinutesFor(exceptions, series, kSpringForwardDay),
              0);

    const QDate otherDay = kSpringForwardDay.addDays(1);
    EXPECT_EQ(ActivityExceptionList::effectiveTitleFor(exceptions, series, otherDay), "Swim");
    EXPECT_EQ(ActivityExceptionList::effectiveDueTimeFor(exceptions, series, otherDay), series.dueTime());
    EXPECT_EQ(ActivityExceptionList::effectiveNotificationMinutesFor(exceptions, series, otherDay), 10);
}
