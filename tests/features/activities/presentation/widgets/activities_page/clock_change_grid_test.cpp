#include "core/database/converters/iso_date_time_converter.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "features/activities/presentation/controllers/timeline_mutation_controller.h"
#include "features/activities/presentation/utils/timeline_block_geometry.h"
#include "features/activities/presentation/widgets/activities_page/days/days_grid_math.h"
#include "shared/widgets/timeline/timeline_metrics.h"
#include "support/activity_builder.h"
#include "support/scoped_time_zone.h"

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
