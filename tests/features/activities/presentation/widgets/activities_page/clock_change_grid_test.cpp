#include "core/database/converters/iso_date_time_converter.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "features/activities/presentation/activities_bloc_fixture.h"
#include "features/activities/presentation/controllers/timeline_drag_selection.h"
#include "features/activities/presentation/controllers/timeline_mutation_controller.h"
#include "features/activities/presentation/utils/timeline_block_geometry.h"
#include "features/activities/presentation/widgets/activities_page/days/days_grid_math.h"
#include "shared/widgets/timeline/timeline_metrics.h"
#include "support/activity_builder.h"
#include "support/scoped_time_zone.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

namespace {

// Times the grids turn a pointer into, on the nights clocks change. Berlin skips 02:00-03:00 on
// 29 March 2026 and shows 02:00-03:00 twice on 25 October; Santiago changes at midnight, so
// 6 September 2026 has no 00:00-01:00 and 4 April shows 23:00-24:00 twice.
struct Case {
    const char *zone;
    QDate day;
    QTime time;
    // The moment meant, and the wall-clock time it shows.
    const char *instant;
    QTime shown;
};

const Case kCases[] = {
    {"Europe/Berlin", {2026, 3, 29}, {1, 45}, "2026-03-29T00:45:00.000Z", {1, 45}},
    {"Europe/Berlin", {2026, 3, 29}, {2, 0}, "2026-03-29T01:00:00.000Z", {3, 0}},
    {"Europe/Berlin", {2026, 3, 29}, {2, 30}, "2026-03-29T01:30:00.000Z", {3, 30}},
    {"Europe/Berlin", {2026, 3, 29}, {3, 0}, "2026-03-29T01:00:00.000Z", {3, 0}},
    {"Europe/Berlin", {2026, 10, 25}, {1, 45}, "2026-10-24T23:45:00.000Z", {1, 45}},
    {"Europe/Berlin", {2026, 10, 25}, {2, 30}, "2026-10-25T01:30:00.000Z", {2, 30}},
    {"Europe/Berlin", {2026, 10, 25}, {3, 0}, "2026-10-25T02:00:00.000Z", {3, 0}},
    {"America/Santiago", {2026, 9, 6}, {0, 0}, "2026-09-06T04:00:00.000Z", {1, 0}},
    {"America/Santiago", {2026, 9, 6}, {0, 30}, "2026-09-06T04:30:00.000Z", {1, 30}},
    {"America/Santiago", {2026, 9, 6}, {1, 0}, "2026-09-06T04:00:00.000Z", {1, 0}},
    {"America/Santiago", {2026, 4, 4}, {22, 45}, "2026-04-05T01:45:00.000Z", {22, 45}},
    {"America/Santiago", {2026, 4, 4}, {23, 30}, "2026-04-05T03:30:00.000Z", {23, 30}},
};

double hoursOf(QTime time) {
    return time.hour() + time.minute() / 60.0;
}

std::string traceOf(const Case &c) {
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromLatin1(c.zone), c.day.toString(Qt::ISODate), c.time.toString(u"HH:mm"))
        .toStdString();
}

void expectMeant(const QDateTime &value, const Case &c, const char *reader) {
    SCOPED_TRACE(reader);
    ASSERT_TRUE(value.isValid());
    EXPECT_EQ(value.toUTC().toString(Qt::ISODateWithMs).toStdString(), c.instant);
    EXPECT_EQ(value.date(), c.day) << "it stays on its day";
    EXPECT_EQ(value.time(), c.shown);
}

} // namespace

