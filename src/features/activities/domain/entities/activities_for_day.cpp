#include "features/activities/domain/entities/activities_for_day.h"

#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/entities/activity_recurrence.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace {

using ActivityRecurrence::DayFacts;
using ActivityRecurrence::SeriesFacts;

constexpr size_t kMinutesPerDay = 24 * 60;
constexpr int kDefaultDurationMinutes = 30;
constexpr qint64 kMSecsPerDay = 24 * 60 * 60 * 1000;

int minuteOfDay(const QDateTime &dateTime) {
    const QTime time = localTimeOfDay(dateTime);
    return time.hour() * 60 + time.minute();
}

// The days asked about, with their calendar facts worked out once. Days are named by their offset
// from the first.
class DayRange {
public:
    DayRange(QDate first, int count) : m_first(first) {
        m_days.reserve(size_t(count));
        for (int offset = 0; offset < count; ++offset)
            m_days.emplace_back(first.addDays(offset));
    }

    int size() const { return int(m_days.size()); }
    const DayFacts &operator[](int offset) const { return m_days[size_t(offset)]; }

    // The offset of `day`, none when it is not a day of the range.
    std::optional<int> offsetOf(QDate day) const {
        if (!day.isValid()) return std::nullopt;
        const qint64 offset = day.toJulianDay() - m_first.toJulianDay();
        if (offset < 0 || offset >= size()) return std::nullopt;
        return int(offset);
    }

private:
    QDate m_first;
    std::vector<DayFacts> m_days;
};

// Per series, the days of the range on which its occurrence is deleted (by the exception that
// applies to it). Over a day or a few, few series have any, so a 64-bit filter over the last two
// characters of the id answers most lookups without hashing it (hashing every shown series' id
// costs a fifth of a single day's list).
class DeletedOccurrences {
public:
    DeletedOccurrences(const QList<ActivityException> &exceptions, const DayRange &days) {
        QList<ActivityException> inRange;
        for (const ActivityException &exception : exceptions) {
            if (days.offsetOf(calendarDay(exception.originalDate()))) inRange.append(exception);
        }
        for (const ActivityException &exception : ActivityExceptionList::inEffect(inRange)) {
            if (!exception.isDeleted()) continue;
            m_filter |= bitOf(exception.seriesId());
            m_daysBySeries[exception.seriesId()].push_back(
                *days.offsetOf(calendarDay(exception.originalDate())));
        }
    }

    // The days of the series' deleted occurrences, in no particular order.
    const std::vector<int> *daysOf(const QString &seriesId) const {
        if (!(m_filter & bitOf(seriesId))) return nullptr;
        const auto found = m_daysBySeries.constFind(seriesId);
        return found == m_daysBySeries.cend() ? nullptr : &*found;
    }

private:
    static quint64 bitOf(const QString &id) {
        const qsizetype n = id.size();
        const unsigned mix =
            n < 2 ? unsigned(n) : id[n - 1].unicode() * 31U + id[n - 2].unicode() + unsigned(n);
        return quint64{1} << (mix & 63U);
    }

    quint64 m_filter = 0;
    QHash<QString, std::vector<int>> m_daysBySeries;
};

// Removes `offset` from the ascending `days` when it is there.
void removeDay(std::vector<int> &days, std::optional<int> offset) {
    if (!offset) return;
    const auto found = std::ranges::lower_bound(days, *offset);
    if (found != days.end() && *found == *offset) days.erase(found);
}

// The days of the range whose list shows `activity`, ascending, into `shown`. Every fact of the
// activity is read once for all the days.
void collectShownDays(const Activity &activity, const DayRange &days, const DeletedOccurrences &deleted,
                      std::vector<int> &shown) {
    shown.clear();
    if (!activity.showOnTimeline() || activity.status() == ActivityStatus::completed) return;
    if (!activity.isRecurring()) {
        const auto span = ActivityDateRange::oneOffSpan(activity);
        if (!span) return;
        for (int offset = 0; offset < days.size(); ++offset) {
            if (span->first <= days[offset].date && days[offset].date <= span->second)
                shown.push_back(offset);
        }
        return;
    }

    const SeriesFacts series(activity);
    for (int offset = 0; offset < days.size(); ++offset) {
        if (ActivityRecurrence::occursOnDay(series, days[offset])) shown.push_back(offset);
    }
    if (shown.empty()) return;

    // Completions and deleted occurrences are looked up only for series that occur in the range.
    for (const QDateTime &completed : ActivityCompletion::completionDates(activity))
        removeDay(shown, days.offsetOf(calendarDay(completed)));
    if (const std::vector<int> *deletedDays = deleted.daysOf(activity.seriesId())) {
        for (int offset : *deletedDays)
            removeDay(shown, offset);
    }
}

// Sort key of a timed entry. Turning a local creation time into an instant asks the system's zone
// rules, which is slow, so it is done only for creation times within two days of each other on
// the local clock: further apart, no difference of zone offsets (at most 26 hours) can swap them.
class TimedKey {
public:
    explicit TimedKey(const Activity &activity)
        : m_minute(minuteOfDay(*activity.dueTime())), m_createdAt(&activity.createdAt()) {
        if (m_createdAt->timeSpec() == Qt::LocalTime) {
            m_localMSecs =
                m_createdAt->date().toJulianDay() * kMSecsPerDay + m_createdAt->time().msecsSinceStartOfDay();
        }
    }

    int minute() const { return m_minute; }

