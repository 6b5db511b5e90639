/*
 * Translates an activity between its domain form and its stored record, and makes altered copies
 * of a record. The two directions are not mirror images: storing turns enums into plain numbers,
 * while loading must accept whatever numbers the record holds, so it forces them into range and
 * may fill in a completion list. Loading therefore cannot fail, and a record with bad indexes
 * comes back from a round trip with different ones. Copies are made on the record itself, so they
 * skip the range checks until it is next turned into an activity.
 */
#include "core/database/models/activity/activity_model.h"

#include "core/utils/calendar_day.h"

#include <algorithm>

namespace {

// Picks the nearest valid enum value: with three values, an index of -1 gives the first and 7
// gives the last.
template <typename E>
E clampedEnum(int index) {
    // The cast needs an enum whose values run from 0 without gaps, and at least one value, since
    // std::clamp is undefined when its upper bound is below its lower one.
    return static_cast<E>(std::clamp(index, 0, enumCount<E>() - 1));
}

// For fields that always hold a value. Given an optional field, T would be deduced in two
// different ways, so this overload drops out and the one below is used.
template <typename T>
void replace(T &field, const std::optional<T> &value) {
    // An empty list or string that is set still counts as a value: passing an empty tag list
    // clears the tags, while leaving the change unset keeps them.
    if (value) field = *value;
}

// For fields that are optional themselves. An unset change means "keep", so there is no way to ask
// for a reset to no value here.
template <typename T>
void replace(std::optional<T> &field, const std::optional<T> &value) {
    if (value) field = value;
}

} // namespace

// The version is carried over as it is, not raised. Since the deleted mark is not taken from the
// activity, a deleted record that goes through toEntity and back loses it; copyWith can set it on
// the record.
ActivityModel ActivityModel::fromEntity(const Activity &activity) {
    const Activity::Fields &a = activity.fields();
    return ActivityModel{
        .id = a.id,
        .title = a.title,
        .description = a.description,
        .type = enumIndex(a.type),
        .status = enumIndex(a.status),
        .priority = enumIndex(a.priority),
        .periodicity = enumIndex(a.periodicity),
        .dueDate = a.dueDate,
        .dueTime = a.dueTime,
        .iconName = a.iconName,
        .createdAt = a.createdAt,
        .updatedAt = a.updatedAt,
        .endDate = a.endDate,
        .endTime = a.endTime,
        .knowledgeItemIds = a.knowledgeItemIds,
        .lastCompletedOn = a.lastCompletedOn,
        .sortOrder = a.sortOrder,
        .tagIds = a.tagIds,
        .repeatDays = a.repeatDays,
        .repeatEndDate = a.repeatEndDate,
        .repeatInterval = a.repeatInterval,
        .pinnedToTimeline = a.pinnedToTimeline,
        .showOnTimeline = a.showOnTimeline,
        .showInList = a.showInList,
        .showInCategories = a.showInCategories,
        .completedDates = a.completedDates,
        .isDeleted = false,
        .colorValue = a.colorValue,
        .notificationMinutesBefore = a.notificationMinutesBefore,
        .repeatCount = a.repeatCount,
        .monthlyPattern = a.monthlyPattern ? std::optional<int>(enumIndex(*a.monthlyPattern)) : std::nullopt,
        .weekOfMonth = a.weekOfMonth,
        .version = a.version,
        .rootSeriesId = a.rootSeriesId,
        .originalDueDate = a.originalDueDate,
        .parentActivityId = a.parentActivityId,
        .relatedActivityIds = a.relatedActivityIds,
    };
}

