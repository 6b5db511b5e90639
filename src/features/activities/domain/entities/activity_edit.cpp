/*
 * Replays one action on the activity as it is stored now, as a three-way merge. The difference
 * between `before` and `after` says what the action did, and only that difference reaches the copy
 * of the stored fields.
 */
#include "features/activities/domain/entities/activity_edit.h"

#include "features/activities/domain/entities/edit_merge.h"

Activity ActivityEdit::appliedTo(const Activity &stored) const {
    using EditMerge::takeChange;
    using EditMerge::takeEntries;
    // Starting from the stored fields keeps its id, creation and update times, deletion flag and
    // version, as no line below touches them.
    Activity::Fields f = stored.fields();
    const Activity::Fields &b = before.fields();
    const Activity::Fields &a = after.fields();
    // With "A" in both `before` and `after` and "B" stored, "B" stays; had the action made it "C",
    // "C" would replace "B".
    takeChange(f.title, b.title, a.title);
    takeChange(f.description, b.description, a.description);
    takeChange(f.type, b.type, a.type);
    takeChange(f.status, b.status, a.status);
    takeChange(f.priority, b.priority, a.priority);
    takeChange(f.periodicity, b.periodicity, a.periodicity);
    takeChange(f.dueDate, b.dueDate, a.dueDate);
    takeChange(f.endDate, b.endDate, a.endDate);
    takeChange(f.dueTime, b.dueTime, a.dueTime);
    takeChange(f.endTime, b.endTime, a.endTime);
    takeChange(f.iconName, b.iconName, a.iconName);
    // Lists merge by entry: if the action turned {x} into {x, y} while {x, z} was stored, both y
    // and z are kept.
    takeEntries(f.tagIds, b.tagIds, a.tagIds);
    takeEntries(f.knowledgeItemIds, b.knowledgeItemIds, a.knowledgeItemIds);
    takeChange(f.lastCompletedOn, b.lastCompletedOn, a.lastCompletedOn);
    takeEntries(f.completedDates, b.completedDates, a.completedDates);
    takeChange(f.sortOrder, b.sortOrder, a.sortOrder);
    takeEntries(f.repeatDays, b.repeatDays, a.repeatDays);
    takeChange(f.repeatEndDate, b.repeatEndDate, a.repeatEndDate);
    takeChange(f.repeatInterval, b.repeatInterval, a.repeatInterval);
    takeChange(f.repeatCount, b.repeatCount, a.repeatCount);
    takeChange(f.monthlyPattern, b.monthlyPattern, a.monthlyPattern);
    takeChange(f.weekOfMonth, b.weekOfMonth, a.weekOfMonth);
    takeChange(f.pinnedToTimeline, b.pinnedToTimeline, a.pinnedToTimeline);
    takeChange(f.showOnTimeline, b.showOnTimeline, a.showOnTimeline);
    takeChange(f.showInList, b.showInList, a.showInList);
    takeChange(f.showInCategories, b.showInCategories, a.showInCategories);
    takeChange(f.colorValue, b.colorValue, a.colorValue);
    takeChange(f.notificationMinutesBefore, b.notificationMinutesBefore, a.notificationMinutesBefore);
    takeChange(f.rootSeriesId, b.rootSeriesId, a.rootSeriesId);
    takeChange(f.originalDueDate, b.originalDueDate, a.originalDueDate);
    takeChange(f.parentActivityId, b.parentActivityId, a.parentActivityId);
    takeEntries(f.relatedActivityIds, b.relatedActivityIds, a.relatedActivityIds);
    // A field without a line above silently keeps its stored value, whatever the action did to it.
    return Activity(std::move(f));
}