// A double click, a drop or a resize at a wall-clock time of such a night gives the moment the
// stored text of that time reads as: past the jump where the clock skips it, the second showing
// where the clock repeats it.
TEST(ClockChangeGridTest, PointerTimesReadAsStoredTimesDo) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(traceOf(c));
        const ScopedTimeZone zone(c.zone);
        const std::string text = QStringLiteral("%1T%2")
                                     .arg(c.day.toString(Qt::ISODate), c.time.toString(u"HH:mm:ss.zzz"))
                                     .toStdString();
        const auto stored = IsoDateTimeConverter::fromSql(text);
        ASSERT_TRUE(stored);
        expectMeant(*stored, c, "stored text");

        const int minutes = c.time.hour() * 60 + c.time.minute();
        const QDateTime timeline =
            TimelineMetrics::dateTimeAt(c.day, 0, hoursOf(c.time) * TimelineMetrics::kHourWidth);
        expectMeant(timeline, c, "timeline double click");
        EXPECT_EQ(timeline, *stored);
        expectMeant(DaysGridMath::at(c.day, minutes), c, "days grid");
        EXPECT_EQ(DaysGridMath::at(c.day, minutes), *stored);

        const Activity block = anActivity().id("b").on(c.day).at(QTime(9, 0)).until(QTime(9, 30));
        const DaysGridMath::Move moved = DaysGridMath::moveTo(
            block, c.day, 9 * DaysGridMath::kHourHeight, hoursOf(c.time) * DaysGridMath::kHourHeight, 0, 1);
        expectMeant(moved.start, c, "days grid drop");
        const auto resized =
            DaysGridMath::resizeTo(block, c.day, hoursOf(c.time) * DaysGridMath::kHourHeight);
        ASSERT_TRUE(resized.end);
        expectMeant(*resized.end, c, "days grid resize");

        // The same wall-clock time moved over from the day before, as the timeline's drags do.
        const QDateTime dayBefore(c.day.addDays(-1), c.time);
        expectMeant(TimeShift{.days = 1}.applyTo(dayBefore), c, "timeline move by a day");
    }
}

// Blocks stand where the clock shows their start, whether the time is held as local time or,
// as a peer may send it, as UTC; a time read back from that place is the same moment.
TEST(ClockChangeGridTest, BlocksStandWhereTheClockShowsTheirStart) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(traceOf(c));
        const ScopedTimeZone zone(c.zone);
        const QDateTime start = DaysGridMath::at(c.day, c.time.hour() * 60 + c.time.minute());
        for (const QDateTime &held : {start, start.toUTC()}) {
            SCOPED_TRACE(held.timeSpec() == Qt::UTC ? "held as UTC" : "held as local time");
            const Activity activity = anActivity().id("a").on(c.day).with([&](auto &f) { f.dueTime = held; });
            const double left = TimelineBlockGeometry::leftFor(activity, 0, 0);
            EXPECT_DOUBLE_EQ(left, hoursOf(c.shown) * TimelineBlockGeometry::kHourWidth);
            EXPECT_EQ(TimelineMetrics::dateTimeAt(c.day, 0, left), start);
            EXPECT_DOUBLE_EQ(ActivityDateRange::visibleHourRange(activity, c.day).first, hoursOf(c.shown));
        }
    }
}

