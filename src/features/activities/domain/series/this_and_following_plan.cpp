/*
 * Works out the writes for a change to one occurrence and all that follow, and returns them as a
 * plan. When the row has occurrences before the split, it is ended there and a new series carries
 * the changed row on; otherwise the row is changed whole. Later rows of the same series then take
 * over the changed fields. Exceptions come last, because where they belong depends on whether a
 * new series was made: those on days it takes over are copied to it under its id, the others are
 * edited in place.
 */
#include "features/activities/domain/series/this_and_following_plan.h"

#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/entities/activity_recurrence.h"
#include "features/activities/domain/entities/edit_merge.h"
#include "features/activities/domain/series/series_split.h"

namespace {

// Either time differing is enough, since timesOnItsStart then hands the whole row to
// SeriesSplit::timesOn.
bool changesTimes(const ActivityEdit &change) {
    return change.before.dueTime() != change.after.dueTime() ||
           change.before.endTime() != change.after.endTime();
}

// Times that changed are kept on the row's own start day, wherever the change anchored them.
Activity timesOnItsStart(const Activity &row, const ActivityEdit &change) {
    if (!changesTimes(change)) return row;
    // A row without a start day has nothing to place its times on, so it comes back as it is.
    const std::optional<QDate> start = ActivityDateRange::startDay(row);
    return start ? SeriesSplit::timesOn(row, *start) : row;
}

// A later row of the series takes what an occurrence shows; its own rule and dates stay.
std::optional<Activity> laterRowChanged(const Activity &row, const ActivityEdit &change,
                                        const QDateTime &now) {
    using EditMerge::takeChange;
    using EditMerge::takeEntries;
    Activity::Fields f = row.fields();
    const Activity::Fields &b = change.before.fields();
    const Activity::Fields &a = change.after.fields();
    takeChange(f.title, b.title, a.title);
    takeChange(f.description, b.description, a.description);
    takeChange(f.type, b.type, a.type);
    takeChange(f.priority, b.priority, a.priority);
    takeChange(f.dueTime, b.dueTime, a.dueTime);
    takeChange(f.endTime, b.endTime, a.endTime);
    takeChange(f.iconName, b.iconName, a.iconName);
    takeEntries(f.tagIds, b.tagIds, a.tagIds);
    takeEntries(f.knowledgeItemIds, b.knowledgeItemIds, a.knowledgeItemIds);
    takeChange(f.colorValue, b.colorValue, a.colorValue);
    takeChange(f.notificationMinutesBefore, b.notificationMinutesBefore, a.notificationMinutesBefore);
    const Activity changed = timesOnItsStart(Activity(std::move(f)), change);
    // Compared before the stamp, so a row that already shows the new values gives no edit.
    if (changed == row) return std::nullopt;
    return changed.copyWith({.updatedAt = now});
}

// The series that carries the changed row from `start` on, with its own id and the row's
// completions from then; none when nothing of it is left there. It ends by date, as the row does.
std::optional<Activity> memberFrom(const Activity &changed, QDate start, const QString &id,
                                   const QDateTime &now) {
    std::optional<QDate> end =
        changed.repeatEndDate() ? std::optional(calendarDay(*changed.repeatEndDate())) : std::nullopt;
    // The earlier limit wins. With an end date of 31 March and a last counted day of 10 March the
    // end is 10 March; a start of 12 March then gives none, while a start of 10 March still gives
    // a series of that one day. With neither limit the series stays open.
    if (const std::optional<QDate> counted = SeriesSplit::lastCounted(changed))
        end = end ? std::min(*end, *counted) : *counted;
    if (end && *end < start) return std::nullopt;
    Activity::Fields f =
        SeriesSplit::placedOn(SeriesSplit::completionsOnly(changed, start, false), start).fields();
    f.id = id;
    // The exceptions handed over use the new id as their series id, so no root of the old series
    // may remain.
    f.rootSeriesId.reset();
    f.originalDueDate = startOfDay(start);
    f.repeatEndDate = end ? std::optional(startOfDay(*end)) : std::nullopt;
    // The count went into the end date above, which now carries both limits.
    f.repeatCount.reset();
    f.createdAt = now;
    f.updatedAt = now;
    f.isDeleted = false;
    f.version.reset();
    return Activity(std::move(f));
}

// Takes off the overrides whose flag is set. The status has no flag, so it stays even with
// ReplacedOverrides::all().
ActivityException withoutReplaced(const ActivityException &exception, const ReplacedOverrides &replaced) {
    ActivityException::Fields f = exception.fields();
    if (replaced.times) {
        f.overrideDueTime.reset();
        f.overrideEndTime.reset();
    }
    if (replaced.reminder) f.overrideNotificationMinutesBefore.reset();
    if (replaced.title) f.overrideTitle.reset();
    if (replaced.icon) f.overrideIconName.reset();
    if (replaced.description) f.overrideDescription.reset();
    if (replaced.type) f.overrideType.reset();
    if (replaced.priority) f.overridePriority.reset();
    if (replaced.colour) f.overrideColorValue.reset();
    if (replaced.tags) f.overrideTagIds.reset();
    if (replaced.knowledgeItems) f.overrideKnowledgeItemIds.reset();
    return ActivityException(std::move(f));
}

} // namespace

