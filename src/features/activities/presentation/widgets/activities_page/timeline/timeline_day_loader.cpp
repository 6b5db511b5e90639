/*
 * Lays out kStep more days of the horizontal timeline away from the asking thread. start puts the
 * request behind a shared pointer to const, runLoad awaits compute on a worker, and done then gets
 * that same request with its result. compute groups the activities by day, filters each day's list
 * and positions the blocks. For a load before, it also carries over the days already laid out,
 * because their x depend on how many days stand before the base.
 */
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_day_loader.h"

#include "app/theme/app_typography.h"
#include "core/async/worker.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_activity_grouping.h"
#include "shared/widgets/timeline/timeline_metrics.h"

#include <QFontMetricsF>
#include <QPointer>

namespace {

// The parameters are taken by value so that the coroutine owns them while it is suspended; start
// has returned by then, and references to its locals would dangle.
QCoro::Task<>
runLoad(QPointer<TimelineDayLoader> loader, std::shared_ptr<const TimelineDayLoader::Request> request,
        std::function<void(const TimelineDayLoader::Request &, TimelineDayLoader::Result)> done) {
    auto computing = runInWorker([request] { return TimelineDayLoader::compute(*request); });
    TimelineDayLoader::Result result = co_await computing;
    // An owner that has gone takes nothing.
    if (loader) done(*request, std::move(result));
}

} // namespace

QFont TimelineDayLoader::titleFont() {
    return TextStyle{.size = 13, .weight = 600}.font();
}

double TimelineDayLoader::titleWidth(const QFont &font, const QString &title) {
    return QFontMetricsF(font).horizontalAdvance(title);
}

TimelineDayLoader::Result TimelineDayLoader::compute(const Request &request) {
    Result result;
    const QDate first = request.first();
    const int daysBefore = request.newDaysBefore();
    result.lists = timelineActivitiesForDays(request.activities, request.exceptions, first, kStep);
    const auto expanded = [&request](const QString &id, int offset) {
        return request.expandedParents.value(id + u'_' + QString::number(offset), false);
    };
    const QFont font = titleFont();
    // Known widths are looked up first; a newly measured one goes both here, so a repeated title
    // is measured once, and into the result, which carries only the new ones.
    QHash<QString, double> known = request.titleWidths;
    const TimelineDayActivities noGrouping;
    const QList<Activity> noActivities;
    const TimelineActivityPositioner positioner{
        .grouping = noGrouping,
        .activities = noActivities,
        .baseDay = request.base,
        .daysBefore = daysBefore,
        .measureTitleWidth =
            [&](const QString &title) {
                const auto found = known.constFind(title);
                if (found != known.cend()) return *found;
                const double width = titleWidth(font, title);
                known.insert(title, width);
                result.titleWidths.insert(title, width);
                return width;
            },
        .isParentExpanded = expanded,
        .childrenOf = &request.children,
    };
    if (request.before) {
        // More days on the left push the old ones right: going from 5 to 10 days before moves a
        // layout built for 5 by 5 day widths. The layout is cloned first, as the pointer is shared
        // with the request.
        for (auto it = request.laidOut.cbegin(); it != request.laidOut.cend(); ++it) {
            TimelineLaidOutDay moved = it.value();
            if (moved.layout) {
                moved.layout = std::make_shared<TimelineDayLayout>(*moved.layout);
                moved.layout->translate((daysBefore - moved.builtForDaysBefore) * TimelineMetrics::kDayWidth);
            }
            moved.builtForDaysBefore = daysBefore;
            result.days.insert(it.key(), std::move(moved));
        }
    }
    for (int i = 0; i < result.lists.size(); ++i) {
        const QList<Activity> &all = result.lists[i];
        if (all.isEmpty()) continue;
        // Offsets are signed days from the base: with 5 days loaded before, a load before starts
        // at -10 and ends at -6.
        const int offset = int(request.base.daysTo(first.addDays(i)));
        TimelineLaidOutDay day;
        day.visible = visibleOfDay(all, offset, expanded);
        // A day whose activities are all hidden still gets an entry, with a null layout.
        if (!day.visible.isEmpty())
            day.layout = positioner.buildDay(offset, day.visible, all, request.children);
        day.builtForDaysBefore = daysBefore;
        result.days.insert(offset, std::move(day));
    }
    return result;
}

void TimelineDayLoader::start(Request request, std::function<void(const Request &, Result)> done) {
    runLoad(QPointer(this), std::make_shared<const Request>(std::move(request)), std::move(done));
}