    // By minute of the day, then by creation time; false for equal keys.
    bool isBefore(const TimedKey &other) const {
        if (m_minute != other.m_minute) return m_minute < other.m_minute;
        if (m_localMSecs && other.m_localMSecs &&
            std::abs(*m_localMSecs - *other.m_localMSecs) > 2 * kMSecsPerDay) {
            return *m_localMSecs < *other.m_localMSecs;
        }
        return instant() < other.instant();
    }

private:
    qint64 instant() const {
        if (!m_instant) m_instant = m_createdAt->toMSecsSinceEpoch();
        return *m_instant;
    }

    int m_minute;
    const QDateTime *m_createdAt;
    std::optional<qint64> m_localMSecs;
    mutable std::optional<qint64> m_instant;
};

// An activity that some day of the range shows, with its sort key once one is needed.
struct ShownActivity {
    const Activity *activity;
    std::optional<TimedKey> key;
};

// An entry that `map` passed through unchanged shares its source's fields, so the source's key,
// worked out once, serves it on every day; other entries get a key of their own for the day.
const TimedKey &keyOf(ShownActivity &source, const Activity &entry, std::deque<TimedKey> &keysOfDay) {
    if (&entry.fields() != &source.activity->fields()) return keysOfDay.emplace_back(entry);
    if (!source.key) source.key.emplace(entry);
    return *source.key;
}

struct TimedEntry {
    const TimedKey *key;
    size_t position; // in input order: keeps equal keys stable
};

// Positions of `timed` in ascending order. Counting by minute of the day places most entries
// at once; only the entries of one minute are compared by creation time.
std::vector<size_t> sortedByTime(const std::vector<TimedEntry> &timed) {
    std::array<size_t, kMinutesPerDay + 1> bucketStart{};
    for (const TimedEntry &entry : timed)
        ++bucketStart[size_t(entry.key->minute()) + 1];
    for (size_t minute = 1; minute <= kMinutesPerDay; ++minute)
        bucketStart[minute] += bucketStart[minute - 1];
    std::vector<size_t> order(timed.size());
    std::array<size_t, kMinutesPerDay> next{};
    std::copy_n(bucketStart.begin(), kMinutesPerDay, next.begin());
    for (size_t index = 0; index < timed.size(); ++index) {
        order[next[size_t(timed[index].key->minute())]++] = index;
    }
    const auto before = [&](size_t a, size_t b) {
        const TimedEntry &x = timed[a];
        const TimedEntry &y = timed[b];
        if (x.key->isBefore(*y.key)) return true;
        return !y.key->isBefore(*x.key) && x.position < y.position;
    };
    for (size_t minute = 0; minute < kMinutesPerDay; ++minute) {
        const auto first = order.begin() + qsizetype(bucketStart[minute]);
        const auto last = order.begin() + qsizetype(bucketStart[minute + 1]);
        if (last - first > 1) std::sort(first, last, before);
    }
    return order;
}

// Holds what `map` returns without moving it: the result is built right in place.
struct Mapped {
    Mapped(const std::function<Activity(const Activity &, QDate)> &map, const Activity &activity, QDate day)
        : value(map(activity, day)) {}
    Activity value;
};

// One day's list from its activities, given as positions in `shown` in input order.
QList<Activity> dayList(std::vector<ShownActivity> &shown, const std::vector<size_t> &onDay, QDate day,
                        const std::function<Activity(const Activity &, QDate)> &map) {
    std::vector<Mapped> mapped;
    mapped.reserve(onDay.size());
    for (size_t source : onDay)
        mapped.emplace_back(map, *shown[source].activity, day);

    // Untimed entries cannot be placed among the timed ones, so they lead in their given order.
    std::deque<TimedKey> keysOfDay; // keeps its keys in place as it grows
    std::vector<TimedEntry> timed;
    timed.reserve(mapped.size());
    QList<Activity> result;
    result.reserve(qsizetype(mapped.size()));
    for (size_t position = 0; position < mapped.size(); ++position) {
        Activity &entry = mapped[position].value;
        if (entry.dueTime()) {
            timed.push_back({&keyOf(shown[onDay[position]], entry, keysOfDay), position});
        } else {
            result.append(std::move(entry));
        }
    }
    for (size_t index : sortedByTime(timed))
        result.append(std::move(mapped[timed[index].position].value));
    return result;
}

} // namespace

QList<Activity> activitiesForDay(const QList<Activity> &activities,
                                 const QList<ActivityException> &exceptions, QDate day,
                                 const std::function<Activity(const Activity &)> &map) {
    const auto mapOfDay = [&map](const Activity &activity, QDate) { return map(activity); };
    return activitiesForDays(activities, exceptions, day, 1, mapOfDay).first();
}

QList<QList<Activity>> activitiesForDays(const QList<Activity> &activities,
                                         const QList<ActivityException> &exceptions, QDate first,
                                         int dayCount,
                                         const std::function<Activity(const Activity &, QDate)> &map) {
    QList<QList<Activity>> lists(std::max(dayCount, 0));
    if (!first.isValid()) return lists;
    const DayRange days(first, int(lists.size()));
    const DeletedOccurrences deleted(exceptions, days);

    // Activity by activity, so each one's fields are read once; each day collects its activities
    // in input order.
    std::vector<ShownActivity> shown;
    std::vector<std::vector<size_t>> onDay(size_t(days.size()));
    std::vector<int> shownDays;
    for (const Activity &activity : activities) {
        collectShownDays(activity, days, deleted, shownDays);
        if (shownDays.empty()) continue;
        for (int offset : shownDays)
            onDay[size_t(offset)].push_back(shown.size());
        shown.push_back({&activity, std::nullopt});
    }

    for (int offset = 0; offset < days.size(); ++offset)
        lists[offset] = dayList(shown, onDay[size_t(offset)], days[offset].date, map);
    return lists;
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
