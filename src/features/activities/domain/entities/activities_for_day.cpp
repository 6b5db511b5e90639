#include "features/activities/domain/entities/activities_for_day.h"

#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "features/activities/domain/entities/activity_recurrence.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr size_t kMinutesPerDay = 24 * 60;
constexpr int kDefaultDurationMinutes = 30;
constexpr qint64 kMSecsPerDay = 24 * 60 * 60 * 1000;

int minuteOfDay(const QDateTime &dateTime) {
    const QTime time = localTimeOfDay(dateTime);
    return time.hour() * 60 + time.minute();
}

// The series whose occurrence on the day is deleted. Most activities are not among them, so a
// 64-bit filter over the last two characters answers most lookups without hashing the id.
class SeriesSet {
public:
    void insert(const QString &seriesId) {
        m_filter |= bitOf(seriesId);
        m_ids.insert(seriesId);
    }
    bool contains(const QString &seriesId) const {
        return (m_filter & bitOf(seriesId)) && m_ids.contains(seriesId);
    }

private:
    static quint64 bitOf(const QString &id) {
        const qsizetype n = id.size();
        const unsigned mix =
            n < 2 ? unsigned(n) : id[n - 1].unicode() * 31U + id[n - 2].unicode() + unsigned(n);
        return quint64{1} << (mix & 63U);
    }
    quint64 m_filter = 0;
    QSet<QString> m_ids;
};

bool isShownOn(const Activity &activity, const ActivityRecurrence::DayFacts &day,
               const SeriesSet &deletedOnDay) {
    if (!activity.showOnTimeline() || activity.status() == ActivityStatus::completed) return false;
    if (!activity.isRecurring()) return ActivityDateRange::spansDay(activity, day.date);
    return ActivityRecurrence::occursOnDay(activity, day) &&
           !ActivityCompletion::isCompletedOnDay(activity, day.date) &&
           !deletedOnDay.contains(activity.seriesId());
}

// Sort key of a timed entry. Turning a local creation time into an instant asks the system's zone
// rules, which is slow, so it is done only for creation times within two days of each other on
// the local clock: further apart, no difference of zone offsets (at most 26 hours) can swap them.
struct TimedKey {
    explicit TimedKey(const Activity &activity, size_t position)
        : minute(minuteOfDay(*activity.dueTime())), createdAt(&activity.createdAt()), index(position) {
        if (createdAt->timeSpec() == Qt::LocalTime) {
            localMSecs =
                createdAt->date().toJulianDay() * kMSecsPerDay + createdAt->time().msecsSinceStartOfDay();
        }
    }

    qint64 instant() const {
        if (!instantMSecs) instantMSecs = createdAt->toMSecsSinceEpoch();
        return *instantMSecs;
    }

    bool operator<(const TimedKey &other) const {
        if (minute != other.minute) return minute < other.minute;
        if (localMSecs && other.localMSecs && std::abs(*localMSecs - *other.localMSecs) > 2 * kMSecsPerDay) {
            return *localMSecs < *other.localMSecs;
        }
        if (instant() != other.instant()) return instant() < other.instant();
        return index < other.index;
    }

    int minute;
    const QDateTime *createdAt;
    size_t index;
    std::optional<qint64> localMSecs;
    mutable std::optional<qint64> instantMSecs;
};

// Positions of `timed` in ascending order. Counting by minute of the day places most entries
// at once; only the entries of one minute are compared by creation time.
std::vector<size_t> sortedByTime(const std::vector<TimedKey> &timed) {
    std::array<size_t, kMinutesPerDay + 1> bucketStart{};
    for (const TimedKey &key : timed)
        ++bucketStart[size_t(key.minute) + 1];
    for (size_t minute = 1; minute <= kMinutesPerDay; ++minute)
        bucketStart[minute] += bucketStart[minute - 1];
    std::vector<size_t> order(timed.size());
    std::array<size_t, kMinutesPerDay> next{};
    std::copy_n(bucketStart.begin(), kMinutesPerDay, next.begin());
    for (size_t position = 0; position < timed.size(); ++position) {
        order[next[size_t(timed[position].minute)]++] = position;
    }
    for (size_t minute = 0; minute < kMinutesPerDay; ++minute) {
        const auto first = order.begin() + qsizetype(bucketStart[minute]);
        const auto last = order.begin() + qsizetype(bucketStart[minute + 1]);
        if (last - first > 1) std::sort(first, last, [&](size_t a, size_t b) { return timed[a] < timed[b]; });
    }
    return order;
}

// Holds what `map` returns without moving it: the result is built right in place.
struct Mapped {
    Mapped(const std::function<Activity(const Activity &)> &map, const Activity &activity)
        : value(map(activity)) {}
    Activity value;
};

} // namespace

QList<Activity> activitiesForDay(const QList<Activity> &activities,
                                 const QList<ActivityException> &exceptions, QDate day,
                                 const std::function<Activity(const Activity &)> &map) {
    // One pass over the exceptions instead of one lookup per activity.
    SeriesSet deletedOnDay;
    for (const ActivityException &exception : exceptions) {
        if (exception.isDeleted() && calendarDay(exception.originalDate()) == day) {
            deletedOnDay.insert(exception.seriesId());
        }
    }

    const ActivityRecurrence::DayFacts facts(day);
    std::vector<const Activity *> taken;
    taken.reserve(size_t(activities.size()));
    for (const Activity &activity : activities) {
        if (isShownOn(activity, facts, deletedOnDay)) taken.push_back(&activity);
    }
    std::vector<Mapped> shown;
    shown.reserve(taken.size());
    for (const Activity *activity : taken)
        shown.emplace_back(map, *activity);

    // Untimed entries cannot be placed among the timed ones, so they lead in their given order; the
    // index keeps the order of equal times stable.
    std::vector<TimedKey> timed;
    timed.reserve(shown.size());
    QList<Activity> result;
    result.reserve(qsizetype(shown.size()));
    for (size_t index = 0; index < shown.size(); ++index) {
        Activity &activity = shown[index].value;
        if (activity.dueTime()) {
            timed.emplace_back(activity, index);
        } else {
            result.append(std::move(activity));
        }
    }
    for (size_t position : sortedByTime(timed))
        result.append(std::move(shown[timed[position].index].value));
    return result;
}

bool isActivityPast(const Activity &activity, QDate day, const QDateTime &now) {
    const QDate today = calendarDay(now);
    if (day != today) return day < today;
    const auto &dueTime = activity.dueTime();
    const auto &endTime = activity.endTime();
    if (!dueTime && !endTime) return false;
    const int endMinute = endTime ? minuteOfDay(*endTime)
                                  : (minuteOfDay(*dueTime) + kDefaultDurationMinutes) % int(kMinutesPerDay);
    // An end at or before the start runs past midnight. This holds for the default end too: an
    // activity at 23:45 ends at 00:15 of the next day, not of its own.
    const bool endsNextDay = dueTime && minuteOfDay(*dueTime) >= endMinute;
    const QDateTime endAt =
        atTimeOfDay(endsNextDay ? day.addDays(1) : day, QTime(endMinute / 60, endMinute % 60));
    return now > endAt;
}
