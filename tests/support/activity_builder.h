#pragma once

#include "features/activities/domain/entities/activity.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QTime>

#include <functional>

// Builds an activity setting only what a test is about:
//   anActivity().id("run").daily().startingOn({2026, 3, 1}).completedOn({...}).build()
// Defaults: a one-off task "Activity" with id "a1", created 1 January 2026 at 08:00.
class ActivityBuilder {
public:
    ActivityBuilder() {
        m_fields.id = "a1";
        m_fields.title = "Activity";
        m_fields.createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0));
    }

    ActivityBuilder &id(const QString &id) {
        return set([&](auto &f) { f.id = id; });
    }
    ActivityBuilder &title(const QString &title) {
        return set([&](auto &f) { f.title = title; });
    }
    ActivityBuilder &type(ActivityType type) {
        return set([&](auto &f) { f.type = type; });
    }
    ActivityBuilder &status(ActivityStatus status) {
        return set([&](auto &f) { f.status = status; });
    }
    ActivityBuilder &habit() { return type(ActivityType::habit); }

    ActivityBuilder &periodicity(ActivityPeriodicity p, int interval = 1) {
        return set([&](auto &f) {
            f.periodicity = p;
            f.repeatInterval = interval;
        });
    }
    ActivityBuilder &daily(int interval = 1) { return periodicity(ActivityPeriodicity::daily, interval); }
    // Weekdays 1 = Monday to 7 = Sunday; none repeats on the start day's weekday.
    ActivityBuilder &weekly(const QList<int> &days = {}, int interval = 1) {
        periodicity(ActivityPeriodicity::weekly, interval);
        return repeatDays(days);
    }
    ActivityBuilder &repeatDays(const QList<int> &days) {
        return set([&](auto &f) { f.repeatDays = QList<qint64>(days.begin(), days.end()); });
    }
    ActivityBuilder &repeatEndDate(QDate day) {
        return set([&](auto &f) { f.repeatEndDate = day.startOfDay(); });
    }
    ActivityBuilder &repeatCount(int count) {
        return set([&](auto &f) { f.repeatCount = count; });
    }

    // `dueDate` at midnight: the day of a one-off, the first day of a series.
    ActivityBuilder &startingOn(QDate day) {
        return set([&](auto &f) { f.dueDate = day.startOfDay(); });
    }
    ActivityBuilder &on(QDate day) { return startingOn(day); }
    ActivityBuilder &endingOn(QDate day) {
        return set([&](auto &f) { f.endDate = day.startOfDay(); });
    }
    // Due and end times on the due day (or the creation day when there is none).
    ActivityBuilder &at(QTime due) {
        return set([&](auto &f) { f.dueTime = QDateTime(timeDay(f), due); });
    }
    ActivityBuilder &until(QTime end) {
        return set([&](auto &f) { f.endTime = QDateTime(timeDay(f), end); });
    }

    // Completed days at midnight, in the order given; the last one becomes `lastCompletedOn`.
    ActivityBuilder &completedOn(const QList<QDate> &days) {
        return set([&](auto &f) {
            f.completedDates.clear();
            for (QDate day : days)
                f.completedDates.append(day.startOfDay());
            if (!days.isEmpty()) f.lastCompletedOn = days.last().startOfDay();
        });
    }
    ActivityBuilder &lastCompletedOn(QDate day) {
        return set([&](auto &f) { f.lastCompletedOn = day.startOfDay(); });
    }
    ActivityBuilder &rootSeriesId(const QString &id) {
        return set([&](auto &f) { f.rootSeriesId = id; });
    }
    // Anything else.
    ActivityBuilder &with(const std::function<void(Activity::Fields &)> &change) { return set(change); }

    Activity build() const { return Activity(m_fields); }
    operator Activity() const { return build(); }

private:
    template <typename F>
    ActivityBuilder &set(F &&change) {
        change(m_fields);
        return *this;
    }
    static QDate timeDay(const Activity::Fields &f) { return (f.dueDate ? *f.dueDate : f.createdAt).date(); }

    Activity::Fields m_fields;
};

inline ActivityBuilder anActivity() {
    return {};
}