Activity ActivityModel::toEntity() const {
    QList<QDateTime> completions = completedDates;
    // Only an empty list is filled in: a last completion on 5 March at 17:40 gives one entry, 5
    // March at 00:00. A list with entries is kept even if that day is not among them, and
    // lastCompletedOn itself keeps its time.
    if (completions.isEmpty() && lastCompletedOn) {
        completions.append(localDateTime(lastCompletedOn->date(), QTime(0, 0)));
    }
    // Designated initialisers must follow the declaration order of the fields they fill, which
    // here differs from the order in the record. A monthly pattern that is absent stays absent;
    // only one that is present is clamped.
    return Activity({
        .id = id,
        .title = title,
        .description = description,
        .type = clampedEnum<ActivityType>(type),
        .status = clampedEnum<ActivityStatus>(status),
        .priority = clampedEnum<ActivityPriority>(priority),
        .periodicity = clampedEnum<ActivityPeriodicity>(periodicity),
        .dueDate = dueDate,
        .endDate = endDate,
        .dueTime = dueTime,
        .endTime = endTime,
        .iconName = iconName,
        .tagIds = tagIds,
        .knowledgeItemIds = knowledgeItemIds,
        .createdAt = createdAt,
        .updatedAt = updatedAt,
        .lastCompletedOn = lastCompletedOn,
        .completedDates = std::move(completions),
        .sortOrder = sortOrder,
        .repeatDays = repeatDays,
        .repeatEndDate = repeatEndDate,
        .repeatInterval = repeatInterval,
        .repeatCount = repeatCount,
        .monthlyPattern =
            monthlyPattern ? std::optional(clampedEnum<MonthlyPattern>(*monthlyPattern)) : std::nullopt,
        .weekOfMonth = weekOfMonth,
        .pinnedToTimeline = pinnedToTimeline,
        .showOnTimeline = showOnTimeline,
        .showInList = showInList,
        .showInCategories = showInCategories,
        .colorValue = colorValue,
        .notificationMinutesBefore = notificationMinutesBefore,
        .rootSeriesId = rootSeriesId,
        .originalDueDate = originalDueDate,
        .parentActivityId = parentActivityId,
        .relatedActivityIds = relatedActivityIds,
        .isDeleted = isDeleted,
        .version = version,
    });
}

// Starts from a full copy, so a field with no line below is carried over silently; a new
// changeable field needs both a member in Changes and a line here. The update time is not touched
// unless the caller passes one.
ActivityModel ActivityModel::copyWith(const Changes &c) const {
    ActivityModel m = *this;
    replace(m.title, c.title);
    replace(m.description, c.description);
    replace(m.type, c.type);
    replace(m.status, c.status);
    replace(m.priority, c.priority);
    replace(m.periodicity, c.periodicity);
    replace(m.dueDate, c.dueDate);
    replace(m.dueTime, c.dueTime);
    replace(m.iconName, c.iconName);
    replace(m.updatedAt, c.updatedAt);
    replace(m.endDate, c.endDate);
    replace(m.endTime, c.endTime);
    replace(m.knowledgeItemIds, c.knowledgeItemIds);
    replace(m.lastCompletedOn, c.lastCompletedOn);
    replace(m.sortOrder, c.sortOrder);
    replace(m.tagIds, c.tagIds);
    replace(m.repeatDays, c.repeatDays);
    replace(m.repeatEndDate, c.repeatEndDate);
    replace(m.repeatInterval, c.repeatInterval);
    replace(m.pinnedToTimeline, c.pinnedToTimeline);
    replace(m.showOnTimeline, c.showOnTimeline);
    replace(m.showInList, c.showInList);
    replace(m.showInCategories, c.showInCategories);
    replace(m.completedDates, c.completedDates);
    replace(m.isDeleted, c.isDeleted);
    replace(m.colorValue, c.colorValue);
    replace(m.notificationMinutesBefore, c.notificationMinutesBefore);
    replace(m.repeatCount, c.repeatCount);
    replace(m.monthlyPattern, c.monthlyPattern);
    replace(m.weekOfMonth, c.weekOfMonth);
    replace(m.rootSeriesId, c.rootSeriesId);
    replace(m.originalDueDate, c.originalDueDate);
    replace(m.parentActivityId, c.parentActivityId);
    replace(m.relatedActivityIds, c.relatedActivityIds);
    return m;
}
