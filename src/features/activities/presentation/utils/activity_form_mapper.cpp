/*
 * Turns the state of the detail form into a new activity, an edited copy of a stored one, or an
 * exception for a single occurrence. resolveTimes runs first, because the builders and the
 * comparison take its result instead of reading the form's clock times. Both activity builders
 * pass the recurrence through storedRule, so a new and an edited activity store the same rule for
 * the same form. For one occurrence, detectSeriesChanges compares the form with what is shown, and
 * its flags then tell buildSeriesException which overrides to take from the form.
 */
#include "features/activities/presentation/utils/activity_form_mapper.h"

#include "features/activities/domain/series/time_anchor.h"
#include "shared/utils/icon_names.h"

namespace ActivityFormMapper {

namespace {

// Dates are stored as the first moment of their day in local time, which is later than 00:00 where
// a clock change skips midnight. An unset date stays unset.
std::optional<QDateTime> midnight(const std::optional<QDate> &day) {
    return day ? std::optional(day->startOfDay()) : std::nullopt;
}

// The recurrence as stored. A custom rule shown in days or months has no weekdays and would
// never occur, so it is stored as the rule it stands for.
struct StoredRule {
    ActivityPeriodicity periodicity;
    // The meaning follows the periodicity: the rule built from months puts a day of the month
    // here, while a weekly custom rule keeps the form's own numbers.
    QList<qint64> repeatDays;
    std::optional<MonthlyPattern> monthlyPattern;
    std::optional<int> weekOfMonth;
};

StoredRule storedRule(const ActivityDetailFormState &state, const QDateTime &now) {
    StoredRule rule{state.selectedPeriodicity,
                    QList<qint64>(state.repeatDays.begin(), state.repeatDays.end()), state.monthlyPattern,
                    state.weekOfMonth};
    // The custom unit counts only under a custom periodicity; otherwise a unit left over in the
    // form has no effect.
    if (state.selectedPeriodicity != ActivityPeriodicity::custom) return rule;
    switch (state.customUnit) {
    case ActivityDetailCustomUnit::weeks:
        break;
    case ActivityDetailCustomUnit::days:
        // The interval is not part of this rule: callers copy it from the form unchanged. Custom
        // with unit days and interval 3 is thus stored as daily with interval 3.
        rule = {ActivityPeriodicity::daily, {}, std::nullopt, std::nullopt};
        break;
    case ActivityDetailCustomUnit::months: {
        // The day of the month comes from the due date, or from today when there is none. A due
        // date on the 15th gives a monthly rule with repeatDays {15}.
        const QDate start = state.selectedDueDate.value_or(now.date());
        rule = {ActivityPeriodicity::monthly, {start.day()}, MonthlyPattern::dayOfMonth, std::nullopt};
        break;
    }
    }
    return rule;
}

// Compares hour and minute only. The form's times are anchored on its due date, while stored ones
// may carry another day, so comparing whole date-times would report changes nobody made. 09:30:00
// equals 09:30:45; two unset times are equal, and one set against one unset is a difference.
bool sameClock(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return a->time().hour() == b->time().hour() && a->time().minute() == b->time().minute();
}

} // namespace

ResolvedTimes resolveTimes(const ActivityDetailFormState &state, const QDateTime &now) {
    const QDate anchor = state.selectedDueDate.value_or(now.date());
    ResolvedTimes times;
    if (state.selectedDueTime) times.due = TimeAnchor::anchorToDate(*state.selectedDueTime, anchor);
    if (state.selectedEndTime) {
        // The last argument lets the end roll over to the next day only when the form has no end
        // date: 23:00 to 01:00 then ends on the day after the anchor. Without a start there is
        // nothing to compare with, so the end simply falls on the anchor day.
        times.end = state.selectedDueTime
                        ? TimeAnchor::endAfterStart(anchor, *state.selectedDueTime, *state.selectedEndTime,
                                                    !state.selectedEndDate)
                        : TimeAnchor::anchorToDate(*state.selectedEndTime, anchor);
    }
    return times;
}

// Recurrence fields come from the stored rule, not directly from the form. Pinning needs a due
// time: without one the activity is stored unpinned, whatever the form says. updatedAt and the
// completion fields are not set here and keep their defaults.
Activity buildNewActivity(const ActivityDetailFormState &state, const QString &description,
                          const ResolvedTimes &times, const QString &id, const QString &title,
                          const QDateTime &now) {
    const StoredRule rule = storedRule(state, now);
    return Activity({
        .id = id,
        .title = title,
        .description = description,
        .type = state.selectedType,
        .status = state.selectedStatus,
        .priority = state.selectedPriority,
        .periodicity = rule.periodicity,
        .dueDate = midnight(state.selectedDueDate),
        .endDate = midnight(state.selectedEndDate),
        .dueTime = times.due,
        .endTime = times.end,
        .iconName = IconNames::iconToName(state.selectedIcon),
        .tagIds = state.selectedTagIds,
        .knowledgeItemIds = state.selectedKnowledgeItemIds,
        .createdAt = now,
        .repeatDays = rule.repeatDays,
        .repeatEndDate = midnight(state.repeatEndDate),
        .repeatInterval = state.repeatInterval,
        .repeatCount = state.repeatCount,
        .monthlyPattern = rule.monthlyPattern,
        .weekOfMonth = rule.weekOfMonth,
        .pinnedToTimeline = times.due ? state.pinnedToTimeline : false,
        .showOnTimeline = state.showOnTimeline,
        .showInList = state.showInList,
        .showInCategories = state.showInCategories,
        .colorValue = state.selectedColorValue,
        .notificationMinutesBefore = state.notificationMinutesBefore,
        .parentActivityId = state.parentActivityId,
        .relatedActivityIds = state.relatedActivityIds,
    });
}

Activity buildUpdatedActivity(const ActivityDetailFormState &state, const Activity &base,
                              const QString &description, const ResolvedTimes &times, bool seriesFieldsOnly,
                              const QString &title, const QDateTime &now) {
    const StoredRule rule = storedRule(state, now);
    // Starts from all of the base's fields, so what the form does not hold, such as the id and
    // createdAt, survives the edit. Assigning to the fields also lets an unset form value clear a
    // stored one, which copyWith would need a reset flag for.
    Activity::Fields f = base.fields();
    f.updatedAt = now;
    // From here to the early return, fields are written in both modes, so status and dates change
    // even with seriesFieldsOnly.
    f.status = state.selectedStatus;
    f.periodicity = rule.periodicity;
    f.repeatDays = rule.repeatDays;
    f.repeatInterval = state.repeatInterval;
    f.repeatEndDate = midnight(state.repeatEndDate);
    f.repeatCount = state.repeatCount;
    f.monthlyPattern = rule.monthlyPattern;
    f.weekOfMonth = rule.weekOfMonth;
    f.dueDate = midnight(state.selectedDueDate);
    f.endDate = midnight(state.selectedEndDate);
    f.showOnTimeline = state.showOnTimeline;
    f.showInList = state.showInList;
    f.showInCategories = state.showInCategories;
    f.parentActivityId = state.parentActivityId;
    f.relatedActivityIds = state.relatedActivityIds;
    if (seriesFieldsOnly) {
        // The times stay the base's in this mode, so the base's due time decides whether the pin
        // may stay, not the form's.
        f.pinnedToTimeline = base.dueTime() ? state.pinnedToTimeline : false;
        return Activity(std::move(f));
    }
    f.title = title;
    f.description = description;
    f.type = state.selectedType;
    f.priority = state.selectedPriority;
    f.dueTime = times.due;
    f.endTime = times.end;
    f.iconName = IconNames::iconToName(state.selectedIcon);
    f.tagIds = state.selectedTagIds;
    f.knowledgeItemIds = state.selectedKnowledgeItemIds;
    f.pinnedToTimeline = times.due ? state.pinnedToTimeline : false;
    f.colorValue = state.selectedColorValue;
    f.notificationMinutesBefore = state.notificationMinutesBefore;
    return Activity(std::move(f));
}

SeriesChanges detectSeriesChanges(const ActivityDetailFormState &state, const Activity &activity,
                                  const QString &description, const ResolvedTimes &times,
                                  const ActivityException *exception, const QString &title) {
    // An unset override means the occurrence shows the activity's own value. The override is
    // converted to the type of that value, so that both branches give the same type, also where
    // the activity's value is optional.
    const auto pick = [&](const auto &override, const auto &own) {
        using T = std::decay_t<decltype(own)>;
        return exception && override ? T(*override) : own;
    };
    // Stands in for a missing exception so that `e` can be read without null checks; it must live
    // as long as `e`.
    const ActivityException::Fields none{};
    const ActivityException::Fields &e = exception ? exception->fields() : none;

    const std::optional<QDateTime> due = pick(e.overrideDueTime, activity.dueTime());
    const std::optional<QDateTime> end = pick(e.overrideEndTime, activity.endTime());
    // The status of a recurring activity says nothing about one occurrence, so without an override
    // the occurrence counts as not started. Choosing "in progress" is then a change even if the
    // series itself is stored as in progress.
    const ActivityStatus shownStatus =
        e.overrideStatus ? *e.overrideStatus
                         : (activity.isRecurring() ? ActivityStatus::notStarted : activity.status());

    SeriesChanges c;
    c.timeChanged = !sameClock(due, times.due) || !sameClock(end, times.end);
    c.notificationChanged = pick(e.overrideNotificationMinutesBefore, activity.notificationMinutesBefore()) !=
                            state.notificationMinutesBefore;
    c.titleChanged = pick(e.overrideTitle, activity.title()) != title;
    // Icons are compared by stored name, so the form's icon is converted first.
    c.iconChanged =
        pick(e.overrideIconName, activity.iconName()) != IconNames::iconToName(state.selectedIcon);
    c.descriptionChanged = pick(e.overrideDescription, activity.description()) != description;
    c.typeChanged = pick(e.overrideType, activity.type()) != state.selectedType;
    c.priorityChanged = pick(e.overridePriority, activity.priority()) != state.selectedPriority;
    c.colorValueChanged = pick(e.overrideColorValue, activity.colorValue()) != state.selectedColorValue;
    c.tagIdsChanged = pick(e.overrideTagIds, activity.tagIds()) != state.selectedTagIds;
    c.knowledgeItemIdsChanged =
        pick(e.overrideKnowledgeItemIds, activity.knowledgeItemIds()) != state.selectedKnowledgeItemIds;
    // With `completed` selected the flag stays false, and buildSeriesException keeps the status
    // override that was there.
    c.statusChanged =
        shownStatus != state.selectedStatus && state.selectedStatus != ActivityStatus::completed;
    // The status is left out: a form that changes only the status gives anyFieldChanged false and
    // statusChanged true, so callers must look at both.
    c.anyFieldChanged = c.colorValueChanged || c.descriptionChanged || c.iconChanged ||
                        c.knowledgeItemIdsChanged || c.notificationChanged || c.priorityChanged ||
                        c.tagIdsChanged || c.timeChanged || c.titleChanged || c.typeChanged;
    return c;
}

// `changes` has to come from detectSeriesChanges with the same exception, since a field not
// flagged there keeps its old override. A field with neither a change nor an override stays unset,
// and the occurrence goes on showing the series' value.
ActivityException buildSeriesException(const ActivityDetailFormState &state, const SeriesChanges &changes,
                                       QDate occurrenceDate, const QString &description,
                                       const ResolvedTimes &times, const ActivityException *existing,
                                       const QString &seriesId, const QString &title, const QDateTime &now,
                                       const QString &newId) {
    const ActivityException::Fields none{};
    const ActivityException::Fields &e = existing ? existing->fields() : none;
    // The result type is fixed to that of the stored override, because the form's value may be of
    // another type that converts to it.
    const auto choose = [](bool changed, auto formValue, const auto &kept) -> std::decay_t<decltype(kept)> {
        if (changed) return formValue;
        return kept;
    };
    // An existing exception keeps its id, createdAt and version, but isDeleted becomes false
    // whatever it was. Both times share one flag: moving only the end of 09:00 to 10:00 to 11:00
    // stores 09:00 as an override too.
    return ActivityException({
        .id = existing ? existing->id() : newId,
        .seriesId = seriesId,
        .originalDate = occurrenceDate.startOfDay(),
        .overrideDueTime = changes.timeChanged ? times.due : e.overrideDueTime,
        .overrideEndTime = changes.timeChanged ? times.end : e.overrideEndTime,
        .overrideNotificationMinutesBefore =
            choose(changes.notificationChanged, state.notificationMinutesBefore,
                   e.overrideNotificationMinutesBefore),
        .overrideTitle = choose(changes.titleChanged, std::optional(title), e.overrideTitle),
        .overrideIconName =
            changes.iconChanged ? IconNames::iconToName(state.selectedIcon) : e.overrideIconName,
        .overrideDescription =
            choose(changes.descriptionChanged, std::optional(description), e.overrideDescription),
        .overrideType = choose(changes.typeChanged, std::optional(state.selectedType), e.overrideType),
        .overridePriority =
            choose(changes.priorityChanged, std::optional(state.selectedPriority), e.overridePriority),
        .overrideStatus =
            choose(changes.statusChanged, std::optional(state.selectedStatus), e.overrideStatus),
        .overrideColorValue = changes.colorValueChanged ? state.selectedColorValue : e.overrideColorValue,
        .overrideTagIds =
            choose(changes.tagIdsChanged, std::optional(state.selectedTagIds), e.overrideTagIds),
        .overrideKnowledgeItemIds =
            choose(changes.knowledgeItemIdsChanged, std::optional(state.selectedKnowledgeItemIds),
                   e.overrideKnowledgeItemIds),
        .isDeleted = false,
        .createdAt = existing ? existing->createdAt() : now,
        .updatedAt = now,
        .version = existing ? existing->version() : std::nullopt,
    });
}

} // namespace ActivityFormMapper
