/*
 * Computes the first state of the activity detail form from an activity, a template or nothing;
 * today is passed in, so no clock is read. An existing activity goes through editState, which lays
 * one day's exception over the activity's own values. Otherwise createState starts from the form's
 * defaults and copies what a template offers. Both paths narrow stored 64-bit numbers to int and
 * split stored moments into a separate date and time. In editState the day must be resolved first,
 * because the exception and the completion are looked up for it.
 */
#include "features/activities/presentation/bloc/activity_detail_form_initial_state.h"

#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/entities/activity_recurrence.h"
#include "shared/utils/icon_names.h"

#include <algorithm>
#include <limits>

namespace ActivityDetailFormInitialState {

namespace {

// Takes the date as the moment itself carries it, with no time zone conversion; none stays none.
std::optional<QDate> dateOf(const std::optional<QDateTime> &moment) {
    return moment ? std::optional(moment->date()) : std::nullopt;
}
// Seconds and milliseconds are dropped, so 09:30:45 becomes 09:30.
std::optional<QTime> timeOf(const std::optional<QDateTime> &moment) {
    return moment ? std::optional(QTime(moment->time().hour(), moment->time().minute())) : std::nullopt;
}

// The form edits numbers of a person's scale; a stored one beyond them shows as the nearest it holds.
int formNumber(qint64 value) {
    // The clamp runs in 64 bits before the cast. Casting first would turn 3000000000 into a
    // negative number instead of 2147483647.
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
// None stays none, so the form can tell a missing number from a stored zero.
std::optional<int> formNumber(const std::optional<qint64> &value) {
    return value ? std::optional(formNumber(*value)) : std::nullopt;
}
// Days are 1 to 31; a stored number beyond any int is no day and is left out.
QList<int> formDays(const QList<qint64> &days) {
    QList<int> kept;
    // A day that fits an int comes back from formNumber unchanged, so equality means it fits: 12
    // is kept and 5000000000 is dropped. Order and duplicates stay as stored.
    for (qint64 day : days)
        if (day == formNumber(day)) kept.append(int(day));
    return kept;
}

ActivityDetailFormState createState(QDate today, const std::optional<QDateTime> &initialDueDate,
                                    std::optional<ActivityType> initialType,
                                    const std::optional<Activity> &seed) {
    ActivityDetailFormState state;
    state.selectedType = initialType.value_or(ActivityType::task);
    // The due date comes from the opener, not from the template, of which only the due time is
    // used, further down.
    state.selectedDueDate = dateOf(initialDueDate);
    // A series' start shows as "Today" when it has none: the form holds the day it shows.
    if (!state.selectedDueDate && seed && seed->periodicity() != ActivityPeriodicity::none)
        state.selectedDueDate = today;
    // Without a seed the fields keep the defaults of the state struct, such as an interval of 1.
    // Status, end date and parent are not taken from a seed, so a new activity starts as not
    // started and without a parent.
    if (seed) {
        const Activity &s = *seed;
        // A type the opener asked for wins over the template's.
        if (!initialType) state.selectedType = s.type();
        state.selectedPriority = s.priority();
        state.selectedPeriodicity = s.periodicity();
        state.repeatDays = formDays(s.repeatDays());
        state.repeatInterval = formNumber(s.repeatInterval());
        state.repeatEndDate = dateOf(s.repeatEndDate());
        state.repeatCount = formNumber(s.repeatCount());
        state.monthlyPattern = s.monthlyPattern();
        state.weekOfMonth = formNumber(s.weekOfMonth());
        state.endMode = endModeOf(s);
        state.selectedEndTime = timeOf(s.endTime());
        state.selectedTagIds = s.tagIds();
        state.selectedKnowledgeItemIds = s.knowledgeItemIds();
        state.relatedActivityIds = s.relatedActivityIds();
        state.selectedIcon = IconNames::iconFromName(s.iconName());
        state.selectedColorValue = s.colorValue();
        state.pinnedToTimeline = s.pinnedToTimeline();
        state.showOnTimeline = s.showOnTimeline();
        state.showInList = s.showInList();
        state.showInCategories = s.showInCategories();
        state.notificationMinutesBefore = formNumber(s.notificationMinutesBefore());
    }
    // The time the user clicked beats the template's.
    state.selectedDueTime = initialDueDate ? timeOf(initialDueDate)
                            : seed         ? timeOf(seed->dueTime())
                                           : std::nullopt;
    return state;
}

ActivityDetailFormState editState(const QList<ActivityException> &exceptions, QDate today,
                                  const std::optional<QDateTime> &initialDueDate, const Activity &activity) {
    // With no day from the opener this looks ahead: an activity that occurs on Fridays, opened on
    // a Wednesday, is edited for the day at offset 2.
    const QDate day = resolveOccurrenceDate(activity, initialDueDate, today);
    const ActivityException *exception = ActivityExceptionList::findForActivity(exceptions, activity, day);

    ActivityDetailFormState state;
    // An override counts only when it is set, so an exception that changes just the time leaves
    // the type at the activity's. The fields down to the notification follow the same pattern.
    state.selectedType =
        exception && exception->overrideType() ? *exception->overrideType() : activity.type();
    state.selectedPriority =
        exception && exception->overridePriority() ? *exception->overridePriority() : activity.priority();
    state.selectedIcon = IconNames::iconFromName(exception && exception->overrideIconName()
                                                     ? std::optional(*exception->overrideIconName())
                                                     : activity.iconName());
    state.selectedColorValue = exception && exception->overrideColorValue()
                                   ? std::optional(*exception->overrideColorValue())
                                   : activity.colorValue();
    state.selectedTagIds =
        exception && exception->overrideTagIds() ? *exception->overrideTagIds() : activity.tagIds();
    state.selectedKnowledgeItemIds = exception && exception->overrideKnowledgeItemIds()
                                         ? *exception->overrideKnowledgeItemIds()
                                         : activity.knowledgeItemIds();
    // Start and end have separate overrides, so one may come from the exception and the other from
    // the activity.
    state.selectedDueTime =
        timeOf(exception && exception->overrideDueTime() ? exception->overrideDueTime() : activity.dueTime());
    state.selectedEndTime =
        timeOf(exception && exception->overrideEndTime() ? exception->overrideEndTime() : activity.endTime());
    state.notificationMinutesBefore = formNumber(exception && exception->overrideNotificationMinutesBefore()
                                                     ? exception->overrideNotificationMinutesBefore()
                                                     : activity.notificationMinutesBefore());

    // A completion of this day outranks the exception's status, which in turn outranks the
    // activity's own.
    if (ActivityCompletion::isActivityCompleted(activity, day)) {
        state.selectedStatus = ActivityStatus::completed;
    } else if (exception && exception->overrideStatus()) {
        state.selectedStatus = *exception->overrideStatus();
    } else {
        // The status of a recurring activity does not speak for a single day, so an occurrence
        // neither completed nor overridden shows as not started.
        state.selectedStatus = activity.isRecurring() ? ActivityStatus::notStarted : activity.status();
    }

    // From here on the values belong to the whole activity and are read from it even when the day
    // has an exception.
    state.selectedPeriodicity = activity.periodicity();
    state.repeatDays = formDays(activity.repeatDays());
    state.repeatInterval = formNumber(activity.repeatInterval());
    state.repeatEndDate = dateOf(activity.repeatEndDate());
    state.repeatCount = formNumber(activity.repeatCount());
    state.monthlyPattern = activity.monthlyPattern();
    state.weekOfMonth = formNumber(activity.weekOfMonth());
    // This is the activity's own due date, not the day resolved above; the two differ when a later
    // occurrence of a series is opened.
    state.selectedDueDate = dateOf(activity.dueDate());
    state.selectedEndDate = dateOf(activity.endDate());
    state.parentActivityId = activity.parentActivityId();
    state.relatedActivityIds = activity.relatedActivityIds();
    state.pinnedToTimeline = activity.pinnedToTimeline();
    state.showOnTimeline = activity.showOnTimeline();
    state.showInList = activity.showInList();
    state.showInCategories = activity.showInCategories();
    // The activity does not tell the unit, so the form opens in weeks whatever the periodicity.
    state.customUnit = ActivityDetailCustomUnit::weeks;
    state.endMode = endModeOf(activity);
    return state;
}

} // namespace

// The count is tested first, so an activity with both a count and an end date shows as ending
// after the count.
ActivityDetailEndMode endModeOf(const Activity &activity) {
    if (activity.repeatCount()) return ActivityDetailEndMode::afterCount;
    if (activity.repeatEndDate()) return ActivityDetailEndMode::byDate;
    return ActivityDetailEndMode::never;
}

QDate resolveOccurrenceDate(const Activity &activity, const std::optional<QDateTime> &initialDueDate,
                            QDate today) {
    // The opener's day is taken as it is, without asking whether the activity occurs on it.
    if (initialDueDate) return initialDueDate->date();
    // Calendar days, so a clock change between today and the occurrence cannot shift it.
    for (int offset = 0; offset <= 365; ++offset) {
        // Both bounds count, so 366 days are tested, starting with today at offset 0. An activity
        // that next occurs 400 days ahead falls through to today.
        const QDate day = today.addDays(offset);
        if (ActivityRecurrence::occursOnDay(activity, day)) return day;
    }
    return today;
}

ActivityDetailFormState build(const QList<ActivityException> &exceptions, QDate today,
                              const std::optional<QDateTime> &initialDueDate,
                              std::optional<ActivityType> initialType,
                              const std::optional<Activity> &activity, const std::optional<Activity> &seed) {
    // An existing activity takes precedence: the seed and the initial type are then ignored. The
    // exceptions matter on this path alone.
    if (activity) return editState(exceptions, today, initialDueDate, *activity);
    return createState(today, initialDueDate, initialType, seed);
}

} // namespace ActivityDetailFormInitialState
