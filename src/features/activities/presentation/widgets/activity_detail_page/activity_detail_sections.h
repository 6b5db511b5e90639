#pragma once

#include "features/activities/presentation/bloc/activity_detail_form_state.h"

#include <QList>

enum class ActivityDetailSection {
    primary,
    when,
    reminder,
    recurrence,
    details,
    appearance,
    links,
    display,
    templates,
    dangerZone,
};

// Which sections the form shows for a state, top to bottom.
namespace ActivityDetailSections {

QList<ActivityDetailSection> visible(const ActivityDetailFormState &state, bool editing);
// The "Clear" of "When" is offered only while one of its four values is set.
bool offersClearDateTime(const ActivityDetailFormState &state);

} // namespace ActivityDetailSections
