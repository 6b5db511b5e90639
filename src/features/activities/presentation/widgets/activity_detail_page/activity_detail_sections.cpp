#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_sections.h"

namespace ActivityDetailSections {

QList<ActivityDetailSection> visible(const ActivityDetailFormState &state, bool editing) {
    using S = ActivityDetailSection;
    QList<S> sections{S::primary, S::when};
    // A reminder is a lead time before the start, so it needs a start time.
    if (state.selectedDueTime) sections.append(S::reminder);
    sections.append({S::recurrence, S::details, S::appearance, S::links, S::display, S::templates});
    if (editing) sections.append(S::dangerZone);
    return sections;
}

bool offersClearDateTime(const ActivityDetailFormState &state) {
    return state.selectedDueDate || state.selectedDueTime || state.selectedEndDate || state.selectedEndTime;
}

} // namespace ActivityDetailSections
