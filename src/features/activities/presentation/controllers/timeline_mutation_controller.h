#pragma once

#include "core/async/lifetime.h"

#include "features/activities/domain/entities/activity.h"
#include "features/activities/presentation/utils/id_generator.h"

#include <QDate>
#include <QObject>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class ActivitiesBloc;
class Clock;

// How far a block moved: whole calendar days, then wall-clock minutes, so that a move across a
// clock change keeps the time of day.
struct TimeShift {
    int days = 0;
    int minutes = 0;
    bool isZero() const { return days == 0 && minutes == 0; }
    // From `from` to `to`.
    static TimeShift between(const QDateTime &from, const QDateTime &to);
    QDateTime applyTo(const QDateTime &moment) const;
    bool operator==(const TimeShift &) const = default;
};

// What a time view lends the mutations: whether it is still shown, and its refresh.
class TimelineMutationHost {
public:
    virtual ~TimelineMutationHost() = default;
    virtual bool isTimelineShown() const = 0;
    virtual void onTimelineRefresh() = 0;
};

// Turns "the activity shown on day D now starts at S and ends at E" into the events of the
// activities state holder: a one-off update, one occurrence's override, the series' new time or
// a move of one occurrence to another day. Owned by its time view (its parent), so nothing is
// sent for a view that closed while the prompt was open. UI thread.
class TimelineMutationController final : public QObject {
    Q_OBJECT
public:
    using ScopePrompt = std::function<QCoro::Task<std::optional<ActivitySeriesEditChoice>>()>;

    TimelineMutationController(TimelineMutationHost &host, ActivitiesBloc &bloc, const Clock &clock,
                               ScopePrompt askScope, IdGenerator newId = randomUuid,
                               QObject *parent = nullptr);
    ~TimelineMutationController() override { m_lifetime.end(); }

    // Does nothing when the activity already has these times on that day.
    QCoro::Task<> changeActivityTime(Activity activity, QDateTime newDue, std::optional<QDateTime> newEnd,
                                     QDate occurrenceDay);
    // Takes the start and end time off an occurrence of a series, after the same prompt: only this
    // one (an occurrence cannot be without the series' time, so it leaves the series as an untimed
    // one-off on its day), or this one and the following. Nothing happens for an occurrence
    // without a time.
    QCoro::Task<> removeOccurrenceTime(Activity activity, QDate occurrenceDay);
    void updateRecurringOccurrenceTime(const Activity &activity, QDate day, const QDateTime &newDue,
                                       const std::optional<QDateTime> &newEnd);
    // An absent `newDue` leaves the moved copy without either time.
    void moveThisRecurringOccurrence(const Activity &activity, QDate fromDay,
                                     const std::optional<QDateTime> &newDue,
                                     const std::optional<QDateTime> &newEnd, QDate newDay);
    void shiftActivityChildren(const QString &parentId, const TimeShift &shift,
                               const QSet<QString> &excludeIds = {});

    // A plain one-off moved so that it starts at `newDue`: its multi-day span moves with it.
    static Activity movedOneOff(const Activity &activity, const QDateTime &newDue,
                                const std::optional<QDateTime> &newEnd, const QDateTime &now);
    static bool isPlainOneOff(const Activity &activity) {
        return !activity.rootSeriesId() && !activity.isRecurring();
    }
    // Whether the activity shown on `occurrenceDay` already starts at `newDue` and ends at `newEnd`.
    static bool isUnchanged(const Activity &activity, const QDateTime &newDue,
                            const std::optional<QDateTime> &newEnd, QDate occurrenceDay);

private:
    bool isShown() const { return m_host.isTimelineShown(); }
    // "This and following": the occurrences from `occurrenceDay` on take the times, those before
    // keep theirs and their own changes. An absent `newDue` takes both times off.
    void applyThisAndFollowing(const Activity &activity, QDate occurrenceDay,
                               const std::optional<QDateTime> &newDue,
                               const std::optional<QDateTime> &newEnd);

    TimelineMutationHost &m_host;
    ActivitiesBloc &m_bloc;
    const Clock &m_clock;
    ScopePrompt m_askScope;
    IdGenerator m_newId;
    Lifetime m_lifetime;
};