namespace {

struct WallHost : TimelineDragHost {
    QDate day;
    bool isTimelineShown() const override { return true; }
    void onTimelineRefresh() override {}
    std::optional<ScrollPosition> horizontalPosition() const override {
        return ScrollPosition{.offset = 0, .minimum = 0, .maximum = 3600, .viewportExtent = 1000};
    }
    void jumpHorizontal(double) override {}
    double toLocalX(double globalX) const override { return globalX; }
    int daysBefore() const override { return 1; }
    int daysAfter() const override { return 1; }
    QDate baseDay() const override { return day; }
    void selectionChanged() override {}
};

enum class Gesture { daysMove, daysEnd, timelineMove, timelineStart, timelineEnd };

const char *nameOf(Gesture gesture) {
    switch (gesture) {
    case Gesture::daysMove:
        return "days grid move";
    case Gesture::daysEnd:
        return "days grid bottom strip";
    case Gesture::timelineMove:
        return "timeline move";
    case Gesture::timelineStart:
        return "timeline start edge";
    case Gesture::timelineEnd:
        return "timeline end edge";
    }
    return "";
}

// A one-off from `from` to `to` (on the next day when not after it) on the night the clock
// changes; a gesture takes its start, or its end for the end gestures, to `target` on the axis.
struct WallCase {
    const char *zone;
    QDate day;
    QTime from;
    QTime to;
    // The bar's width on the timeline: the hours the axis shows.
    double barHours;
    Gesture gesture;
    QTime target;
    // The moments stored.
    const char *start;
    const char *end;
};

// Berlin skips 02:00-03:00 on 28 March 2027 and shows 02:00-03:00 twice on 31 October; Santiago
// skips 00:00-01:00 on 6 September 2026 and shows 23:00-24:00 twice on 4 April 2026.
const WallCase kWallCases[] = {
    // 01:30-03:30 is two hours on the axis though one passes.
    {"Europe/Berlin",
     {2027, 3, 28},
     {1, 30},
     {3, 30},
     2,
     Gesture::daysMove,
     {2, 30},
     "2027-03-28T01:30:00Z",
     "2027-03-28T02:30:00Z"},
    {"Europe/Berlin",
     {2027, 3, 28},
     {1, 30},
     {3, 30},
     2,
     Gesture::daysMove,
     {0, 30},
     "2027-03-27T23:30:00Z",
     "2027-03-28T01:30:00Z"},
    {"Europe/Berlin",
     {2027, 3, 28},
     {1, 30},
     {3, 30},
     2,
     Gesture::timelineMove,
     {0, 30},
     "2027-03-27T23:30:00Z",
     "2027-03-28T01:30:00Z"},
    {"Europe/Berlin",
     {2027, 3, 28},
     {1, 30},
     {3, 30},
     2,
     Gesture::timelineEnd,
     {4, 0},
     "2027-03-28T00:30:00Z",
     "2027-03-28T02:00:00Z"},
    {"Europe/Berlin",
     {2027, 3, 28},
     {1, 30},
     {3, 30},
     2,
     Gesture::timelineStart,
     {1, 0},
     "2027-03-28T00:00:00Z",
     "2027-03-28T01:30:00Z"},
    {"Europe/Berlin",
     {2027, 3, 28},
     {1, 30},
     {3, 30},
     2,
     Gesture::daysEnd,
     {4, 0},
     "2027-03-28T00:30:00Z",
     "2027-03-28T02:00:00Z"},
    // A start carried out of the skipped hour takes its end along.
    {"Europe/Berlin",
     {2027, 3, 28},
     {0, 45},
     {1, 30},
     0.75,
     Gesture::daysMove,
     {2, 15},
     "2027-03-28T01:15:00Z",
     "2027-03-28T02:00:00Z"},
    {"Europe/Berlin",
     {2027, 3, 28},
     {0, 45},
     {1, 30},
     0.75,
     Gesture::timelineMove,
     {2, 15},
     "2027-03-28T01:15:00Z",
     "2027-03-28T02:00:00Z"},
    // 01:30-02:30 (its second showing) is one hour on the axis though two pass.
    {"Europe/Berlin",
     {2027, 10, 31},
     {1, 30},
     {2, 30},
     1,
     Gesture::daysMove,
     {2, 30},
     "2027-10-31T01:30:00Z",
     "2027-10-31T02:30:00Z"},
    {"Europe/Berlin",
     {2027, 10, 31},
     {1, 30},
     {2, 30},
     1,
     Gesture::timelineMove,
     {2, 30},
     "2027-10-31T01:30:00Z",
     "2027-10-31T02:30:00Z"},
    {"Europe/Berlin",
     {2027, 10, 31},
     {1, 30},
     {2, 30},
     1,
     Gesture::timelineEnd,
     {3, 0},
     "2027-10-30T23:30:00Z",
     "2027-10-31T02:00:00Z"},
    {"Europe/Berlin",
     {2027, 10, 31},
     {1, 30},
     {2, 30},
     1,
     Gesture::timelineStart,
     {1, 0},
     "2027-10-30T23:00:00Z",
     "2027-10-31T01:30:00Z"},
    {"Europe/Berlin",
     {2027, 10, 31},
     {1, 30},
     {2, 30},
     1,
     Gesture::daysEnd,
     {2, 45},
     "2027-10-30T23:30:00Z",
     "2027-10-31T01:45:00Z"},
    // 23:00 to 01:30 the next morning, over the skipped midnight.
    {"America/Santiago",
     {2026, 9, 5},
     {23, 0},
     {1, 30},
     2.5,
     Gesture::daysMove,
     {22, 0},
     "2026-09-06T02:00:00Z",
     "2026-09-06T04:30:00Z"},
    {"America/Santiago",
     {2026, 9, 5},
     {23, 0},
     {1, 30},
     2.5,
     Gesture::timelineMove,
     {22, 0},
     "2026-09-06T02:00:00Z",
     "2026-09-06T04:30:00Z"},
    {"America/Santiago",
     {2026, 9, 5},
     {23, 0},
     {1, 30},
     2.5,
     Gesture::timelineStart,
     {22, 30},
     "2026-09-06T02:30:00Z",
     "2026-09-06T04:30:00Z"},
    // 22:00-23:30 (its second showing) is an hour and a half on the axis though two and a half pass.
    {"America/Santiago",
     {2026, 4, 4},
     {22, 0},
     {23, 30},
     1.5,
     Gesture::daysMove,
     {20, 0},
     "2026-04-04T23:00:00Z",
     "2026-04-05T00:30:00Z"},
    {"America/Santiago",
     {2026, 4, 4},
     {22, 0},
     {23, 30},
     1.5,
     Gesture::timelineMove,
     {20, 0},
     "2026-04-04T23:00:00Z",
     "2026-04-05T00:30:00Z"},
    {"America/Santiago",
     {2026, 4, 4},
     {22, 0},
     {23, 30},
     1.5,
     Gesture::timelineEnd,
     {23, 45},
     "2026-04-05T01:00:00Z",
     "2026-04-05T03:45:00Z"},
    {"America/Santiago",
     {2026, 4, 4},
     {22, 0},
     {23, 30},
     1.5,
     Gesture::daysEnd,
     {23, 45},
     "2026-04-05T01:00:00Z",
     "2026-04-05T03:45:00Z"},
};

std::string utcOf(const std::optional<QDateTime> &moment) {
    return moment ? moment->toUTC().toString(Qt::ISODate).toStdString() : "none";
}

// What the gesture stores, through the grid's arithmetic or the timeline's drag and its change.
std::pair<std::optional<QDateTime>, std::optional<QDateTime>> storedAfter(const WallCase &c,
                                                                          const Activity &block) {
    const double targetHours = hoursOf(c.target);
    const double startHours = hoursOf(c.from);
    switch (c.gesture) {
    case Gesture::daysMove: {
        const auto moved = DaysGridMath::moveTo(block, c.day, startHours * DaysGridMath::kHourHeight,
                                                targetHours * DaysGridMath::kHourHeight, 0, 1);
        return {moved.start, moved.end};
    }
    case Gesture::daysEnd: {
        const auto resized = DaysGridMath::resizeTo(block, c.day, targetHours * DaysGridMath::kHourHeight);
        return {resized.start, resized.end};
    }
    case Gesture::timelineMove:
    case Gesture::timelineStart:
    case Gesture::timelineEnd:
        break;
    }
    test_support::ActivitiesBlocRig rig({block});
    rig.start();
    WallHost host;
    host.day = c.day;
    TimelineMutationController mutations(host, rig.bloc, rig.clock, []() {
        return []() -> QCoro::Task<std::optional<ActivitySeriesEditChoice>> { co_return std::nullopt; }();
    });
    TimelineDragSelection drag(host, rig.bloc, mutations, rig.clock);
    const double left = TimelineBlockGeometry::leftFor(block, 0, 1);
    const double width = TimelineBlockGeometry::widthFor(block);
    const double target = TimelineMetrics::xOf(1, 0, targetHours);
    const bool end = c.gesture == Gesture::timelineEnd;
    const double localX = c.gesture == Gesture::timelineMove ? width / 2 : end ? width - 1 : 1;
    drag.onBlockDragStart(block, left, width, localX, 0);
    drag.onBlockDragUpdate(target - (end ? left + width : left), 500);
    drag.onBlockDragEnd(block, 0);
    test_support::processPendingEvents();
    rig.settle();
    return {rig.stored("w")->dueTime(), rig.stored("w")->endTime()};
}

} // namespace

