#include "features/activities/presentation/widgets/activities_page/shared/occurrence_exception_index.h"

#include "features/activities/domain/entities/activity_exception_list.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"

#include <gtest/gtest.h>

TEST(OccurrenceExceptionIndexTest, AnswersAsTheListDoes) {
    const QDate day(2026, 3, 4);
    const QList<Activity> activities{
        anActivity().id("run").daily().startingOn(day.addDays(-5)).at(QTime(7, 0)),
        anActivity().id("split").daily().startingOn(day).rootSeriesId("run").at(QTime(8, 0)),
        anActivity().id("swim").daily().startingOn(day.addDays(-5)).status(ActivityStatus::inProgress),
        anActivity().id("once").on(day).status(ActivityStatus::inProgress),
    };
    const QList<ActivityException> exceptions{
        anException().id("gone").forSeries("run").on(day).deleted(),
        anException().id("first").forSeries("run").on(day).at(QTime(9, 0)).title("Later"),
        anException().id("second").forSeries("run").on(day).at(QTime(10, 0)),
        anException().id("other-day").forSeries("swim").on(day.addDays(1)).title("Pool"),
    };
    const OccurrenceExceptionIndex index(exceptions);
    for (const Activity &activity : activities) {
        for (QDate on : {day, day.addDays(1), day.addDays(2)}) {
            SCOPED_TRACE(activity.id().toStdString() + " " + on.toString(Qt::ISODate).toStdString());
            EXPECT_EQ(index.apply(activity, on),
                      ActivityExceptionList::applyExceptionTo(exceptions, activity, on));
        }
    }
}
