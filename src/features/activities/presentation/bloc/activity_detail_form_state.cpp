/*
 * Derives a changed form state from an existing one, which stays untouched. It copies the whole
 * state and then lays each given change over its field.
 */
#include "features/activities/presentation/bloc/activity_detail_form_state.h"

namespace {

// T is deduced from both arguments, so they must agree. For repeatCount it is std::optional<int>,
// and a given change that holds an empty one clears the count.
template <typename T>
void take(T &field, const std::optional<T> &change) {
    if (change) field = *change;
}

} // namespace

ActivityDetailFormState ActivityDetailFormState::copyWith(const Changes &c) const {
    // Starting from a full copy means a field without its own line below would silently keep the
    // old value.
    ActivityDetailFormState next = *this;
    take(next.selectedType, c.selectedType);
    take(next.selectedStatus, c.selectedStatus);
    take(next.selectedPriority, c.selectedPriority);
    take(next.selectedPeriodicity, c.selectedPeriodicity);
    take(next.repeatDays, c.repeatDays);
    take(next.repeatInterval, c.repeatInterval);
    take(next.repeatEndDate, c.repeatEndDate);
    take(next.repeatCount, c.repeatCount);
    take(next.monthlyPattern, c.monthlyPattern);
    take(next.weekOfMonth, c.weekOfMonth);
    take(next.customUnit, c.customUnit);
    // Fields change independently: a new end mode does not clear the count or end date, so the
    // caller passes those too.
    take(next.endMode, c.endMode);
    take(next.selectedDueDate, c.selectedDueDate);
    take(next.selectedEndDate, c.selectedEndDate);
    take(next.selectedDueTime, c.selectedDueTime);
    take(next.selectedEndTime, c.selectedEndTime);
    take(next.selectedTagIds, c.selectedTagIds);
    take(next.selectedKnowledgeItemIds, c.selectedKnowledgeItemIds);
    take(next.parentActivityId, c.parentActivityId);
    take(next.relatedActivityIds, c.relatedActivityIds);
    take(next.selectedIcon, c.selectedIcon);
    take(next.selectedColorValue, c.selectedColorValue);
    take(next.pinnedToTimeline, c.pinnedToTimeline);
    take(next.showOnTimeline, c.showOnTimeline);
    take(next.showInList, c.showInList);
    take(next.showInCategories, c.showInCategories);
    take(next.notificationMinutesBefore, c.notificationMinutesBefore);
    return next;
}