// On a night the clock changes, what is moved, resized and drawn follows the wall clock the
// axis shows: a block keeps the length it is drawn with, an edge lands where it is let go.
TEST(ClockChangeGridTest, MovesResizesAndBarsFollowTheWallClock) {
    for (const WallCase &c : kWallCases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3-%4, %5 to %6")
                         .arg(QString::fromLatin1(c.zone), c.day.toString(Qt::ISODate),
                              c.from.toString(u"HH:mm"), c.to.toString(u"HH:mm"),
                              QString::fromLatin1(nameOf(c.gesture)), c.target.toString(u"HH:mm"))
                         .toStdString());
        const ScopedTimeZone zone(c.zone);
        const QDate endDay = c.to > c.from ? c.day : c.day.addDays(1);
        const Activity block = anActivity().id("w").on(c.day).with([&](auto &f) {
            f.dueTime = localDateTime(c.day, c.from);
            f.endTime = localDateTime(endDay, c.to);
        });
        EXPECT_DOUBLE_EQ(TimelineBlockGeometry::widthFor(block),
                         c.barHours * TimelineBlockGeometry::kHourWidth);
        const auto [start, end] = storedAfter(c, block);
        EXPECT_EQ(utcOf(start), c.start);
        EXPECT_EQ(utcOf(end), c.end);
    }
}
