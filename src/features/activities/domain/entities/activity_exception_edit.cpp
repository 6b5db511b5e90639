/*
 * Replays one action's changes onto the exception as it is stored at the time of writing.
 * appliedTo takes a starting point, then compares the action's before and after field by field and
 * carries over the differences; changes runs the same merge and compares its result with that
 * starting point.
 */
#include "features/activities/domain/entities/activity_exception_edit.h"

#include "features/activities/domain/entities/edit_merge.h"

namespace {

using EditMerge::takeChange;

// A list set or cleared whole is taken whole; else as for an activity's lists.
void takeEntries(std::optional<QStringList> &stored, const std::optional<QStringList> &before,
                 const std::optional<QStringList> &after) {
    if (after == before) return;
    // With one of the three lists absent there are no entries to merge. For example, before
    // absent, after [x] and stored [y] gives [x], and an absent after clears the stored list.
    if (!stored || !before || !after) {
        stored = after;
        return;
    }
    EditMerge::takeEntries(*stored, *before, *after);
}

} // namespace

ActivityException::Fields
ActivityExceptionEdit::startingPoint(const std::optional<ActivityException> &stored) const {
    if (stored) return stored->fields();
    const ActivityException::Fields &a = after.fields();
    // Only identity and times are taken over; the overrides stay absent so that appliedTo adds
    // just what the action changed.
    return {.id = a.id,
            .seriesId = a.seriesId,
            .originalDate = a.originalDate,
            .createdAt = a.createdAt,
            .updatedAt = a.updatedAt};
}

bool ActivityExceptionEdit::changes(const std::optional<ActivityException> &stored) const {
    ActivityException::Fields start = startingPoint(stored);
    ActivityException::Fields changed = appliedTo(stored).fields();
    // Levelled out before comparing, so that a differing update time alone never counts as a
    // change.
    changed.updatedAt = start.updatedAt;
    return changed != start;
}

ActivityException ActivityExceptionEdit::appliedTo(const std::optional<ActivityException> &stored) const {
    const ActivityException::Fields &a = after.fields();
    ActivityException::Fields f = startingPoint(stored);
    // With no exception before the action, the comparison runs against empty fields, so each
    // override present in the made exception counts as set by the action.
    const ActivityException::Fields none{};
    const ActivityException::Fields &b = before ? before->fields() : none;
    takeChange(f.overrideDueTime, b.overrideDueTime, a.overrideDueTime);
    takeChange(f.overrideEndTime, b.overrideEndTime, a.overrideEndTime);
    takeChange(f.overrideNotificationMinutesBefore, b.overrideNotificationMinutesBefore,
               a.overrideNotificationMinutesBefore);
    takeChange(f.overrideTitle, b.overrideTitle, a.overrideTitle);
    takeChange(f.overrideIconName, b.overrideIconName, a.overrideIconName);
    takeChange(f.overrideDescription, b.overrideDescription, a.overrideDescription);
    takeChange(f.overrideType, b.overrideType, a.overrideType);
    takeChange(f.overridePriority, b.overridePriority, a.overridePriority);
    takeChange(f.overrideStatus, b.overrideStatus, a.overrideStatus);
    takeChange(f.overrideColorValue, b.overrideColorValue, a.overrideColorValue);
    takeEntries(f.overrideTagIds, b.overrideTagIds, a.overrideTagIds);
    takeEntries(f.overrideKnowledgeItemIds, b.overrideKnowledgeItemIds, a.overrideKnowledgeItemIds);
    // Compared like an override, so an action that left the flag alone does not undo a removal
    // stored in the meantime.
    takeChange(f.isDeleted, b.isDeleted, a.isDeleted);
    return ActivityException(std::move(f));
}
