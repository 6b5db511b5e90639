/*
 * Builds activities, derives changed copies of them and hashes them. The constructor puts a
 * complete field set into one shared, read-only block, and `copyWith` goes through it too: it
 * copies the block, edits that private copy and wraps it in a new activity, so the source and
 * every handle sharing its block stay as they were. `qHash` walks the same fields that equality
 * compares.
 */
#include "features/activities/domain/entities/activity.h"

#include "core/utils/value_hash.h"

// Taken by value and moved in, so a caller that hands over a temporary pays for no second copy of
// the strings and lists.
Activity::Activity(Fields fields) : m(std::make_shared<const Fields>(std::move(fields))) {}

Activity Activity::copyWith(const Changes &c) const {
    // Starting from the full field set is what carries over the fields without an entry in
    // `Changes`, such as `version` and `isDeleted`.
    Fields f = *m;
    if (c.id) f.id = *c.id;
    if (c.title) f.title = *c.title;
    if (c.description) f.description = *c.description;
    if (c.type) f.type = *c.type;
    if (c.status) f.status = *c.status;
    if (c.priority) f.priority = *c.priority;
    if (c.periodicity) f.periodicity = *c.periodicity;
    // Assigned without unwrapping because the field is itself optional. An empty value here
    // already means "keep", so it cannot also mean "clear"; that is what the reset flags below are
    // for.
    if (c.dueDate) f.dueDate = c.dueDate;
    if (c.endDate) f.endDate = c.endDate;
    if (c.dueTime) f.dueTime = c.dueTime;
    if (c.endTime) f.endTime = c.endTime;
    if (c.iconName) f.iconName = c.iconName;
    if (c.tagIds) f.tagIds = *c.tagIds;
    if (c.knowledgeItemIds) f.knowledgeItemIds = *c.knowledgeItemIds;
    if (c.createdAt) f.createdAt = *c.createdAt;
    if (c.updatedAt) f.updatedAt = c.updatedAt;
    if (c.lastCompletedOn) f.lastCompletedOn = c.lastCompletedOn;
    if (c.completedDates) f.completedDates = *c.completedDates;
    if (c.repeatDays) f.repeatDays = *c.repeatDays;
    if (c.repeatEndDate) f.repeatEndDate = c.repeatEndDate;
    if (c.repeatInterval) f.repeatInterval = *c.repeatInterval;
    if (c.repeatCount) f.repeatCount = c.repeatCount;
    if (c.monthlyPattern) f.monthlyPattern = c.monthlyPattern;
    if (c.weekOfMonth) f.weekOfMonth = c.weekOfMonth;
    if (c.pinnedToTimeline) f.pinnedToTimeline = *c.pinnedToTimeline;
    if (c.showOnTimeline) f.showOnTimeline = *c.showOnTimeline;
    if (c.showInList) f.showInList = *c.showInList;
    if (c.showInCategories) f.showInCategories = *c.showInCategories;
    if (c.colorValue) f.colorValue = c.colorValue;
    if (c.notificationMinutesBefore) f.notificationMinutesBefore = c.notificationMinutesBefore;
    if (c.parentActivityId) f.parentActivityId = c.parentActivityId;
    if (c.relatedActivityIds) f.relatedActivityIds = *c.relatedActivityIds;
    // The resets must stay after the assignments: a call giving both `dueDate` and `resetDueDate`
    // first sets the date, then empties it.
    if (c.resetDueDate) f.dueDate.reset();
    if (c.resetEndDate) f.endDate.reset();
    if (c.resetDueTime) f.dueTime.reset();
    if (c.resetEndTime) f.endTime.reset();
    if (c.resetIconName) f.iconName.reset();
    if (c.resetLastCompletedOn) f.lastCompletedOn.reset();
    if (c.resetSortOrder) f.sortOrder.reset();
    if (c.resetRepeatEndDate) f.repeatEndDate.reset();
    if (c.resetRepeatCount) f.repeatCount.reset();
    if (c.resetMonthlyPattern) f.monthlyPattern.reset();
    if (c.resetWeekOfMonth) f.weekOfMonth.reset();
    if (c.resetColorValue) f.colorValue.reset();
    if (c.resetNotificationMinutesBefore) f.notificationMinutesBefore.reset();
    if (c.resetRootSeriesId) f.rootSeriesId.reset();
    if (c.resetOriginalDueDate) f.originalDueDate.reset();
    if (c.resetParentActivityId) f.parentActivityId.reset();
    return Activity(std::move(f));
}

size_t qHash(const Activity &activity, size_t seed) {
    const auto &f = activity.fields();
    // A field may be hashed only if equality compares it too, or equal activities could land in
    // different buckets.
    seed = value_hash::fields(seed, f.id, f.title, f.description, f.type, f.status, f.priority, f.periodicity,
                              f.dueDate, f.endDate, f.dueTime, f.endTime, f.iconName, f.tagIds,
                              f.knowledgeItemIds, f.createdAt, f.updatedAt, f.lastCompletedOn,
                              f.completedDates, f.sortOrder);
    // Continues from the seed of the first half, so the result depends on both groups of fields.
    return value_hash::fields(seed, f.repeatDays, f.repeatEndDate, f.repeatInterval, f.repeatCount,
                              f.monthlyPattern, f.weekOfMonth, f.pinnedToTimeline, f.showOnTimeline,
                              f.showInList, f.showInCategories, f.colorValue, f.notificationMinutesBefore,
                              f.rootSeriesId, f.originalDueDate, f.parentActivityId, f.relatedActivityIds,
                              f.isDeleted, f.version);
}
