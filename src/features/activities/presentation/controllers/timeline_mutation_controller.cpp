/*
 * Turns a block's new start and end into events for the activities bloc. A change that alters
 * nothing ends at once. A plain one-off is updated directly, an occurrence dropped on another day
 * becomes its own activity, and a same-day change of a series first asks for its scope. Series
 * edits are computed by the planning functions from the bloc's current state, and the code here
 * sends what they return. Timed one-off children follow their parent by the same wall-clock shift,
 * except when an occurrence leaves its day.
 */
#include "features/activities/presentation/controllers/timeline_mutation_controller.h"

#include "core/clock/clock.h"
#include "core/utils/calendar_day.h"
#include "core/utils/wall_clock.h"
#include "features/activities/domain/series/move_occurrence_plan.h"
#include "features/activities/domain/series/occurrence_time_plan.h"
#include "features/activities/domain/series/this_and_following_plan.h"
#include "features/activities/domain/series/time_anchor.h"
#include "features/activities/presentation/bloc/activities_bloc.h"

namespace {

// Seconds are dropped, so the result lies between 0 and 1439 and two moments within the same
// minute count as equal.
int minuteOfDay(const QDateTime &moment) {
    const QTime time = localTimeOfDay(moment);
    return time.hour() * 60 + time.minute();
}

// Rounds towards negative infinity, where C++ division rounds towards zero. For -30 minutes, -30 /
// 1440 is 0 with a remainder of opposite sign, so the result is -1: the previous day.
int floorDiv(int a, int b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// The due date wins over the day of the due time. With neither set the result is an invalid QDate,
// which callers must test for.
QDate startDayOf(const Activity &activity) {
    if (activity.dueDate()) return calendarDay(*activity.dueDate());
    return activity.dueTime() ? calendarDay(*activity.dueTime()) : QDate();
}

} // namespace

// Days and minutes are measured separately, so their signs can differ: Monday 23:00 to Tuesday
// 01:00 gives 1 day and -1320 minutes, not 120 minutes. Only both parts together describe the
// move.
TimeShift TimeShift::between(const QDateTime &from, const QDateTime &to) {
    return {int(calendarDay(from).daysTo(calendarDay(to))), minuteOfDay(to) - minuteOfDay(from)};
}

// The minutes may push the time past midnight either way. One day and -1320 minutes applied to
// Monday 10:00 gives total = -720, carry = -1 and inDay = 720, so the day parts cancel out and the
// result is Monday 12:00.
QDateTime TimeShift::applyTo(const QDateTime &moment) const {
    const int total = minuteOfDay(moment) + minutes;
    const int carry = floorDiv(total, 24 * 60);
    const int inDay = total - carry * 24 * 60;
    // The seconds of the moment survive the shift, though the shift itself is counted in whole
    // minutes.
    return localDateTime(calendarDay(moment).addDays(days + carry),
                         QTime(inDay / 60, inDay % 60, localTimeOfDay(moment).second()));
}

// The host, the bloc and the clock are held by reference and must outlive this controller.
TimelineMutationController::TimelineMutationController(TimelineMutationHost &host, ActivitiesBloc &bloc,
                                                       const Clock &clock, ScopePrompt askScope,
                                                       IdGenerator newId, QObject *parent)
    : QObject(parent), m_host(host), m_bloc(bloc), m_clock(clock), m_askScope(std::move(askScope)),
      m_newId(std::move(newId)) {}

Activity TimelineMutationController::movedOneOff(const Activity &activity, const QDateTime &newDue,
                                                 const std::optional<QDateTime> &newEnd,
                                                 const QDateTime &now) {
    Activity::Fields f = activity.fields();
    // A span of several days moves whole, or a start past its end day would hide it everywhere.
    if (f.endDate) {
        // Read from the untouched activity, before the due fields below are overwritten. Without a
        // valid start day there is no distance to measure, and the end date stays as it is.
        const QDate oldStart = startDayOf(activity);
        if (oldStart.isValid()) {
            // Starting on the 3rd, ending on the 5th and moved to the 6th gives 3 days, so the
            // span ends on the 8th.
            const qint64 days = oldStart.daysTo(newDue.date());
            f.endDate = localDateTime(calendarDay(*f.endDate).addDays(days), localTimeOfDay(*f.endDate));
        }
    }
    f.dueTime = newDue;
    f.dueDate = newDue.date().startOfDay();
    // An absent `newEnd` clears the end time; it doesn't keep the old one.
    f.endTime = newEnd;
    f.updatedAt = now;
    return Activity(std::move(f));
}

bool TimelineMutationController::isUnchanged(const Activity &activity, const QDateTime &newDue,
                                             const std::optional<QDateTime> &newEnd, QDate occurrenceDay) {
    // Giving a time to an untimed activity is always a change.
    if (!activity.dueTime()) return false;
    if (isPlainOneOff(activity)) return activity.dueTime() == newDue && activity.endTime() == newEnd;
    // An occurrence stands on its own day, its end as far from its start on the wall clock as the
    // series' end, as the views draw it.
    const QTime time = localTimeOfDay(*activity.dueTime());
    // The due time of a series carries the date of the series, not of this occurrence, so
    // comparing it directly would report a change on other days. A 09:00 to 10:30 series is
    // instead placed on `occurrenceDay` with its 90 minutes.
    const WallClock::Span shown =
        WallClock::span(occurrenceDay, QTime(time.hour(), time.minute()),
                        WallClock::minutesBetween(activity.dueTime(), activity.endTime()));
    return shown.start == newDue && shown.end == newEnd;
}

// The arguments are taken by value because the coroutine still uses them after it was suspended at
// the prompt, when the caller's objects may be gone.
QCoro::Task<> TimelineMutationController::changeActivityTime(Activity activity, QDateTime newDue,
                                                             std::optional<QDateTime> newEnd,
                                                             QDate occurrenceDay) {
    // Nothing to ask about and nothing to write: a series would otherwise prompt for no change.
    if (isUnchanged(activity, newDue, newEnd, occurrenceDay)) co_return;
    const QDate newDate = newDue.date();
    const bool movedToOtherDay = newDate != occurrenceDay;
    // Measured from the occurrence's own day, since the stored date of a series may lie weeks
    // away. Going from 09:00 to 10:30 on that day gives 0 days and 90 minutes. Without an old time
    // the shift is zero and the children stay.
    const TimeShift shift =
        activity.dueTime()
            ? TimeShift::between(TimeAnchor::anchorToDate(localTimeOfDay(*activity.dueTime()), occurrenceDay),
                                 newDue)
            : TimeShift{};

    if (isPlainOneOff(activity)) {
        if (!isShown()) co_return;
        m_bloc.add(UpdateActivityEvent{
            {.before = activity, .after = movedOneOff(activity, newDue, newEnd, m_clock.now())}});
        shiftActivityChildren(activity.id(), shift);
        m_host.onTimelineRefresh();
        co_return;
    }
    if (movedToOtherDay) {
        // A move to another day is always this occurrence alone; its children stay.
        moveThisRecurringOccurrence(activity, occurrenceDay, newDue, newEnd, newDate);
        co_return;
    }
    if (!isShown()) co_return;

    // Taken before suspending, because the controller can be destroyed while the prompt is open.
    // `self` has to be tested first afterwards: isShown() already reads a member. No choice means
    // nothing is written.
    const auto self = m_lifetime.watch();
    const std::optional<ActivitySeriesEditChoice> choice = co_await m_askScope();
    if (!self || !isShown() || !choice) co_return;

    if (*choice == ActivitySeriesEditChoice::thisOnly) {
        updateRecurringOccurrenceTime(activity, occurrenceDay, newDue, newEnd);
        if (isShown()) shiftActivityChildren(activity.id(), shift);
        co_return;
    }
    applyThisAndFollowing(activity, occurrenceDay, newDue, newEnd);
    if (isShown()) shiftActivityChildren(activity.id(), shift);
    m_host.onTimelineRefresh();
}

// The children are left alone here: without a new start there is no shift to pass on to them.
QCoro::Task<> TimelineMutationController::removeOccurrenceTime(Activity activity, QDate occurrenceDay) {
    if (!activity.dueTime() && !activity.endTime()) co_return;
    if (!isShown()) co_return;
    const auto self = m_lifetime.watch();
    const std::optional<ActivitySeriesEditChoice> choice = co_await m_askScope();
    if (!self || !isShown() || !choice) co_return;
    if (*choice == ActivitySeriesEditChoice::thisOnly) {
        // The occurrence "moves" to the day it is already on, which detaches it from the series
        // without times.
        moveThisRecurringOccurrence(activity, occurrenceDay, std::nullopt, std::nullopt, occurrenceDay);
        co_return;
    }
    applyThisAndFollowing(activity, occurrenceDay, std::nullopt, std::nullopt);
    m_host.onTimelineRefresh();
}

void TimelineMutationController::applyThisAndFollowing(const Activity &activity, QDate occurrenceDay,
                                                       const std::optional<QDateTime> &newDue,
                                                       const std::optional<QDateTime> &newEnd) {
    // Held as a separate list, so the plan is built on one snapshot before the events below change
    // the state.
    const QList<Activity> loaded = loadedActivities(m_bloc.state());
    const Activity row = loadedCopyOf(loaded, activity.id(), activity);
    const QDateTime now = m_clock.now();
    // The reset flags state explicitly that a time is to be removed. The end is also reset when
    // only the start is absent, so no end remains without a start.
    const Activity retimed = row.copyWith({.dueTime = newDue,
                                           .endTime = newEnd,
                                           .updatedAt = now,
                                           .resetDueTime = !newDue,
                                           .resetEndTime = !newDue || !newEnd});
    const ThisAndFollowingPlan plan = planChangeThisAndFollowing(
        row, {.before = row, .after = retimed}, loaded, loadedExceptions(m_bloc.state()), occurrenceDay,
        {.times = true}, std::nullopt, m_newId, now);
    // The plan is complete before the first event goes out. Exceptions are sent first, then the
    // activity edits, and last the added member, if the plan has one.
    for (const ActivityExceptionEdit &edit : plan.exceptionEdits)
        m_bloc.add(SaveActivityExceptionEvent{edit});
    for (const ActivityEdit &edit : plan.activityEdits)
        m_bloc.add(UpdateActivityEvent{edit});
    if (plan.addedMember) m_bloc.add(AddActivityEvent{*plan.addedMember});
}

// Writes only the override of this one day. Shifting the children is left to the caller.
void TimelineMutationController::updateRecurringOccurrenceTime(const Activity &activity, QDate day,
                                                               const QDateTime &newDue,
                                                               const std::optional<QDateTime> &newEnd) {
    ActivityExceptionEdit edit = planUpdateRecurringOccurrenceTime(
        activity, loadedExceptions(m_bloc.state()), day, newDue, newEnd, m_newId, m_clock.now());
    if (isShown()) m_bloc.add(SaveActivityExceptionEvent{std::move(edit)});
}

void TimelineMutationController::moveThisRecurringOccurrence(const Activity &activity, QDate fromDay,
                                                             const std::optional<QDateTime> &newDue,
                                                             const std::optional<QDateTime> &newEnd,
                                                             QDate newDay) {
    // `newDay` is passed separately because `newDue` may be absent. It comes before the times and
    // `fromDay` comes last; both are QDate, so swapping them would still compile.
    const MoveOccurrencePlan plan = planMoveThisRecurringOccurrence(
        activity, loadedExceptions(m_bloc.state()), newDay, newDue, newEnd, m_newId, m_clock.now(), fromDay);
    for (const ActivityExceptionEdit &edit : plan.exceptionsToSave)
        m_bloc.add(SaveActivityExceptionEvent{edit});
    if (!isShown()) return;
    m_bloc.add(AddActivityEvent{plan.movedActivity});
    m_host.onTimelineRefresh();
}

// Reaches direct children only, not their own children. Recurring children, children without a
// start time and those in `excludeIds` stay where they are.
void TimelineMutationController::shiftActivityChildren(const QString &parentId, const TimeShift &shift,
                                                       const QSet<QString> &excludeIds) {
    // A zero shift would otherwise rewrite every child with nothing but a new `updatedAt`.
    if (shift.isZero() || !std::holds_alternative<ActivitiesLoaded>(m_bloc.state())) return;
    const QDateTime now = m_clock.now();
    QList<ActivityEdit> moved;
    for (const Activity &child : loadedActivities(m_bloc.state())) {
        if (child.parentActivityId() != parentId || excludeIds.contains(child.id()) ||
            !isPlainOneOff(child) || !child.dueTime())
            continue;
        // The end takes the same shift as the start: a child from 14:00 to 15:00 moved by 90
        // minutes runs from 15:30 to 16:30. A child without an end stays without one.
        const std::optional<QDateTime> end =
            child.endTime() ? std::optional(shift.applyTo(*child.endTime())) : std::nullopt;
        moved.append(
            {.before = child, .after = movedOneOff(child, shift.applyTo(*child.dueTime()), end, now)});
    }
    // All children go out in one batch event, and none is sent when no child qualified.
    if (!moved.isEmpty()) m_bloc.add(BatchUpdateActivitiesEvent{std::move(moved)});
}
