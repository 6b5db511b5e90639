/*
 * Generates a reproducible set of planner data from one seeded random generator. Activities are
 * made first, and the root series id of each recurring one is collected on the way; the exceptions
 * then pick their series from that list, so each refers to a series that exists. Dates are placed
 * relative to the first day of the month grid, so that much of the data falls in or near it. Since
 * all values come from one stream of draws, the order of the draws is part of the data.
 */
#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <random>

// The planner the activity benchmarks measure: 10,000 activities of every periodicity and
// 5,000 occurrence exceptions, the same on every run.
namespace activity_workload {

// The month grid of March 2026: six weeks from Monday 23 February, across the spring clock change.
const QDate kGridStart(2026, 2, 23);
// The last day of the grid is Sunday 5 April, 41 days after the first.
constexpr int kGridDays = 42;
constexpr int kActivities = 10'000;
constexpr int kExceptions = 5'000;

struct Workload {
    QList<Activity> activities;
    QList<ActivityException> exceptions;
};

inline QDateTime at(QDate day, int hour, int minute = 0) {
    return QDateTime(day, QTime(hour, minute));
}

// A planner's worth of activities of every periodicity, the same on every run.
inline Workload makeWorkload() {
    // Every draw advances this one generator, so adding, removing or reordering a draw changes all
    // the data after it and makes timings incomparable with earlier ones. The standard leaves the
    // distribution's algorithm open, so another standard library may also give other data.
    std::mt19937 random(20260301);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // Draws 0 to 99, so percent(10) is true for 0 to 9, one time in ten.
    const auto percent = [&](int chance) { return pick(0, 99) < chance; };
    const QDateTime created = at(QDate(2023, 1, 1), 8);

    Workload w;
    w.activities.reserve(kActivities);
    QStringList seriesIds;
    for (int k = 0; k < kActivities; ++k) {
        Activity::Fields f;
        f.id = QString("activity-%1").arg(k, 6, 10, QChar('0'));
        f.title = f.id;
        f.createdAt = created.addSecs(qint64(pick(0, 3 * 365 * 24)) * 3600);
        // A single draw is compared with cumulative limits, so each share is the distance between
        // two limits: 79 is weekly, 80 is monthly, and monthly gets 88 - 80 = 8 percent. One-off
        // activities take 35 percent.
        const int kind = pick(0, 99);
        f.periodicity = kind < 35   ? ActivityPeriodicity::none
                        : kind < 50 ? ActivityPeriodicity::daily
                        : kind < 60 ? ActivityPeriodicity::weekdays
                        : kind < 65 ? ActivityPeriodicity::weekends
                        : kind < 80 ? ActivityPeriodicity::weekly
                        : kind < 88 ? ActivityPeriodicity::monthly
                        : kind < 92 ? ActivityPeriodicity::yearly
                                    : ActivityPeriodicity::custom;
        const bool recurring = f.periodicity != ActivityPeriodicity::none;
        // A recurring series starts on the first grid day or up to three years before it, so a
        // series may have a long past to walk through. One-off activities lie up to a year to
        // either side.
        const QDate start =
            recurring ? kGridStart.addDays(-pick(0, 3 * 365)) : kGridStart.addDays(pick(-365, 365));
        f.dueDate = at(start, 0);
        // The chance is drawn only for one-off activities, because && stops at the first false
        // operand.
        if (!recurring && percent(10)) f.endDate = at(start.addDays(pick(1, 10)), 0);
        if (percent(75)) {
            const int hour = pick(6, 22);
            const int minute = pick(0, 3) * 15;
            f.dueTime = at(start, hour, minute);
            // Ends 15 to 120 minutes after the start. The latest start is 22:45, so an end can
            // fall at 00:45 on the next day.
            if (percent(60)) f.endTime = f.dueTime->addSecs(pick(1, 8) * 15 * 60);
        }
        if (recurring) {
            f.repeatInterval = percent(70) ? 1 : pick(2, 4);
            // Count and end date are drawn independently, so a series can have either limit, both
            // or none.
            if (percent(20)) f.repeatCount = pick(5, 400);
            if (percent(20)) f.repeatEndDate = at(start.addDays(pick(30, 4 * 365)), 0);
            if (f.periodicity == ActivityPeriodicity::weekly ||
                f.periodicity == ActivityPeriodicity::custom) {
                // Draws one to three days from 1 to 7 without checking for repeats, so the list
                // may be unsorted and hold a day twice.
                for (int d = pick(1, 3); d > 0; --d)
                    f.repeatDays.append(pick(1, 7));
            }
            if (f.periodicity == ActivityPeriodicity::monthly) {
                f.monthlyPattern = static_cast<MonthlyPattern>(pick(0, 2));
                // Week -1 is chosen in a fifth of the cases, otherwise 1 to 4.
                if (f.monthlyPattern == MonthlyPattern::weekOfMonth)
                    f.weekOfMonth = percent(20) ? -1 : pick(1, 4);
                if (f.monthlyPattern == MonthlyPattern::dayOfMonth && percent(30)) f.repeatDays = {1, 15};
            }
            for (int d = pick(0, 8); d > 0; --d)
                f.completedDates.append(at(kGridStart.addDays(pick(-60, 41)), 0));
            // Joins an earlier series, or uses its own id if there is none yet. The list holds
            // root ids, so an activity that joins points straight at the root and no chains arise.
            if (percent(5))
                f.rootSeriesId = seriesIds.isEmpty() ? f.id : seriesIds[pick(0, int(seriesIds.size()) - 1)];
            seriesIds.append(f.rootSeriesId.value_or(f.id));
        }
        if (percent(5)) f.status = ActivityStatus::completed;
        if (percent(5)) f.showOnTimeline = false;
        w.activities.append(Activity(std::move(f)));
    }

    w.exceptions.reserve(kExceptions);
    for (int k = 0; k < kExceptions; ++k) {
        const QDate day = kGridStart.addDays(pick(-120, 160));
        const bool deleted = percent(40);
        ActivityException::Fields f{.id = QString("exception-%1").arg(k),
                                    .seriesId = seriesIds[pick(0, int(seriesIds.size()) - 1)],
                                    .originalDate = at(day, 0),
                                    .isDeleted = deleted,
                                    .createdAt = created,
                                    .updatedAt = created};
        // An exception that is not deleted moves its occurrence to a full hour from 6 to 22 on the
        // same day.
        if (!deleted) f.overrideDueTime = at(day, pick(6, 22));
        w.exceptions.append(ActivityException(std::move(f)));
    }
    return w;
}

} // namespace activity_workload