ThisAndFollowingPlan planChangeThisAndFollowing(const Activity &row, const ActivityEdit &change,
                                                const QList<Activity> &activities,
                                                const QList<ActivityException> &exceptions, QDate day,
                                                const ReplacedOverrides &replaced,
                                                std::optional<ActivityStatus> dayStatus,
                                                const std::function<QString()> &newId, const QDateTime &now) {
    ThisAndFollowingPlan plan;
    const QString seriesId = row.seriesId();
    const Activity changed = change.appliedTo(row);

    // A new start date moves the whole row; otherwise the row is cut where the chosen occurrence is.
    const std::optional<QDate> split =
        change.before.dueDate() == change.after.dueDate() ? SeriesSplit::memberStart(row, day) : std::nullopt;
    // Without an occurrence before the split there is nothing to keep apart, and without a day
    // left from the split on memberFrom gives none. Both leave addedMember empty, which leads to
    // the whole-row change below.
    if (split && SeriesSplit::occursBefore(row, *split))
        plan.addedMember = memberFrom(changed, *split, newId(), now);
    // The border for later rows and exceptions alike. A member exists only where a split was
    // found, so the dereference has a value.
    const QDate from = plan.addedMember ? *split : day;

    if (plan.addedMember) {
        // The stored row only loses its tail here; the user's new values go into the added member
        // and not into this edit.
        const Activity ended =
            SeriesSplit::completionsOnly(SeriesSplit::endedBefore(row, from, now), from, true);
        plan.activityEdits.append({.before = row, .after = ended});
    } else {
        // The user's own before and after go out as the edit, with changed times placed on the
        // start day.
        plan.activityEdits.append(
            {.before = change.before,
             .after = timesOnItsStart(change.after, change).copyWith({.updatedAt = now})});
    }
    for (const Activity &later : SeriesSplit::rowsOf(activities, seriesId)) {
        const std::optional<QDate> start = ActivityDateRange::startDay(later);
        // The row has its edit already. With a border of 10 March, a row starting on 9 March is
        // left alone and one starting on 10 March takes the change.
        if (later.id() == row.id() || !start || *start < from) continue;
        if (auto changedLater = laterRowChanged(later, change, now))
            plan.activityEdits.append({.before = later, .after = *changedLater});
    }

    // The row's own changes of the days it hands over go with them, keyed by the new series: what
    // the change replaces gives way, the rest stays, and deleted days stay deleted.
    bool dayStatusSet = !dayStatus;
    // Puts the chosen status on the first exception of the chosen day that passes through, and
    // notes that it is done so that the last step adds no second one. Without a status the flag
    // starts out true, and neither happens.
    const auto withDayStatus = [&](ActivityException exception) {
        if (dayStatusSet || calendarDay(exception.originalDate()) != day) return exception;
        dayStatusSet = true;
        return exception.copyWith({.updatedAt = now, .overrideStatus = *dayStatus});
    };
    for (const ActivityException &exception : ActivityExceptionList::inEffect(exceptions)) {
        const QDate on = calendarDay(exception.originalDate());
        if (exception.seriesId() != seriesId || on < from) continue;
        const ActivityException kept =
            exception.isDeleted() ? exception : withoutReplaced(exception, replaced);
        // Asked of the stored row, not the changed one: only days on which it occurs pass to the
        // new series. Exceptions on other days, such as those of later rows, keep their series id
        // and are edited in place further down.
        if (plan.addedMember && ActivityRecurrence::occursOnDay(row, on)) {
            ActivityException::Fields moved = withDayStatus(kept).fields();
            moved.id = newId();
            moved.seriesId = plan.addedMember->id();
            moved.createdAt = now;
            moved.updatedAt = now;
            moved.version.reset();
            // Once the replaced overrides are off, a copy may have nothing left to say and is not
            // written.
            if (!ActivityException(moved).changesNothing())
                plan.exceptionEdits.append(
                    ActivityExceptionEdit::of(nullptr, ActivityException(std::move(moved))));
            // The copy has taken over, so the old exception gives up all flagged overrides. A
            // deleted one stays on the old series as it stands.
            if (!exception.isDeleted())
                plan.exceptionEdits.append(ActivityExceptionEdit::of(
                    &exception,
                    withoutReplaced(exception, ReplacedOverrides::all()).copyWith({.updatedAt = now})));
            continue;
        }
        const ActivityException cleared = exception.isDeleted() ? exception : withDayStatus(kept);
        // Compared before the stamp, so an exception the change does not touch, or a deleted one,
        // causes no write.
        if (cleared == exception) continue;
        plan.exceptionEdits.append(
            ActivityExceptionEdit::of(&exception, cleared.copyWith({.updatedAt = now})));
    }
    if (!dayStatusSet) {
        // No exception took the status, so a new one is made, keyed by whichever series now holds
        // the chosen day.
        const QString keyedBy = plan.addedMember ? plan.addedMember->id() : seriesId;
        plan.exceptionEdits.append(
            ActivityExceptionEdit::of(nullptr, ActivityException({.id = newId(),
                                                                  .seriesId = keyedBy,
                                                                  .originalDate = startOfDay(day),
                                                                  .overrideStatus = *dayStatus,
                                                                  .createdAt = now,
                                                                  .updatedAt = now})));
    }
    return plan;
}
